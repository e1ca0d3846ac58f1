// In the real main window: edits the user typed are never dropped without
// asking, and the keyboard selects every file and updates them.
#include <condition_variable>
#include <mutex>

#include "browse_helpers.h"
#include "engine/id3v2.h"
#include "panel/panel_jobs.h"
#include "panel/panel_state.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

// The three ways of leaving the edited files: choosing another file, choosing another folder, or
// closing the window.
enum class Trigger { kOtherFile, kOtherFolder, kClose };

// answer is the button the message box catcher gives: IDYES, IDNO or IDCANCEL.
struct PendingCase {
    const char* name;
    Trigger trigger;
    int answer;
};

// Three identical files in one folder and an empty second folder, both added to the tree of a real
// main window, with the first folder selected so its files fill the list.
class PendingEdits : public ::testing::TestWithParam<PendingCase> {
  protected:
    PendingEdits() {
        const std::string song = SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1());
        a_ = dir_.Write("a.mp3", song);
        b_ = dir_.Write("b.mp3", song);
        c_ = dir_.Write("c.mp3", song);
        // Makes sure the second folder exists on disk before it is added to the tree; it holds no
        // files.
        std::filesystem::create_directories(other_.path());
        folder_ = gui_test::InsertFolderAtTop(window_.tree(), dir_.path().wstring());
        otherFolder_ = gui_test::InsertFolderAtTop(window_.tree(), other_.path().wstring());
        EXPECT_TRUE(gui_test::SelectFolder(window_.tree(), folder_));
    }

    HWND panel() const { return window_.panel(); }

    // Finds the list row whose path matches by a linear scan, or returns -1 when the file is not
    // listed.
    int RowOf(const std::string& path) const {
        const std::vector<gui_test::ListRow> rows = gui_test::ListRows(window_.list());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].path == Utf8ToWide(path)) return static_cast<int>(i);
        }
        return -1;
    }

    // Selects the rows of these files as Ctrl+clicks do, and waits until
    // the panel shows them.
    void SelectFiles(const std::vector<std::string>& paths) {
        // The first path is selected alone, then the rest are added one row at a time; paths must
        // not be empty.
        gui_test::SelectOnlyRow(window_.list(), RowOf(paths.front()));
        LVITEMW state = {};
        // stateMask equals state, so only the selected bit changes on the other rows and the focus
        // stays on the first.
        state.state = state.stateMask = LVIS_SELECTED;
        for (std::size_t i = 1; i < paths.size(); ++i) {
            SendMessageW(window_.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(RowOf(paths[i])),
                         reinterpret_cast<LPARAM>(&state));
        }
        WaitForPanel(paths.size());
    }

    // Waits until no job runs and the panel's session holds exactly this many files, then drains
    // the messages still queued. A timeout fails the test but does not stop it.
    void WaitForPanel(std::size_t files) {
        EXPECT_TRUE(PumpUntil(
            [&] {
                const PanelState& state = ThePanel();
                return !state.job && state.session && state.session->size() == files;
            },
            3000));
        PumpPending();
    }

    // Reads the album through the engine, straight from the file, not from the panel.
    std::string AlbumOf(const std::string& path) const {
        TID3v2 tag(path);
        tag.Read();
        return tag.GetAlbum();
    }

    // TVGN_CARET returns the tree's selected item.
    HTREEITEM SelectedFolder() const {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(window_.tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    }

    std::vector<std::size_t> SelectedRows() const { return Shell().files->SelectedRows(); }

    testing_files::TempDir dir_;
    testing_files::TempDir other_;
    gui_test::MessageBoxCatcher boxes_;
    // Declared after the temp folders and the box catcher, so it is destroyed before them.
    gui_test::MainWindow window_{1000, 700, gui_test::Focus::kTaken};
    std::string a_, b_, c_;
    HTREEITEM folder_ = nullptr;
    HTREEITEM otherFolder_ = nullptr;
};

}  // namespace

