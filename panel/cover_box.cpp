#include "panel/cover_box.h"

#include <utility>

#include "panel/cover_clipboard.h"
#include "panel/panel_ids.h"
#include "shell/gdi_guards.h"
#include "shell/window_class.h"

const wchar_t kAddCoverText[] = L"Add or replace cover\u2026";
const wchar_t kPasteCoverText[] = L"Paste cover";
const wchar_t kRemoveCoverText[] = L"Remove cover";
const wchar_t kSaveCoverText[] = L"Save cover as\u2026";

namespace {

// What one picture box shows; owned by the window (GWLP_USERDATA).
struct BoxState {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // of `image`
    std::unique_ptr<DecodedImage> image;
    HFONT font = nullptr;  // the panel's, not owned
};

constexpr wchar_t kClassName[] = L"CoverBox";
// The character Ctrl+V types.
constexpr WPARAM kCtrlV = 0x16;

CoverMenuRunner& MenuRunner() {
    static CoverMenuRunner runner;
    return runner;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BoxState* StateOf(HWND box) {
    return reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

void DrawPicture(HDC dc, const RECT& area, const DecodedImage& image) {
    const RECT place = FitPicture(area, image.width(), image.height());
    MemoryDC source(dc);
    const Selection selected(source.get(), image.bitmap());
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top,
               source.get(), 0, 0, static_cast<int>(image.width()),
               static_cast<int>(image.height()), SRCCOPY);
}

void DrawCentredText(HDC dc, const RECT& area, const std::wstring& text, HFONT font) {
    if (text.empty()) return;
    const Selection selected(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    RECT measured = area;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    RECT place = area;
    place.top = area.top + ((area.bottom - area.top) - (measured.bottom - measured.top)) / 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, format);
}

void Paint(HWND box, HDC dc) {
    const BoxState* state = StateOf(box);
    RECT client = {};
    GetClientRect(box, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (!state) return;
    if (state->image) {
        DrawPicture(dc, client, *state->image);
    } else {
        RECT area = client;
        InflateRect(&area, -4, -4);
        DrawCentredText(dc, area, WindowText(box), state->font);
    }
    if (GetFocus() == box) {
        RECT focus = client;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

void OnPaint(HWND box) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(box, &paint);
    if (dc) Paint(box, dc);
    EndPaint(box, &paint);
}

bool IsCommandEnabled(HWND box, int id) {
    HWND button = GetDlgItem(GetParent(box), id);
    return button && IsWindowEnabled(button);
}

void SendCommand(HWND box, int id) {
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(box));
}

struct PopupMenuOwner {
    HMENU menu = CreatePopupMenu();
    ~PopupMenuOwner() {
        if (menu) DestroyMenu(menu);
    }
};

// The menu at the mouse, or at the box's centre when asked for with the
// keyboard (lParam -1).
void OnContextMenu(HWND box, LPARAM lParam) {
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
        RECT client = {};
        GetClientRect(box, &client);
        at = {client.right / 2, client.bottom / 2};
        ClientToScreen(box, &at);
    }
    const PopupMenuOwner owner;
    if (!owner.menu) return;
    const struct {
        int id;
        const wchar_t* text;
    } items[] = {
        {IDC_COVER_ADD, kAddCoverText},
        {IDC_COVER_PASTE, kPasteCoverText},
        {IDC_COVER_REMOVE, kRemoveCoverText},
        {IDC_COVER_SAVE, kSaveCoverText},
    };
    for (const auto& item : items) {
        bool enabled = IsCommandEnabled(box, item.id);
        if (item.id == IDC_COVER_PASTE) enabled = enabled && ClipboardOffersPicture();
        AppendMenuW(owner.menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED),
                    static_cast<UINT_PTR>(item.id), item.text);
    }
    const CoverMenuRunner& runner = MenuRunner();
    const UINT chosen = runner ? runner(box, owner.menu, at)
                               : static_cast<UINT>(TrackPopupMenuEx(
                                     owner.menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                     at.x, at.y, box, nullptr));
    if (chosen != 0 && IsCommandEnabled(box, static_cast<int>(chosen))) {
        SendCommand(box, static_cast<int>(chosen));
    }
}

// The menu key, or Shift+F10, opens the menu at the box.
bool OnMenuKey(HWND box, WPARAM key) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (key != VK_APPS && !(key == VK_F10 && shift)) return false;
    OnContextMenu(box, -1);
    return true;
}

void OnCharacter(HWND box, WPARAM character) {
    if (character == kCtrlV && IsCommandEnabled(box, IDC_COVER_PASTE)) {
        SendCommand(box, IDC_COVER_PASTE);
    }
}

}  // namespace

bool RegisterCoverBoxClass(HINSTANCE instance) {
    return RegisterWindowClass(instance, {kClassName, CoverBoxProc, IDC_ARROW, COLOR_WINDOW});
}

LRESULT CALLBACK CoverBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new BoxState));
            break;
        case WM_NCDESTROY:
            delete StateOf(box);
            SetWindowLongPtrW(box, GWLP_USERDATA, 0);
            break;
        case WM_PAINT:
            OnPaint(box);
            return 0;
        case WM_PRINTCLIENT:
            Paint(box, reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole box
        case WM_SETFONT:
            if (BoxState* state = StateOf(box)) state->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(box, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(StateOf(box) ? StateOf(box)->font : nullptr);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SIZE:
            InvalidateRect(box, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SetFocus(box);
            return 0;
        case WM_CONTEXTMENU:
            OnContextMenu(box, lParam);
            return 0;
        case WM_CHAR:
            OnCharacter(box, wParam);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (OnMenuKey(box, wParam)) return 0;
            break;
        default:
            break;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

bool ShowCoverPicture(HWND box, std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    BoxState* state = StateOf(box);
    if (!state) return false;
    if (bytes && bytes == state->bytes && state->image) return true;
    SetWindowTextW(box, L"");
    state->bytes.reset();
    state->image.reset();
    if (bytes) {
        state->image = DecodeImage(bytes->data(), bytes->size(), GetSysColor(COLOR_WINDOW));
        if (state->image) state->bytes = std::move(bytes);
    }
    InvalidateRect(box, nullptr, TRUE);
    return state->image != nullptr;
}

void ShowCoverText(HWND box, const std::wstring& text) {
    BoxState* state = StateOf(box);
    if (!state) return;
    state->bytes.reset();
    state->image.reset();
    SetWindowTextW(box, text.c_str());
    InvalidateRect(box, nullptr, TRUE);
}

const DecodedImage* ShownCoverPicture(HWND box) {
    const BoxState* state = StateOf(box);
    return state ? state->image.get() : nullptr;
}

RECT FitPicture(const RECT& area, UINT width, UINT height) {
    const long long areaWidth = area.right - area.left;
    const long long areaHeight = area.bottom - area.top;
    if (width == 0 || height == 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, 0, 0};
    long long drawnWidth = areaWidth;
    long long drawnHeight = areaHeight;
    // Whichever side reaches the area's edge first sets the scale.
    if (static_cast<long long>(width) * areaHeight > static_cast<long long>(height) * areaWidth) {
        drawnHeight = static_cast<long long>(height) * areaWidth / width;
    } else {
        drawnWidth = static_cast<long long>(width) * areaHeight / height;
    }
    const long long left = area.left + (areaWidth - drawnWidth) / 2;
    const long long top = area.top + (areaHeight - drawnHeight) / 2;
    return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + drawnWidth),
            static_cast<LONG>(top + drawnHeight)};
}

void SetCoverMenuRunner(CoverMenuRunner runner) {
    MenuRunner() = std::move(runner);
}
