// Folders and files opened from outside the window: on the command line and
// dropped on it. A file's tags reach the panel.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "layout_memory_helpers.h"
#include "model/saved_layout.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "shell/open_paths.h"
#include "test_files.h"
#include "test_panel_support.h"

namespace {

using gui_test::StartedWindow;
using gui_test::TestSettingsKey;
using namespace panel_testing;

// Tests how the window takes paths given on its command line or dropped on it. This first test
// checks that the command line is split into the paths after the program name: quoted paths keep
// their spaces, and a line with only the program name, or nothing at all, gives no paths. The
// fixture builds a temporary music folder holding three tagged MP3 files and a subfolder. Each
// later test starts a window with some of those paths and waits for it to settle. It then checks
// the folder selected in the tree, the selected and focused files in the list, and the title the
// panel shows.
TEST(CommandLinePaths, AreTheArgumentsAfterTheProgramsName) {
    // The program name and the first path are quoted because they hold spaces: the quotes are
    // stripped, "C:\my music\a.mp3" stays one path, and the unquoted b.mp3 follows as its own.
    EXPECT_EQ(CommandLinePaths(L"\"C:\\Program Files\\Quendra\\quendra.exe\" \"C:\\my music\\a.mp3\" "
                               L"b.mp3"),
              (std::vector<std::wstring>{L"C:\\my music\\a.mp3", L"b.mp3"}));
    EXPECT_TRUE(CommandLinePaths(L"quendra.exe").empty());
    EXPECT_TRUE(CommandLinePaths(L"").empty());
}

// Builds a minimal MP3 whose only tag is an ID3v1 block with the given title, so a test can tell
// which file the panel shows by reading the title back.
std::string TaggedMp3(const std::string& title) {
    V1Fields fields;
    fields.title = title;
    return AudioBytes() + Id3v1Block(fields);
}

// A folder "music" holding three tagged files and a subfolder, and a
// window started with paths of it.
class OpenPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // music_ is built from the long form of the temp folder, and later checks compare
        // SelectedFolder() against this exact string.
        music_ = gui_test::LongPathOf(temp_.path().wstring()) + L"\\music";
        // CreateDirectoryW returns zero when the folder cannot be made, so the set-up stops there
        // instead of running tests against a missing folder.
        ASSERT_TRUE(CreateDirectoryW(music_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((music_ + L"\\live").c_str(), nullptr));
        // The loop writes a.mp3, b.mp3 and c.mp3 titled "Song a" to "Song c"; the parameterised
        // cases rely on the title ending in the file name's first letter.
        for (const char* name : {"a", "b", "c"}) {
            testing_files::TempDir::WriteFile(temp_.File(std::string("music\\") + name + ".mp3"),
                                              TaggedMp3(std::string("Song ") + name));
        }
    }

    std::wstring PanelTitle() const {
        // Reads the text of the ID3v1 title box in the panel that Shell() exposes.
        return ControlText(Shell().panel, IDC_V1_TITLE);
    }

    // Waits until the panel shows `title`.
    bool PanelShows(const std::wstring& title) const {
        // Polls the title through PumpUntil with 1000 as its limit, so the answer is false if the
        // panel never shows the title in that time.
        return gui_test::PumpUntil([&] { return PanelTitle() == title; }, 1000);
    }

    // Declared before music_, which SetUp derives from this folder's path.
    testing_files::TempDir temp_;
    std::wstring music_;
};

// How many items beside `item` (itself included) have its name, for each
// level from the selected item up to the root.
std::vector<int> NamesakesUpFromTheSelection(HWND tree) {
    std::vector<int> counts;
    // The walk starts at the tree's caret, the selected item, and climbs one parent per round.
    auto item = gui_test::TreeNext(tree, nullptr, TVGN_CARET);
    for (; item; item = gui_test::TreeNext(tree, item, TVGN_PARENT)) {
        const HTREEITEM parent = gui_test::TreeNext(tree, item, TVGN_PARENT);
        // The root has no parent and is not counted, so the result has one entry per level below
        // the root.
        if (!parent) break;
        const std::wstring name = gui_test::TreeEntryOf(tree, item).text;
        int count = 0;
        // Counts the parent's children whose text equals the item's name, the item included; a
        // count of 2 would mean that level was inserted twice.
        for (const gui_test::TreeEntry& child : gui_test::TreeChildren(tree, parent)) {
            if (child.text == name) ++count;
        }
        counts.push_back(count);
    }
    return counts;
}

TEST_F(OpenPathsTest, AFolderIsShownWithNoFileSelected) {
    // An empty settings key and the music folder as the only path on the command line.
    const StartedWindow window(L"", {music_});
    ASSERT_TRUE(window.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), music_);
    // Each level the tree was opened through stands there once.
    const std::vector<int> namesakes = NamesakesUpFromTheSelection(Shell().tree);
    // At least three levels are required, so the walk really climbed above the music folder.
    EXPECT_GE(namesakes.size(), 3u);
    // Every level must count exactly one namesake.
    EXPECT_EQ(namesakes, std::vector<int>(namesakes.size(), 1));
    // The list holds only the three files; the live subfolder is not one of its items.
    EXPECT_EQ(SendMessageW(Shell().list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(gui_test::FileNamesWith(LVNI_SELECTED).empty());
}

// One case of OpenFile: the paths given, the names expected to be selected, in list order, and the
// name expected to have the focus.
struct FileCase {
    const char* what;
    std::vector<std::wstring> paths;  // within the music folder unless absolute
    std::vector<std::wstring> selected;
    // Its first character also names the expected title: "b.mp3" gives "Song b".
    const wchar_t* focused;
};

// Lets gtest print a failing case by its description.
std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.what;
}

