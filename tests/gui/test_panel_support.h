// Shared by the panel's GUI tests: a host window around a real panel and
// MP3 files built byte by byte. Pumping and message boxes come from the
// GUI test harness.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shtypes.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "shell/app_messages.h"
#include "shell/shell_state.h"
#include "shell/wide_text.h"
#include "test_files.h"

namespace panel_testing {

using gui_test::PumpPending;
using gui_test::PumpUntil;
using CaughtBox = gui_test::MessageBoxCatcher::Box;

// A top-level window holding a status bar, a stand-in folder tree and a
// panel, wired into the shell state as the main window would wire them;
// for the tests that need the panel alone at a size of their choosing.
class PanelHost {
  public:
    explicit PanelHost(int panelWidth = 800, int panelHeight = 360);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    HWND window() const { return window_; }
    HWND panel() const { return panel_; }
    HWND tree() const { return tree_; }
    HWND statusBar() const { return statusBar_; }
    HWND control(int id) const { return GetDlgItem(panel_, id); }

    // Hands the panel a file as the main window does: posts PM_SHOWFILE
    // with a fresh item-ID list and waits until it has been handled.
    void Show(const std::string& utf8Path);
    // Hands the panel several files as the main window does (PM_SHOWFILES)
    // and waits until it shows them.
    void ShowSeveral(const std::vector<std::string>& utf8Paths);
    // Waits until the panel's work on a worker thread (reading or writing
    // files) has ended; false when it did not within the bound.
    bool WaitForWork() const;
    // Clicks a button or check box the way the mouse does.
    void Click(int id);

    std::wstring Text(int id) const { return ControlText(panel_, id); }
    std::string Utf8(int id) const { return WideToUtf8(Text(id)); }
    void SetText(int id, const std::wstring& text) { SetControlText(panel_, id, text); }
    void SetText(int id, const std::string& utf8) { SetText(id, Utf8ToWide(utf8)); }
    bool Checked(int id) const { return IsChecked(panel_, id); }
    // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE.
    LRESULT CheckState(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0); }
    // The cue text of an edit control; empty when it has none.
    std::wstring Cue(int id) const;
    bool Enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
    std::wstring Genre(int id) const { return SelectedGenre(control(id)); }
    void PickGenre(int id, const std::wstring& text);
    std::wstring StatusText() const;

  private:
    HWND window_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND tree_ = nullptr;
    HWND panel_ = nullptr;
};

// ---- MP3 files from bytes -------------------------------------------------

std::string SyncsafeBytes(std::uint32_t value);
std::string BigEndianBytes(std::uint32_t value);

// A frame with its header: sizes syncsafe for version 4, plain for 3.
std::string Frame(int majorVersion, const std::string& id, const std::string& data);
// Frame data of a text frame: encoding byte 0 then ISO-8859-1 bytes.
std::string Latin1Text(const std::string& latin1);
// Encoding byte 1, byte order mark FF FE, UTF-16LE of the UTF-8 text.
std::string Utf16Text(const std::string& utf8);
// Encoding byte 3 then the UTF-8 text.
std::string Utf8Text(const std::string& utf8);
// COMM data in ISO-8859-1: language, description, terminator, text.
std::string Latin1Comment(const std::string& language, const std::string& description,
                          const std::string& text);
// A whole ID3v2 tag: header, the given frames, then `padding` zero bytes.
std::string Id3v2Tag(int majorVersion, const std::vector<std::string>& frames, std::size_t padding);

struct V1Fields {
    std::string title, artist, album, year, comment;
    int track = 0;    // 0: a version 1.0 block
    int genre = 255;  // genre number, 255 for none
};
// The 128-byte ID3v1 block (texts are ISO-8859-1 bytes).
std::string Id3v1Block(const V1Fields& fields);

// Bytes that stand for the audio: a few MPEG frame headers and filler.
std::string AudioBytes();

// Where a frame with this ID starts in a file, or npos.
inline std::size_t FindFrame(const std::string& file, const std::string& id) {
    return file.find(id);
}

}  // namespace panel_testing
