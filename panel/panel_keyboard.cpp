/*
 * Gives the panel's controls dialog-like keyboard handling. SubclassPanelControls puts
 * PanelChildProc in place of each kTabOrder control's window procedure and keeps the old one in
 * ThePanel().oldProcs at the same place. PanelChildProc turns Tab, Shift+Tab, Esc and Alt keys
 * into focus moves or presses, and passes every message on to the saved procedure. It also reports
 * focus changes through OnFieldFocus, OnFieldBlur and lastFocusedControl. Tab moves walk kTabOrder
 * in a circle past disabled controls, and access keys are read afresh from the controls' texts
 * through kMnemonicTargets.
 */
#include "panel/panel_keyboard.h"

#include <iterator>
#include <optional>
#include <vector>

#include "model/mnemonics.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/shell_state.h"

namespace {

bool IsEnabledControl(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    return control && IsWindowEnabled(control);
}

bool IsEditControl(HWND control) {
    // Class names are compared without regard to case; a name longer than the buffer is cut short
    // and does not match.
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    return lstrcmpiW(className, L"Edit") == 0;
}

void OnControlFocus(HWND control, int id) {
    OnFieldFocus(control, id);
    // A field that gains the focus selects its whole text.
    if (IsEditControl(control)) SendMessageW(control, EM_SETSEL, 0, -1);
    // Remembered so that FocusLastControl can return here.
    ThePanel().lastFocusedControl = id;
}

void FocusNextControl(HWND panel, int id, bool backward) {
    const int next = backward ? PreviousEnabledControl(panel, id) : NextEnabledControl(panel, id);
    // 0 means no other control is enabled, and the focus stays put.
    if (next != 0) SetFocus(GetDlgItem(panel, next));
}

// What an access key reaches: a label's field, or a button or box itself.
struct MnemonicTarget {
    int textId;    // the control whose text carries the key
    int targetId;  // the control that takes it
};

// In Tab order of the targets.
constexpr MnemonicTarget kMnemonicTargets[] = {
    {IDC_V1_TAG, IDC_V1_TAG},
    {IDC_V1_TRACK_LABEL, IDC_V1_TRACK},
    {IDC_V1_TITLE_LABEL, IDC_V1_TITLE},
    {IDC_V1_ARTIST_LABEL, IDC_V1_ARTIST},
    {IDC_V1_ALBUM_LABEL, IDC_V1_ALBUM},
    {IDC_V1_YEAR_LABEL, IDC_V1_YEAR},
    {IDC_V1_GENRE_LABEL, IDC_V1_GENRE},
    {IDC_V1_COMMENT_LABEL, IDC_V1_COMMENT},
    {IDC_COPY_TO_V2, IDC_COPY_TO_V2},
    {IDC_COPY_FROM_V2, IDC_COPY_FROM_V2},
    {IDC_V2_TAG, IDC_V2_TAG},
    {IDC_V2_TRACK_LABEL, IDC_V2_TRACK},
    {IDC_V2_TITLE_LABEL, IDC_V2_TITLE},
    {IDC_V2_ARTIST_LABEL, IDC_V2_ARTIST},
    {IDC_V2_ALBUM_LABEL, IDC_V2_ALBUM},
    {IDC_V2_YEAR_LABEL, IDC_V2_YEAR},
    {IDC_V2_GENRE_LABEL, IDC_V2_GENRE},
    {IDC_V2_COMMENT_LABEL, IDC_V2_COMMENT},
    {IDC_V2_COMPOSER_LABEL, IDC_V2_COMPOSER},
    {IDC_V2_ORIG_ARTIST_LABEL, IDC_V2_ORIG_ARTIST},
    {IDC_V2_COPYRIGHT_LABEL, IDC_V2_COPYRIGHT},
    {IDC_V2_URL_LABEL, IDC_V2_URL},
    {IDC_V2_ENCODED_BY_LABEL, IDC_V2_ENCODED_BY},
    {IDC_UPDATE_TAG, IDC_UPDATE_TAG},
};

bool IsPushButton(HWND control) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    if (lstrcmpiW(className, L"Button") != 0) return false;
    // BS_TYPEMASK separates push buttons from check boxes, so other button styles such as radio
    // buttons count as neither.
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsCheckBox(HWND control) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    if (lstrcmpiW(className, L"Button") != 0) return false;
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

}  // namespace