TEST_P(PendingEdits, AskBeforeTheEditsGo) {
    const PendingCase& c = GetParam();
    SelectFiles({a_, b_});
    // Typing the album while both files are shown leaves an edit waiting for those two files.
    SetControlText(panel(), IDC_V2_ALBUM, L"Typed");
    const std::vector<std::size_t> rowsBefore = SelectedRows();
    // The next question is answered with this case's button.
    boxes_.Answer({c.answer});

    switch (c.trigger) {
        case Trigger::kOtherFile:
            gui_test::SelectOnlyRow(window_.list(), RowOf(c_));
            break;
        case Trigger::kOtherFolder:
            SendMessageW(window_.tree(), TVM_SELECTITEM, TVGN_CARET,
                         reinterpret_cast<LPARAM>(otherFolder_));
            break;
        case Trigger::kClose:
            PostMessageW(window_.get(), WM_CLOSE, 0, 0);
            break;
    }
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.boxes().empty(); }));
    EXPECT_EQ(boxes_.boxes()[0].text, L"Save the changes to the tags of 2 files?");
    // Yes writes (on a worker), and the change goes ahead when it is done.
    PumpUntil([] { return !ThePanel().job; }, 3000);
    PumpPending();

    // Only Yes writes the two edited files; c.mp3 was never edited and keeps its album.
    const bool yes = c.answer == IDYES;
    const bool cancel = c.answer == IDCANCEL;
    EXPECT_EQ(AlbumOf(a_), yes ? "Typed" : "V2 Album");
    EXPECT_EQ(AlbumOf(b_), yes ? "Typed" : "V2 Album");
    EXPECT_EQ(AlbumOf(c_), "V2 Album");
    if (yes) {
        // After Yes the update's own report is the second box.
        ASSERT_GE(boxes_.boxes().size(), 2u);
        EXPECT_EQ(boxes_.boxes()[1].text, L"Updated the tags of 2 files.");
    }
    switch (c.trigger) {
        case Trigger::kOtherFile:
            if (cancel) {
                // The selection is back where it was, the edits still there.
                EXPECT_EQ(SelectedRows(), rowsBefore);
                EXPECT_EQ(ControlText(panel(), IDC_V2_ALBUM), L"Typed");
            } else {
                // On Yes or No the list change goes ahead and the panel shows c.mp3 alone.
                WaitForPanel(1);
                EXPECT_EQ(ThePanel().currentFile, c_);
            }
            break;
        case Trigger::kOtherFolder:
            EXPECT_EQ(SelectedFolder(), cancel ? folder_ : otherFolder_);
            // The panel keeps its files; dropped edits show as the files hold them.
            EXPECT_EQ(ControlText(panel(), IDC_V2_ALBUM), cancel ? L"Typed"
                                                          : yes  ? L"Typed"
                                                                 : L"V2 Album");
            break;
        case Trigger::kClose:
            // Gives the window a short time to go; after Cancel it must still exist.
            PumpUntil([&] { return !IsWindow(window_.get()); }, 300);
            EXPECT_EQ(IsWindow(window_.get()) != FALSE, cancel);
            if (cancel) {
                EXPECT_EQ(ControlText(panel(), IDC_V2_ALBUM), L"Typed");
            }
            break;
    }
    // Answered once: no second question.
    for (std::size_t i = 1; i < boxes_.boxes().size(); ++i) {
        EXPECT_NE(boxes_.boxes()[i].text, boxes_.boxes()[0].text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PendingEdits,
    ::testing::Values(PendingCase{"file_yes", Trigger::kOtherFile, IDYES},
                      PendingCase{"file_no", Trigger::kOtherFile, IDNO},
                      PendingCase{"file_cancel", Trigger::kOtherFile, IDCANCEL},
                      PendingCase{"folder_yes", Trigger::kOtherFolder, IDYES},
                      PendingCase{"folder_no", Trigger::kOtherFolder, IDNO},
                      PendingCase{"folder_cancel", Trigger::kOtherFolder, IDCANCEL},
                      PendingCase{"close_yes", Trigger::kClose, IDYES},
                      PendingCase{"close_no", Trigger::kClose, IDNO},
                      PendingCase{"close_cancel", Trigger::kClose, IDCANCEL}),
    [](const ::testing::TestParamInfo<PendingCase>& param) {
        return std::string(param.param.name);
    });

// With one file, the question names the file instead of giving a count.
TEST_F(PendingEdits, OneFileAsksWithItsName) {
    SelectFiles({a_});
    SetControlText(panel(), IDC_V1_TITLE, L"Typed");
    boxes_.Answer({IDCANCEL});
    gui_test::SelectOnlyRow(window_.list(), RowOf(b_));
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.boxes().empty(); }));
    PumpPending();
    EXPECT_EQ(boxes_.boxes()[0].text, L"Save the changes to the tags of a.mp3?");
    // After Cancel the panel is still on a.mp3 with the edit kept, and only its row is selected.
    EXPECT_EQ(ThePanel().currentFile, a_);
    EXPECT_EQ(ControlText(panel(), IDC_V1_TITLE), L"Typed");
    EXPECT_EQ(SelectedRows().size(), 1u);
    EXPECT_EQ(SelectedRows()[0], static_cast<std::size_t>(RowOf(a_)));
}

