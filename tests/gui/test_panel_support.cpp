/*
 * Builds a host window around a real panel and gives the tests byte builders for MP3 files.
 * PanelHost creates a top-level window whose class does nothing beyond DefWindowProcW, adds a
 * tree, a status bar and a "Panel" child, and records all four in the shell state. It then drives
 * the panel by posting PM_SHOWFILE or PM_SHOWFILES and pumping messages until the post has been
 * handled. The free functions return std::string pieces (sizes, frames, text data, whole tags, a
 * 128-byte ID3v1 block, audio filler) that tests concatenate in file order and write out.
 */
#include "test_panel_support.h"

#include <algorithm>
#include <memory>

#include "browse_helpers.h"
#include "panel/panel_state.h"

namespace panel_testing {

namespace {

const wchar_t kHostClass[] = L"QuendraPanelTestHost";

// Registers the class once per process. The static flag keeps every later PanelHost from
// registering it again.
void RegisterHostClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kHostClass;
    RegisterClassExW(&wc);
    registered = true;
}

// CreateWindowExW takes a child's control ID in its HMENU parameter. Going through INT_PTR widens
// the int before the pointer cast.
HMENU ChildId(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

}  // namespace

PanelHost::PanelHost(int panelWidth, int panelHeight) {
    // COM, the common controls and the program's classes, "Panel" among them.
    gui_test::PrepareProgram();
    HINSTANCE instance = gui_test::ProgramInstance();
    RegisterHostClass(instance);
    // The tree takes the left 200 pixels, so the extra width and height leave room for the tree,
    // the status bar and the frame around the panel.
    window_ = CreateWindowExW(0, kHostClass, L"Quendra panel test",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, panelWidth + 260,
                              panelHeight + 120, nullptr, nullptr, instance, nullptr);
    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"Tree View", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                            200, panelHeight, window_, ChildId(kTreePane), instance, nullptr);
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                 window_, ChildId(kStatusBarPane), instance, nullptr);
    panel_ = CreateWindowExW(0, L"Panel", L"ID3Panel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0,
                             0, window_, ChildId(kPanelPane), instance, nullptr);
    // The panel is created at zero size and only then placed right of the tree at the size the
    // test asked for.
    MoveWindow(panel_, 200, 0, panelWidth, panelHeight, TRUE);

    ShellState& shell = Shell();
    shell.instance = instance;
    shell.mainWindow = window_;
    shell.tree = tree_;
    shell.statusBar = statusBar_;
    shell.panel = panel_;
    // Handles the messages queued by creating the windows, so a test starts with an idle queue.
    PumpPending();
}

PanelHost::~PanelHost() {
    ShellState& shell = Shell();
    // The shell state is emptied before the windows are destroyed, so nothing reading it
    // afterwards finds handles to dead windows.
    shell.mainWindow = shell.tree = shell.statusBar = shell.panel = nullptr;
    DestroyWindow(window_);
    PumpPending();
}

void PanelHost::Show(const std::string& utf8Path) {
    // release() hands the item-ID list to the message; from then on the test side no longer frees
    // it.
    ItemIdListPtr item = gui_test::ItemIdListOfPath(Utf8ToWide(utf8Path));
    PostMessageW(panel_, PM_SHOWFILE, 0, reinterpret_cast<LPARAM>(item.release()));
    // Returns once no PM_SHOWFILE for the panel is left in the queue. PM_NOREMOVE only peeks, so
    // other messages are left for the pump.
    PumpUntil([this] {
        MSG msg;
        return !PeekMessageW(&msg, panel_, PM_SHOWFILE, PM_SHOWFILE, PM_NOREMOVE);
    });
}

void PanelHost::ShowSeveral(const std::vector<std::string>& utf8Paths) {
    // The selection is built under unique_ptr and released into the message only when complete.
    auto selection = std::make_unique<FileSelection>();
    for (const std::string& path : utf8Paths) {
        selection->items.push_back(gui_test::ItemIdListOfPath(Utf8ToWide(path)));
    }
    PostMessageW(panel_, PM_SHOWFILES, 0, reinterpret_cast<LPARAM>(selection.release()));
    PumpUntil([this] {
        MSG msg;
        return !PeekMessageW(&msg, panel_, PM_SHOWFILES, PM_SHOWFILES, PM_NOREMOVE);
    });
    // The panel carries on with several files on a worker thread, so leaving the queue is not
    // enough and the job must end too.
    WaitForWork();
}

bool PanelHost::WaitForWork() const {
    // Waits at most 3000 ms for the panel's job pointer to become null.
    return PumpUntil([] { return !ThePanel().job; }, 3000);
}