int NextEnabledControl(HWND panel, int id) {
    const int place = TabIndexOf(id);
    for (int step = 1; step < kKeyboardControlCount; ++step) {
        // Adding the count keeps the index in range and wraps it. For "Update Tag" (place 28 of
        // 29), step 1 gives (28 + 1 + 29) % 29 = 0, "ID3v1 Tag". An id not in kTabOrder has place
        // -1 and starts at index 0.
        const int next = kTabOrder[(place + step + kKeyboardControlCount) % kKeyboardControlCount];
        if (next != id && IsEnabledControl(panel, next)) return next;
    }
    return 0;
}

int PreviousEnabledControl(HWND panel, int id) {
    const int place = TabIndexOf(id);
    for (int step = 1; step < kKeyboardControlCount; ++step) {
        const int previous =
            kTabOrder[(place - step + 2 * kKeyboardControlCount) % kKeyboardControlCount];
        if (previous != id && IsEnabledControl(panel, previous)) return previous;
    }
    return 0;
}

bool HandlePanelMnemonic(HWND panel, wchar_t key) {
    if (!panel || key == 0) return false;
    std::vector<wchar_t> keys;
    for (const MnemonicTarget& target : kMnemonicTargets) {
        // Keys are read from the current texts at each press, one per target, in the same order as
        // kMnemonicTargets.
        keys.push_back(MnemonicOf(ControlText(panel, target.textId)));
    }
    // From the focused control on, so that a key two labels share goes
    // from one to the other.
    std::optional<std::size_t> current;
    const HWND focus = GetFocus();
    for (std::size_t index = 0; index < std::size(kMnemonicTargets); ++index) {
        const HWND target = GetDlgItem(panel, kMnemonicTargets[index].targetId);
        // IsChild also counts a focus inside a child window of the target. When several targets
        // match, the last one wins.
        if (target && (focus == target || IsChild(target, focus))) current = index;
    }
    const auto found = NextMnemonicTarget(keys, current, key, [&](std::size_t index) {
        const HWND target = GetDlgItem(panel, kMnemonicTargets[index].targetId);
        // Disabled or hidden targets are passed over.
        return target && IsWindowEnabled(target) && IsWindowVisible(target);
    });
    if (!found) return false;
    const HWND target = GetDlgItem(panel, kMnemonicTargets[*found].targetId);
    // As in a dialog: a button is pressed, a box is focused and switched,
    // a field is focused.
    if (IsPushButton(target)) {
        // A push button is pressed without taking the focus; a check box is focused first, then
        // clicked to switch it.
        SendMessageW(target, BM_CLICK, 0, 0);
    } else {
        SetFocus(target);
        if (IsCheckBox(target)) SendMessageW(target, BM_CLICK, 0, 0);
    }
    return true;
}

void SubclassPanelControls(HWND panel) {
    PanelState& state = ThePanel();
    for (int place = 0; place < kKeyboardControlCount; ++place) {
        HWND control = GetDlgItem(panel, kTabOrder[place]);
        if (!control) continue;
        // Stored at the control's Tab place, the same index that PanelChildProc finds with
        // TabIndexOf.
        state.oldProcs[place] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelChildProc)));
    }
}

LRESULT CALLBACK PanelChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(control);
    switch (message) {
        case WM_SETFOCUS:
            OnControlFocus(control, id);
            break;
        case WM_SYSCHAR:
            // Alt and a letter: an access key of the panel first, the menu
            // bar's otherwise.
            if (wParam > L' ' && HandlePanelMnemonic(GetParent(control), static_cast<wchar_t>(wParam))) {
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == VK_TAB) {
                // Shift+Tab goes back through the controls.
                FocusNextControl(GetParent(control), id, GetKeyState(VK_SHIFT) < 0);
                // Returning 0 keeps the original procedure from ever seeing the Tab.
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                SetFocus(Shell().tree);
                return 0;
            }
            break;
        default:
            break;
    }
    const int place = TabIndexOf(id);
    // A control with no saved procedure falls back to DefWindowProc.
    const WNDPROC old = place >= 0 ? ThePanel().oldProcs[place] : nullptr;
    const LRESULT result = old ? CallWindowProcW(old, control, message, wParam, lParam)
                               : DefWindowProcW(control, message, wParam, lParam);
    // OnFieldBlur runs only after the original procedure has handled WM_KILLFOCUS.
    if (message == WM_KILLFOCUS) OnFieldBlur(control, id);
    return result;
}

void FocusLastControl(HWND panel) {
    int id = ThePanel().lastFocusedControl;
    // A last control that is 0 or disabled gives way to the next enabled one after it.
    if (!IsEnabledControl(panel, id)) id = NextEnabledControl(panel, id);
    if (id != 0) SetFocus(GetDlgItem(panel, id));
}