using gui_test::PressKeys;

TEST_F(PendingEdits, CtrlASelectsEveryFileAndCtrlSUpdatesThem) {
    // Brings the window to the front so the pressed keys go to it.
    SetForegroundWindow(window_.get());
    // Before any file is selected, the panel cannot be used.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), IDC_UPDATE_TAG)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), IDC_V2_ALBUM)));
    SetFocus(window_.list());
    PumpPending();
    PressKeys({VK_CONTROL, 'A'});
    WaitForPanel(3);
    EXPECT_EQ(SendMessageW(window_.list(), LVM_GETSELECTEDCOUNT, 0, 0), 3);

    SetFocus(GetDlgItem(panel(), IDC_V2_ALBUM));
    SetControlText(panel(), IDC_V2_ALBUM, L"By keyboard");
    // Ctrl+S works while the focus is in a field of the panel, not only in the list.
    PressKeys({VK_CONTROL, 'S'});
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.boxes().empty(); }, 3000));
    PumpUntil([] { return !ThePanel().job; }, 3000);
    EXPECT_EQ(boxes_.boxes()[0].text, L"Updated the tags of 3 files.");
    for (const std::string* file : {&a_, &b_, &c_}) EXPECT_EQ(AlbumOf(*file), "By keyboard");
}

namespace {

// Holds the update's worker before one file until released.
class UpdatePause {
  public:
    // Installs a hook that the update's worker calls before each file; at the file with this index
    // it records that it arrived and blocks until Release.
    explicit UpdatePause(std::size_t before) {
        SetUpdateStepHook([this, before](std::size_t index) {
            if (index != before) return;
            std::unique_lock<std::mutex> lock(mutex_);
            reached_ = true;
            // The predicate makes the wait survive spurious wakeups and a Release that came before
            // the wait.
            changed_.wait(lock, [this] { return released_; });
        });
    }
    // Releases first so the worker can finish, waits for the job to end so the hook, which holds
    // this, is not run after destruction, then removes it.
    ~UpdatePause() {
        Release();
        PumpUntil([] { return !ThePanel().job; }, 3000);
        SetUpdateStepHook(nullptr);
    }
    UpdatePause(const UpdatePause&) = delete;
    UpdatePause& operator=(const UpdatePause&) = delete;

    // Read under the mutex because the worker thread sets it.
    bool reached() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }
    // The flag is set under the lock and the waiter is notified after unlocking.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

}  // namespace

TEST_F(PendingEdits, WhileFilesAreWrittenOtherFilesWaitAndTheWindowClosesWhenAllAre) {
    SelectFiles({a_, b_});
    SetControlText(panel(), IDC_V2_ALBUM, L"Written");
    {
        // The update is held before the file with index 1, so it is still running while the steps
        // below happen.
        UpdatePause pause(1);
        // BM_CLICK presses "Update Tag" as a mouse click would.
        SendMessageW(GetDlgItem(panel(), IDC_UPDATE_TAG), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return pause.reached(); }));
        // Another file chosen meanwhile: no question, shown after the update.
        gui_test::SelectOnlyRow(window_.list(), RowOf(c_));
        PumpPending();
        EXPECT_TRUE(boxes_.boxes().empty());
        // A non-null waiting shows the choice of c.mp3 was kept for later, neither dropped nor
        // asked about.
        EXPECT_NE(ThePanel().waiting, nullptr);
        // Closing meanwhile: the window stays until every file is written.
        PostMessageW(window_.get(), WM_CLOSE, 0, 0);
        PumpPending();
        EXPECT_TRUE(IsWindow(window_.get()));
        pause.Release();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window_.get()); }, 3000));
    }
    // Only the update's report appeared: no question, neither for the other file nor for closing.
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, L"Updated the tags of 2 files.");
    EXPECT_EQ(AlbumOf(a_), "Written");
    EXPECT_EQ(AlbumOf(b_), "Written");
    EXPECT_EQ(AlbumOf(c_), "V2 Album");
}