class OpenFile : public OpenPathsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(OpenFile, ShowsItsFolderSelectsItAndShowsItsTags) {
    std::vector<std::wstring> paths;
    for (const std::wstring& path : GetParam().paths) {
        // A path with no backslash is a bare name and is placed in music_, so "gone.mp3" becomes
        // music_\gone.mp3, which does not exist.
        paths.push_back(path.find(L'\\') == std::wstring::npos ? music_ + L"\\" + path : path);
    }
    const StartedWindow window(L"", paths);
    ASSERT_TRUE(window.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), music_);
    // Selection comes in list order, not in the order given: the case that gives c.mp3 and then
    // a.mp3 expects a.mp3, c.mp3.
    EXPECT_EQ(gui_test::FileNamesWith(LVNI_SELECTED), GetParam().selected);
    EXPECT_EQ(gui_test::FocusedFileName(), GetParam().focused);
    // The panel has the files: one shows its title, several show theirs
    // together.
    const std::size_t count = GetParam().selected.size();
    // Waits until the panel's session holds as many files as are selected.
    EXPECT_TRUE(gui_test::PumpUntil(
        [&] { return ThePanel().session && ThePanel().session->size() == count; }, 1000));
    if (count == 1) {
        // std::wstring(focused, 1) keeps the first character: "c.mp3" gives L"c" and the title
        // "Song c". For the case typed as "C.MP3", focused is "c.mp3", the name as listed.
        EXPECT_TRUE(PanelShows(L"Song " + std::wstring(GetParam().focused, 1))) << PanelTitle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFile,
    ::testing::Values(FileCase{"one file", {L"b.mp3"}, {L"b.mp3"}, L"b.mp3"},
                      FileCase{"a name in other letter case", {L"C.MP3"}, {L"c.mp3"}, L"c.mp3"},
                      FileCase{"a missing path before it", {L"gone.mp3", L"c.mp3"}, {L"c.mp3"}, L"c.mp3"},
                      // The first file given has the focus.
                      FileCase{"two files of the folder", {L"c.mp3", L"a.mp3"}, {L"a.mp3", L"c.mp3"},
                               L"c.mp3"}));

TEST_F(OpenPathsTest, ARelativePathIsTakenFromTheCurrentFolder) {
    wchar_t previous[MAX_PATH] = {};
    // The current folder is process-wide, so it is saved here and put back once the window is
    // gone.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(music_.c_str()));
    {
        // The relative path "live\..\a.mp3" is resolved against music_ and ends at music_\a.mp3.
        const StartedWindow window(L"", {L"live\\..\\a.mp3"});
        EXPECT_TRUE(window.Settle());
        EXPECT_EQ(gui_test::FileNamesWith(LVNI_SELECTED), std::vector<std::wstring>{L"a.mp3"});
    }
    SetCurrentDirectoryW(previous);
}

TEST_F(OpenPathsTest, TheCommandLineWinsOverTheKeptFolder) {
    const TestSettingsKey key(L"TheCommandLineWinsOverTheKeptFolder");
    // The kept folder in the settings key is music_, while the command line names live; the test
    // expects live.
    key.PutText(layout_names::kFolder, music_);
    const StartedWindow window(key.path(), {music_ + L"\\live"});
    ASSERT_TRUE(window.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), music_ + L"\\live");
}

TEST_F(OpenPathsTest, NothingThatExistsOpensNothing) {
    // A missing file and an empty string: neither exists, so the window must not land on music_.
    const StartedWindow window(L"", {music_ + L"\\gone.mp3", L""});
    ASSERT_TRUE(window.Settle());
    EXPECT_NE(gui_test::SelectedFolder(), music_);
}

// Dropped files: the window receives the shell's list of paths.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    // Example: the paths "a" and "b" give names "a\0b\0\0", 5 characters, so bytes is
    // sizeof(DROPFILES) plus 10.
    const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND makes the block movable and zero-filled, so the header fields not set below stay zero.
    const HGLOBAL drop = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    // pFiles is the offset from the start of the header to the first path, which follows the
    // header directly.
    header->pFiles = sizeof(DROPFILES);
    // Marks the paths as wide characters, matching the wchar_t copy below.
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    // The handle is returned unlocked; this helper does not free it.
    GlobalUnlock(drop);
    return drop;
}

TEST_F(OpenPathsTest, DroppedFilesAreOpenedAsFromTheCommandLine) {
    const StartedWindow window(L"");
    ASSERT_TRUE(window.get());
    // The window takes what is dropped on it.
    EXPECT_TRUE(GetWindowLongPtrW(window.get(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // SendMessageW delivers the drop synchronously, before Settle is called.
    SendMessageW(window.get(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({music_ + L"\\a.mp3", music_ + L"\\c.mp3"})), 0);
    ASSERT_TRUE(window.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), music_);
    EXPECT_EQ(gui_test::FileNamesWith(LVNI_SELECTED),
              (std::vector<std::wstring>{L"a.mp3", L"c.mp3"}));
    // The first dropped path has the focus, as the first path on the command line does.
    EXPECT_EQ(gui_test::FocusedFileName(), L"a.mp3");
    EXPECT_TRUE(gui_test::PumpUntil(
        [] { return ThePanel().session && ThePanel().session->size() == 2; }, 1000));

    // A folder dropped later is shown in its turn.
    SendMessageW(window.get(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({music_ + L"\\live"})), 0);
    ASSERT_TRUE(window.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), music_ + L"\\live");
}

}  // namespace
