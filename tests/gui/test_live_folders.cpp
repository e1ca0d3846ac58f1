// The window kept current with the disk: files and folders created,
// renamed and deleted in the shown folder by another hand show in the
// list and the tree, and the panel follows the file it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "layout_memory_helpers.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "test_files.h"
#include "test_panel_support.h"

namespace {

using gui_test::PumpUntil;
using gui_test::StartedWindow;
using namespace panel_testing;

// Appends an ID3v1 block holding only `title` to the shared audio bytes, so each file carries a
// title that the panel shows in IDC_V1_TITLE.
std::string TaggedMp3(const std::string& title) {
    V1Fields fields;
    fields.title = title;
    return AudioBytes() + Id3v1Block(fields);
}

// The title of a file's ID3v1 block, as the bytes on the disk hold it.
std::string V1TitleOnDisk(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An ID3v1 block is the last 128 bytes of a file and starts with "TAG". A missing file reads
    // as no bytes and, like a short or untagged file, gives an empty title.
    if (bytes.size() < 128 || bytes.compare(bytes.size() - 128, 3, "TAG") != 0) return {};
    // The title is the 30 bytes after "TAG", so it starts 125 bytes from the end. A title padded
    // with NULs is cut at the first one; a title that fills all 30 bytes is kept whole, because
    // find returns npos.
    const std::string title = bytes.substr(bytes.size() - 125, 30);
    return title.substr(0, title.find('\0'));
}

std::vector<std::wstring> ListedNames() {
    std::vector<std::wstring> names;
    for (const gui_test::ListRow& row : gui_test::ListRows(Shell().list)) {
        names.push_back(gui_test::FileNameOf(row.path));
    }
    // Sorted so that the tests can compare against a fixed list, whatever sort order the list view
    // uses.
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring StatusText() {
    // The low word of the answer is the text length in characters; the high word carries other
    // information and is dropped.
    const LRESULT length = SendMessageW(Shell().statusBar, SB_GETTEXTLENGTHW, 0, 0);
    // One more character for the terminating null that SB_GETTEXTW writes, cut off again after the
    // copy.
    std::wstring text(LOWORD(length) + 1u, L'\0');
    SendMessageW(Shell().statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(length));
    return text;
}

std::wstring PanelText(int id) {
    return ControlText(Shell().panel, id);
}

// The one file the panel shows; empty when it shows none or several.
std::wstring PanelFile() {
    const auto& session = ThePanel().session;
    // No session, or a session over several files, gives the empty string, which never equals a
    // path that In builds.
    if (!session || session->size() != 1) return {};
    // The session keeps paths in UTF-8; they are widened so they compare with the paths In builds.
    return Utf8ToWide(session->files().front().path);
}

// A folder "music" with two tagged files and a subfolder.
class LiveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every expected path, and the folder given to the window, is built from this expanded
        // form of the temporary folder.
        music_ = gui_test::LongPathOf(temp_.path().wstring()) + L"\\music";
        ASSERT_TRUE(CreateDirectoryW(music_.c_str(), nullptr));
        // The subfolder gives the tree one child under music, and the first test shows it is not
        // listed among the files.
        ASSERT_TRUE(CreateDirectoryW((music_ + L"\\live").c_str(), nullptr));
        for (const char* name : {"a", "b"}) {
            testing_files::TempDir::WriteFile(temp_.File(std::string("music\\") + name + ".mp3"),
                                              TaggedMp3(std::string("Song ") + name));
        }
    }

    std::wstring In(const wchar_t* name) const { return music_ + L"\\" + name; }

    testing_files::TempDir temp_;
    std::wstring music_;
};

// Whether the list shows exactly `names`, waiting for it within a bound.
bool ListBecomes(const std::vector<std::wstring>& names) {
    // Pumps messages until the sorted names match, since a change on the disk reaches the window
    // only after a while.
    return PumpUntil([&] { return ListedNames() == names; }, 1000);
}

TEST_F(LiveFolderTest, AFileCreatedRenamedAndDeletedAppearsChangesAndDisappears) {
    const StartedWindow window(L"", {music_});
    ASSERT_TRUE(window.Settle());
    ASSERT_EQ(ListedNames(), (std::vector<std::wstring>{L"a.mp3", L"b.mp3"}));

    testing_files::TempDir::WriteFile(temp_.File("music\\new.mp3"), TaggedMp3("New"));
    EXPECT_TRUE(ListBecomes({L"a.mp3", L"b.mp3", L"new.mp3"}));
    EXPECT_EQ(StatusText(), L"3 files");

    ASSERT_TRUE(MoveFileW(In(L"new.mp3").c_str(), In(L"c.mp3").c_str()));
    EXPECT_TRUE(ListBecomes({L"a.mp3", L"b.mp3", L"c.mp3"}));
    // The renamed row shows the new name.
    const auto rows = gui_test::ListRows(Shell().list);
    // Found by path rather than by name, so the row's stored path must have followed the rename
    // too.
    const auto c = std::find_if(rows.begin(), rows.end(), [&](const gui_test::ListRow& row) {
        return row.path == In(L"c.mp3");
    });
    ASSERT_NE(c, rows.end());
    EXPECT_EQ(c->name.substr(0, 1), L"c");

    ASSERT_TRUE(DeleteFileW(In(L"c.mp3").c_str()));
    EXPECT_TRUE(ListBecomes({L"a.mp3", L"b.mp3"}));
    EXPECT_EQ(StatusText(), L"2 files");
}