std::wstring PanelHost::Cue(int id) const {
    wchar_t cue[64] = {};
    // EM_GETCUEBANNER returns FALSE when there is no cue. The 64-character buffer cuts a longer
    // cue short.
    if (!SendMessageW(control(id), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64)) return {};
    return cue;
}

void PanelHost::Click(int id) {
    SendMessageW(control(id), BM_CLICK, 0, 0);
}

void PanelHost::PickGenre(int id, const std::wstring& text) {
    // When the text is not listed, FindGenreEntry gives CB_ERR, and CB_SETCURSEL with that value
    // leaves no entry selected.
    const int index = FindGenreEntry(control(id), text);
    SendMessageW(control(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::wstring PanelHost::StatusText() const {
    // The low word of the result is the length; the high word holds drawing flags. The buffer gets
    // one extra character for the terminator, which the resize then drops.
    const LRESULT length = SendMessageW(statusBar_, SB_GETTEXTLENGTHW, 0, 0);
    std::wstring text(LOWORD(length) + 1u, L'\0');
    SendMessageW(statusBar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(length));
    return text;
}

// Seven bits per byte with the top bit clear. For example, 300 = 2 × 128 + 44 gives 00 00 02 2C.
// Bits above 28 are lost.
std::string SyncsafeBytes(std::uint32_t value) {
    return {static_cast<char>((value >> 21) & 0x7F), static_cast<char>((value >> 14) & 0x7F),
            static_cast<char>((value >> 7) & 0x7F), static_cast<char>(value & 0x7F)};
}

// Most significant byte first: 300 gives 00 00 01 2C.
std::string BigEndianBytes(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Frame ID, four size bytes counting the data alone, then two zero flag bytes. A TIT2 with
// Latin1Text("x") is 10 + 2 = 12 bytes with size 2.
std::string Frame(int majorVersion, const std::string& id, const std::string& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    return id + (majorVersion == 4 ? SyncsafeBytes(size) : BigEndianBytes(size)) +
           std::string(2, '\0') + data;
}

std::string Latin1Text(const std::string& latin1) {
    return std::string(1, '\0') + latin1;
}

std::string Utf16Text(const std::string& utf8) {
    std::string data("\x01\xFF\xFE", 3);
    // Each UTF-16 unit goes out low byte first to match the FF FE mark. Characters beyond 16 bits
    // arrive as two units and are written as such.
    for (const wchar_t unit : Utf8ToWide(utf8)) {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>((unit >> 8) & 0xFF);
    }
    return data;
}

std::string Utf8Text(const std::string& utf8) {
    return std::string(1, '\x03') + utf8;
}

std::string Latin1Comment(const std::string& language, const std::string& description,
                          const std::string& text) {
    // Only the description ends in a zero byte. The text runs to the end of the frame, and the
    // language is copied as given, whatever its length.
    return std::string(1, '\0') + language + description + std::string(1, '\0') + text;
}

std::string Id3v2Tag(int majorVersion, const std::vector<std::string>& frames,
                     std::size_t padding) {
    std::string body;
    for (const std::string& frame : frames) body += frame;
    body += std::string(padding, '\0');
    // A ten-byte header: "ID3", the version, a zero revision, zero flags, then the syncsafe size
    // of the body without the header. One 12-byte frame plus 32 padding gives size 44.
    return std::string("ID3") + static_cast<char>(majorVersion) + std::string(2, '\0') +
           SyncsafeBytes(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Id3v1Block(const V1Fields& fields) {
    std::string block(128, '\0');
    auto put = [&block](std::size_t offset, std::size_t length, const std::string& text) {
        // At most `length` bytes are copied in place, so the block stays 128 bytes. A 35-byte
        // title keeps its first 30, and a short one leaves zeros behind it.
        block.replace(offset, std::min(length, text.size()), text.substr(0, length));
    };
    put(0, 3, "TAG");
    put(3, 30, fields.title);
    put(33, 30, fields.artist);
    put(63, 30, fields.album);
    put(93, 4, fields.year);
    // With a track, the comment stops at 28 bytes so byte 125 stays zero and byte 126 holds the
    // track, the ID3v1.1 layout.
    put(97, fields.track ? 28 : 30, fields.comment);
    if (fields.track) block[126] = static_cast<char>(fields.track);
    block[127] = static_cast<char>(fields.genre);
    return block;
}

std::string AudioBytes() {
    std::string audio;
    // Four frames of the same four header bytes and 413 filler bytes each, 1668 bytes in all. The
    // filler formula depends on the frame number, so no two frames are equal.
    for (int frame = 0; frame < 4; ++frame) {
        audio += "\xFF\xFB\x90\x64";
        for (int i = 0; i < 413; ++i) audio += static_cast<char>((frame * 31 + i * 7) % 251);
    }
    return audio;
}

}  // namespace panel_testing
