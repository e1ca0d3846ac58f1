// Several files in the panel: what it shows for them, and what "Update
// Tag" writes to each, read back with the engine.
#include <condition_variable>
#include <mutex>

#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "panel/panel_jobs.h"
#include "panel/panel_state.h"
#include "panel/progress_window.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

std::string Picture(char fill) {
    return std::string("\0image/png\0\x03\0", 13) + std::string(700, fill);
}

V1Fields V1Of(const std::string& title) {
    V1Fields fields;
    fields.title = title;
    fields.album = "Album";
    fields.year = "2001";
    fields.genre = 17;  // Rock
    return fields;
}

// Three files: the same album and artist, their own titles, comments,
// genres and pictures; the third has no ID3v1 block and a v2.4 tag.
struct ThreeFiles {
    std::string one, two, three;
};

ThreeFiles MakeThree(testing_files::TempDir& dir) {
    ThreeFiles files;
    files.one = dir.Write(
        "one.mp3",
        Id3v2Tag(3,
                 {Frame(3, "TIT2", Latin1Text("One")), Frame(3, "TALB", Latin1Text("Album")),
                  Frame(3, "TPE1", Latin1Text("Band")),
                  Frame(3, "COMM", Latin1Comment("eng", "", "Comment one")),
                  Frame(3, "TCON", Latin1Text("Rock")), Frame(3, "APIC", Picture('\x11')),
                  Frame(3, "TXXX", Latin1Text(std::string("mood\0calm", 9)))},
                 256) +
            AudioBytes() + Id3v1Block(V1Of("One")));
    files.two = dir.Write(
        "two.mp3",
        Id3v2Tag(3,
                 {Frame(3, "TIT2", Utf16Text("Tw\xC3\xB6")), Frame(3, "TALB", Latin1Text("Album")),
                  Frame(3, "TPE1", Latin1Text("Band")),
                  Frame(3, "COMM", Latin1Comment("eng", "", "Comment two")),
                  Frame(3, "TCON", Latin1Text("Jazz")), Frame(3, "APIC", Picture('\x22')),
                  Frame(3, "PRIV", std::string("owner\0\x01\x02", 8))},
                 256) +
            AudioBytes() + Id3v1Block(V1Of("Two")));
    files.three = dir.Write(
        "three.mp3",
        Id3v2Tag(4,
                 {Frame(4, "TIT2", Utf8Text("Three")), Frame(4, "TALB", Latin1Text("Album")),
                  Frame(4, "TPE1", Latin1Text("Band")),
                  Frame(4, "COMM", Latin1Comment("eng", "", "Comment three"))},
                 256) +
            AudioBytes());
    return files;
}

class SeveralFiles : public PanelTest {
  protected:
    void SetUp() override {
        files_ = MakeThree(dir);
        all_ = {files_.one, files_.two, files_.three};
        host.ShowSeveral(all_);
        ASSERT_TRUE(NewBoxes().empty());
    }

    // Presses "Update Tag", waits until every file was written and read
    // again, and returns the message boxes shown meanwhile.
    std::vector<CaughtBox> UpdateAll() {
        NewBoxes();
        host.Click(IDC_UPDATE_TAG);
        EXPECT_TRUE(host.WaitForWork());
        PumpPending();
        return NewBoxes();
    }

    // "(different values)": the cue text of an edit, or the grey text of a
    // control that has none (the multi-line comment).
    bool ShowsDifferent(int id) const {
        if (host.Cue(id) == L"(different values)") return host.Text(id).empty();
        return host.Text(id) == L"(different values)";
    }

    // The same for a genre list: its cue text with nothing selected, or,
    // where the list has no cue text (Wine), an entry that says so.
    bool GenreShowsDifferent(int id) const {
        wchar_t cue[64] = {};
        if (SendMessageW(host.control(id), CB_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64) ==
            1) {
            return std::wstring(cue) == L"(different values)" && host.Genre(id).empty();
        }
        return host.Genre(id) == L"(different values)";
    }

    ThreeFiles files_;
    std::vector<std::string> all_;
};