TEST_F(LiveFolderTest, TheShownFileRenamedKeepsThePanelAndItsEditsOnIt) {
    const StartedWindow window(L"", {In(L"a.mp3")});
    ASSERT_TRUE(window.Settle());
    // Waits until the tag has been loaded before typing, so the edit lands on top of the loaded
    // title.
    ASSERT_TRUE(PumpUntil([] { return PanelText(IDC_V1_TITLE) == L"Song a"; }, 1000));
    SetControlText(Shell().panel, IDC_V1_TITLE, L"Typed");

    ASSERT_TRUE(MoveFileW(In(L"a.mp3").c_str(), In(L"renamed.mp3").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return PanelFile() == In(L"renamed.mp3"); }, 1000)) << PanelFile();
    // The unsaved edit outlives the rename instead of being reloaded from the file.
    EXPECT_EQ(PanelText(IDC_V1_TITLE), L"Typed");
    EXPECT_EQ(StatusText(), In(L"renamed.mp3"));

    // The edit goes to the file under its new name (the box that says so
    // is closed).
    const gui_test::MessageBoxCatcher boxes;
    // BM_CLICK presses the update button; `boxes` catches the box this opens, so nothing blocks
    // the wait.
    SendMessageW(GetDlgItem(Shell().panel, IDC_UPDATE_TAG), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return V1TitleOnDisk(In(L"renamed.mp3")) == "Typed"; }, 1000))
        << V1TitleOnDisk(In(L"renamed.mp3"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(In(L"a.mp3"))));
}

TEST_F(LiveFolderTest, TheShownFileDeletedEmptiesThePanelAndSaysSo) {
    const StartedWindow window(L"", {In(L"b.mp3")});
    ASSERT_TRUE(window.Settle());
    ASSERT_TRUE(PumpUntil([] { return PanelText(IDC_V1_TITLE) == L"Song b"; }, 1000));
    SetControlText(Shell().panel, IDC_V1_TITLE, L"Typed");

    ASSERT_TRUE(DeleteFileW(In(L"b.mp3").c_str()));
    // Having no session and having an empty session both count as the panel letting go of the
    // deleted file.
    EXPECT_TRUE(PumpUntil([] { return !ThePanel().session || ThePanel().session->size() == 0; },
                          1000));
    EXPECT_EQ(PanelText(IDC_V1_TITLE), L"");
    EXPECT_EQ(StatusText(), L"\"b.mp3\" was deleted; the changes to its tags were not saved.");
    EXPECT_EQ(ListedNames().size(), 1u);
    // Nothing is offered for the lost edits when the window closes.
    gui_test::MessageBoxCatcher boxes;
    SendMessageW(window.get(), WM_CLOSE, 0, 0);
    gui_test::PumpPending();
    // An empty record shows that closing asked nothing about the lost edits.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LiveFolderTest, ASubfolderRenamedIsRenamedInTheTree) {
    const StartedWindow window(L"", {music_});
    ASSERT_TRUE(window.Settle());
    const HWND tree = Shell().tree;
    // TVGN_CARET gives the selected item, which is the folder the window was started with.
    const auto selected =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    ASSERT_TRUE(selected);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(selected));
    // Reads the tree again on each call, so the waits below see its current children.
    const auto children = [&] { return gui_test::FileNamesOf(gui_test::TreeChildren(tree, selected)); };
    ASSERT_TRUE(PumpUntil([&] { return children() == std::vector<std::wstring>{L"live"}; }, 1000));

    ASSERT_TRUE(MoveFileW(In(L"live").c_str(), In(L"concerts").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return children() == std::vector<std::wstring>{L"concerts"}; }, 1000));
    const auto entries = gui_test::TreeChildren(tree, selected);
    ASSERT_EQ(entries.size(), 1u);
    // Checks the item's own label too, not only the name that FileNamesOf takes from it.
    EXPECT_EQ(entries[0].text, L"concerts");

    ASSERT_TRUE(RemoveDirectoryW(In(L"concerts").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return children().empty(); }, 1000));
}

}  // namespace