// Every frame of `before` is in `after` with the same bytes, but `changed`.
void ExpectFramesKept(const std::string& file, const TFrameMap& before,
                      const std::string& changed) {
    TID3v2 after(file);
    after.Read();
    std::size_t kept = 0;
    for (const auto& [id, frame] : before) {
        if (id == changed) continue;
        const auto found = after.Frames().find(id);
        ASSERT_NE(found, after.Frames().end()) << file << " " << id;
        EXPECT_EQ(found->second.data, frame.data) << file << " " << id;
        ++kept;
    }
    EXPECT_EQ(after.Frames().size(), kept + (changed.empty() ? 0 : 1)) << file;
}

TFrameMap FramesOf(const std::string& file) {
    TID3v2 tag(file);
    tag.Read();
    return tag.Frames();
}

}  // namespace

TEST_F(SeveralFiles, ShowCommonValuesDifferentValuesAndThreeStateBoxes) {
    EXPECT_EQ(host.StatusText(), L"3 files selected");
    // Some files have an ID3v1 tag, all have an ID3v2 tag.
    EXPECT_EQ(host.CheckState(IDC_V1_TAG), BST_INDETERMINATE);
    EXPECT_EQ(host.CheckState(IDC_V2_TAG), BST_CHECKED);
    for (const int id : {IDC_V1_TAG, IDC_V2_TAG}) {
        EXPECT_EQ(GetWindowLongPtrW(host.control(id), GWL_STYLE) & BS_TYPEMASK, BS_3STATE);
    }
    // Common texts, of the files that have the tag.
    EXPECT_EQ(host.Text(IDC_V1_ALBUM), L"Album");
    EXPECT_EQ(host.Text(IDC_V1_YEAR), L"2001");
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L"Rock");
    EXPECT_EQ(host.Text(IDC_V2_ALBUM), L"Album");
    EXPECT_EQ(host.Text(IDC_V2_ARTIST), L"Band");
    EXPECT_EQ(host.Text(IDC_V2_URL), L"");
    EXPECT_EQ(host.Cue(IDC_V2_URL), L"");
    // Different values.
    for (const int id : {IDC_V1_TITLE, IDC_V2_TITLE, IDC_V2_COMMENT}) {
        EXPECT_TRUE(ShowsDifferent(id)) << id;
    }
    EXPECT_TRUE(GenreShowsDifferent(IDC_V2_GENRE));
    // Both halves and "Update Tag" can be used.
    for (const int id : {IDC_V1_TITLE, IDC_V2_COMMENT, IDC_V2_GENRE, IDC_UPDATE_TAG, IDC_COPY_TO_V2,
                         IDC_COPY_FROM_V2}) {
        EXPECT_TRUE(host.Enabled(id)) << id;
    }

    // One file again: two-state boxes, no cue texts.
    ShowQuietly(files_.one);
    EXPECT_EQ(GetWindowLongPtrW(host.control(IDC_V1_TAG), GWL_STYLE) & BS_TYPEMASK,
              BS_AUTOCHECKBOX);
    EXPECT_EQ(host.Cue(IDC_V2_TITLE), L"");
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), L"Comment one");
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Rock");
    EXPECT_EQ(FindGenreEntry(host.control(IDC_V2_GENRE), L"(different values)"), CB_ERR);
}

TEST_F(SeveralFiles, OneFieldIsWrittenAndEveryOtherFieldPictureAndFrameKeepsItsBytes) {
    std::vector<std::string> before;
    std::vector<TFrameMap> frames;
    for (const std::string& file : all_) {
        before.push_back(Read(file));
        frames.push_back(FramesOf(file));
    }
    host.SetText(IDC_V2_ALBUM, L"New Album");
    const std::vector<CaughtBox> shown = UpdateAll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"OK");
    EXPECT_EQ(shown[0].text, L"Updated the tags of 3 files.");

    for (std::size_t i = 0; i < all_.size(); ++i) {
        SCOPED_TRACE(all_[i]);
        TID3v2 v2(all_[i]);
        v2.Read();
        EXPECT_EQ(v2.GetAlbum(), "New Album");
        ExpectFramesKept(all_[i], frames[i], "TALB");
        // In place: the audio and the ID3v1 block where they were.
        const std::string now = Read(all_[i]);
        ASSERT_EQ(now.size(), before[i].size());
        EXPECT_EQ(now.substr(now.size() - 128 - AudioBytes().size()),
                  before[i].substr(before[i].size() - 128 - AudioBytes().size()));
    }
    // The panel shows what the files hold now.
    EXPECT_EQ(host.Text(IDC_V2_ALBUM), L"New Album");
    EXPECT_TRUE(ShowsDifferent(IDC_V2_TITLE));
}

TEST_F(SeveralFiles, FieldsLeftAtDifferentValuesAreNotWritten) {
    const std::vector<std::string> before = {Read(files_.one), Read(files_.two),
                                             Read(files_.three)};
    // Typed into and emptied again: still "(different values)".
    SetFocus(host.control(IDC_V2_COMMENT));
    host.SetText(IDC_V2_COMMENT, L"x");
    host.SetText(IDC_V2_COMMENT, L"");
    SetFocus(host.control(IDC_V2_TITLE));
    EXPECT_TRUE(ShowsDifferent(IDC_V2_COMMENT));
    const std::vector<CaughtBox> shown = UpdateAll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Updated the tags of 3 files.");
    EXPECT_EQ(Read(files_.one), before[0]);
    EXPECT_EQ(Read(files_.two), before[1]);
    EXPECT_EQ(Read(files_.three), before[2]);
}

struct BoxCase {
    const char* name;
    int clicks;                    // on "ID3v1 Tag", which shows "some files have it"
    LRESULT state;                 // the box after the clicks
    std::vector<int> answers;      // to the confirmation
    std::vector<bool> hasV1After;  // one, two, three
    const wchar_t* confirmation;   // null: none asked
};

class SeveralFilesBoxes : public SeveralFiles, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SeveralFilesBoxes, AddRemoveOrLeaveTheTagOfEachFile) {
    const BoxCase& c = GetParam();
    const std::string threeBefore = Read(files_.three);
    const std::string oneBefore = Read(files_.one);
    for (int click = 0; click < c.clicks; ++click) host.Click(IDC_V1_TAG);
    EXPECT_EQ(host.CheckState(IDC_V1_TAG), c.state);
    EXPECT_EQ(host.Enabled(IDC_V1_TITLE), c.state != BST_UNCHECKED);
    boxes.Answer(c.answers);
    const std::vector<CaughtBox> shown = UpdateAll();
    ASSERT_FALSE(shown.empty());
    if (c.confirmation) {
        EXPECT_EQ(shown[0].text, c.confirmation);
        EXPECT_EQ(shown[0].caption, L"Update Tag");
    }
    const bool confirmedNo = !c.answers.empty() && c.answers[0] == IDNO;
    // Declined: nothing written, and no message that says otherwise.
    EXPECT_EQ(shown.size(), confirmedNo ? 1u : (c.confirmation ? 2u : 1u));
    if (!confirmedNo) {
        EXPECT_EQ(shown.back().text, L"Updated the tags of 3 files.");
    }
    const std::string* paths[] = {&files_.one, &files_.two, &files_.three};
    for (std::size_t i = 0; i < 3; ++i) {
        TID3v1 v1(*paths[i]);
        v1.Read();
        EXPECT_EQ(v1.HasTag(), c.hasV1After[i]) << i;
    }
    if (c.hasV1After[2]) {
        TID3v1 v1(files_.three);
        v1.Read();
        // A new block holds what the panel showed: the album the others
        // share, no title (theirs differ).
        EXPECT_EQ(v1.title, "");
        EXPECT_EQ(v1.album, "Album");
    } else {
        EXPECT_EQ(Read(files_.three), threeBefore);
    }
    if (c.hasV1After[0]) {
        EXPECT_EQ(Read(files_.one), oneBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SeveralFilesBoxes,
    ::testing::Values(
        BoxCase{"checked_adds", 1, BST_CHECKED, {}, {true, true, true}, nullptr},
        BoxCase{"cleared_removes",
                2,
                BST_UNCHECKED,
                {IDYES},
                {false, false, false},
                L"Remove the ID3v1 tag from 2 files?"},
        BoxCase{"cleared_but_not_confirmed",
                2,
                BST_UNCHECKED,
                {IDNO},
                {true, true, false},
                L"Remove the ID3v1 tag from 2 files?"},
        BoxCase{"indeterminate_leaves", 3, BST_INDETERMINATE, {}, {true, true, false}, nullptr}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

TEST_F(SeveralFiles, CopyToID3v2CopiesEachFilesOwnValues) {
    host.Click(IDC_COPY_TO_V2);
    EXPECT_EQ(host.CheckState(IDC_V2_TAG), BST_CHECKED);
    EXPECT_TRUE(ShowsDifferent(IDC_V2_TITLE));
    // Each file's own ID3v1 year; the third has none and keeps what it has.
    EXPECT_TRUE(ShowsDifferent(IDC_V2_YEAR));
    const std::vector<CaughtBox> shown = UpdateAll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Updated the tags of 3 files.");
    const struct {
        const std::string* file;
        const char* title;
        const char* year;
    } expected[] = {
        {&files_.one, "One", "2001"}, {&files_.two, "Two", "2001"}, {&files_.three, "Three", ""}};
    for (const auto& e : expected) {
        TID3v2 v2(*e.file);
        v2.Read();
        EXPECT_EQ(v2.GetTitle(), e.title) << *e.file;
        EXPECT_EQ(v2.GetYear(), e.year) << *e.file;
        EXPECT_EQ(v2.GetArtist(), "Band") << *e.file;  // an empty ID3v1 artist adds nothing
    }
}

TEST_F(PanelTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreUpdated) {
    std::vector<std::string> files;
    for (const char* name : {"a.mp3", "b.mp3", "locked.mp3", "d.mp3", "e.mp3"}) {
        files.push_back(Write(name, SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    }
    host.ShowSeveral(files);
    host.SetText(IDC_V2_ALBUM, L"Shared");
    const std::string lockedBefore = Read(files[2]);
    // Another program holds the file open for reading only.
    HANDLE reader = CreateFileW(Utf8ToWide(files[2]).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    NewBoxes();
    host.Click(IDC_UPDATE_TAG);
    EXPECT_TRUE(host.WaitForWork());
    PumpPending();
    CloseHandle(reader);
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Update Tag");
    // Its ID3v1 half had nothing to write; the ID3v2 half failed.
    EXPECT_EQ(
        shown[0].text.rfind(L"Updated the tags of 4 of 5 files.\n\nThis file was not updated:\n"
                            L"locked.mp3: the ID3v2 tag was not written: Can't ",
                            0),
        0u)
        << WideToUtf8(shown[0].text);
    EXPECT_EQ(shown[0].text.find(L"a.mp3"), std::wstring::npos);
    for (std::size_t i = 0; i < files.size(); ++i) {
        TID3v2 v2(files[i]);
        v2.Read();
        EXPECT_EQ(v2.GetAlbum(), i == 2 ? "V2 Album" : "Shared") << files[i];
    }
    EXPECT_EQ(Read(files[2]), lockedBefore);
}

TEST_F(PanelTest, CancelStopsBeforeAnyFurtherFile) {
    // The first two files are written; every writer then waits before its
    // next file until "Cancel" was pressed; the rest stay as they were.
    const std::size_t written = 2 + kUpdateWriters;
    const std::size_t total = written + 3;
    std::vector<std::string> files;
    std::vector<std::string> before;
    for (std::size_t i = 0; i < total; ++i) {
        files.push_back(Write("song" + std::to_string(i) + ".mp3",
                              SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
        before.push_back(Read(files.back()));
    }
    host.ShowSeveral(files);
    host.SetText(IDC_V2_ALBUM, L"Changed");

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t waiting = 0;
    bool release = false;
    SetUpdateStepHook([&](std::size_t index) {
        if (index < 2) return;
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.wait(lock, [&] { return release; });
    });
    NewBoxes();
    host.Click(IDC_UPDATE_TAG);
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting == kUpdateWriters;
    }));
    // The window keeps answering; its progress window is there to cancel.
    PanelJob* job = ThePanel().job.get();
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->progress, nullptr);
    const HWND progress = job->progress->window();
    EXPECT_TRUE(IsWindowVisible(progress));
    EXPECT_FALSE(host.Enabled(IDC_UPDATE_TAG));
    SendMessageW(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    EXPECT_TRUE(host.WaitForWork());
    PumpPending();
    SetUpdateStepHook(nullptr);
    EXPECT_FALSE(IsWindow(progress));

    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Updated the tags of " + std::to_wstring(written) + L" of " +
                                 std::to_wstring(total) +
                                 L" files. Cancelled: 3 files were left as they were.");
    for (std::size_t i = 0; i < files.size(); ++i) {
        TID3v2 v2(files[i]);
        v2.Read();
        EXPECT_EQ(v2.GetAlbum(), i < written ? "Changed" : "V2 Album") << i;
        if (i >= written) {
            EXPECT_EQ(Read(files[i]), before[i]);
        }
    }
}
