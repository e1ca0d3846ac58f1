// The cover of a session of files: what the picture box shows for them
// before and after a pending change, which files an update gives the new
// cover, and that every other picture keeps its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/id3v2_fixtures.h"
#include "model/edit_session.h"
#include "model/tag_files.h"
#include "test_files.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// A GIF header of the given width: an image the engine recognises.
std::string Gif(int width) {
    // "GIF89a" is followed by the screen width as two little-endian bytes, so the width byte is
    // the low byte and the high byte is zero; then come a height of 1 and the ';' trailer. Gif(42)
    // is thus a 42 by 1 image, and a width over 255 would not survive the char cast.
    return "GIF89a"s + static_cast<char>(width) + "\0\x01\0;"s;
}

// Each char becomes one byte, so fixture strings compare directly with the bytes the session and
// engine hand back.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string Apic(int type, const std::string& image) {
    // The APIC body is an encoding byte of 0, "image/gif" ended by a zero, the picture type byte
    // (3 front cover, 4 back cover in ID3v2), an empty description ended by a zero, then the
    // image.
    return Frame("APIC", "\0image/gif\0"s + static_cast<char>(type) + "\0"s + image);
}

// A v2.4 file holding the given picture frames and a title.
std::string SongWith(const std::string& pictures) {
    // The title frame comes before the pictures, so an empty pictures string still gives a file
    // with an ID3v2 tag, unlike the "-" entry of Files, which writes bare audio.
    return Tag(4, 0, Frame("TIT2", Text("Title")) + pictures, 256) + Audio() + Id3v1Block();
}

// The two front covers, and likewise the two back covers, differ only in their GIF width, so files
// can hold the same picture type with different bytes, and the width read back tells which picture
// is shown.
const std::string kFront1 = Apic(3, Gif(1));
const std::string kFront2 = Apic(3, Gif(2));
const std::string kBack = Apic(4, Gif(9));
const std::string kOtherBack = Apic(4, Gif(8));
// A compressed picture frame: listed, never readable.
const std::string kCompressed = Frame("APIC", "\0\0\0\x10zz"s, 4, 0, 0x08);

// Writes one temporary file per entry, named f0.mp3, f1.mp3 and so on in the order given, and
// keeps the directory alive as long as the paths are used.
struct Files {
    TempDir dir;
    std::vector<std::string> paths;

    explicit Files(const std::vector<std::string>& pictures) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // "-" gives audio with no ID3v2 tag; any other string, the empty one included, gives a
            // tagged song holding those picture frames.
            const std::string song = pictures[i] == "-" ? Audio() : SongWith(pictures[i]);
            paths.push_back(dir.Write("f" + std::to_string(i) + ".mp3", song));
        }
    }

    // A session of the files, the first file's pictures loaded as the panel
    // loads them.
    EditSession Session() const {
        // Every file's tags are read into the session first; only the first file is then read
        // again in full for its pictures, so paths must not be empty.
        std::vector<FileTags> tags;
        for (const std::string& path : paths) tags.push_back(ReadFileTags(path));
        EditSession session(std::move(tags));
        // The pictures come from a second read of the first file; if that file changed after
        // ReadFileTags, the look is kDifferent, as the test further down shows.
        TID3v2 first(paths.front());
        first.Read();
        session.LoadPictures(first);
        return session;
    }
};

// The one cover call a case makes before asking what is shown.
enum class Pending { kKeep, kSet, kRemove };

// One set of files, a pending change, and what ShownCover and CanRemoveCover should then report.
struct LookCase {
    const char* name;
    std::vector<std::string> pictures;  // per file; "-" for a file without an ID3v2 tag
    Pending pending;
    CoverLook look;
    // Also 0 where the shown picture is unreadable and so carries no bytes.
    int shownWidth;  // of the GIF shown for kPicture
    // The expected result of CanRemoveCover.
    bool canRemove;
};

class SessionCoverLook : public ::testing::TestWithParam<LookCase> {};

}  // namespace

// The session is built from the files and given the pending change; then the look, the shown entry
// and whether the cover can be removed are checked against the case.
TEST_P(SessionCoverLook, ShowsTheCommonPictureNoneOrDifferent) {
    const LookCase& c = GetParam();
    const Files files(c.pictures);
    EditSession session = files.Session();
    // Width 42 matches no fixture, so a shown width of 42 can only be the pending cover.
    if (c.pending == Pending::kSet) session.SetCover(Bytes(Gif(42)));
    if (c.pending == Pending::kRemove) session.RemoveCover();

    const EditSession::CoverShown shown = session.ShownCover();
    EXPECT_EQ(shown.look, c.look);
    if (c.look == CoverLook::kPicture) {
        ASSERT_NE(shown.entry, nullptr);
        // An unreadable picture is shown without bytes (width 0 here).
        EXPECT_EQ(shown.entry->bytes != nullptr, c.shownWidth != 0);
        EXPECT_EQ(shown.entry->picture.image.width, static_cast<std::uint32_t>(c.shownWidth));
        // Only a pending Set shows an entry marked new; after kRemove the shown picture is one the
        // files already hold.
        EXPECT_EQ(shown.entry->isNew, c.pending == Pending::kSet);
    }
    EXPECT_EQ(session.CanRemoveCover(), c.canRemove);
}

// In these cases CanRemoveCover is true only where at least one file holds a readable front cover
// or a new one is pending, and no removal is pending: a lone back cover or unreadable pictures
// give false, and so does RemoveCover even when a back cover stays shown. SomeFilesHaveNone is
// kDifferent because files without a cover differ from one with it, while a pending cover is shown
// for all three files of ANewCoverForDifferentFiles, the untagged one included. The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionCoverLook,
    ::testing::Values(
        LookCase{"OneFileItsFrontCover",
                 {kBack + kFront1},
                 Pending::kKeep,
                 CoverLook::kPicture,
                 1,
                 true},
        LookCase{"OneFileOnlyABackCover", {kBack}, Pending::kKeep, CoverLook::kPicture, 9, false},
        LookCase{"OneFileWithoutPictures", {""}, Pending::kKeep, CoverLook::kNone, 0, false},
        LookCase{"OneFileWithoutATag", {"-"}, Pending::kKeep, CoverLook::kNone, 0, false},
        LookCase{"SameBytesInEveryFile",
                 {kFront1, kBack + kFront1, kFront1},
                 Pending::kKeep,
                 CoverLook::kPicture,
                 1,
                 true},
        LookCase{"OneFileDiffers",
                 {kFront1, kFront2, kFront1},
                 Pending::kKeep,
                 CoverLook::kDifferent,
                 0,
                 true},
        LookCase{"SomeFilesHaveNone",
                 {kFront1, "", "-"},
                 Pending::kKeep,
                 CoverLook::kDifferent,
                 0,
                 true},
        LookCase{"NoFileHasAny", {"", "-", ""}, Pending::kKeep, CoverLook::kNone, 0, false},
        LookCase{"UnreadablePicturesAlike",
                 {kCompressed, kCompressed},
                 Pending::kKeep,
                 CoverLook::kPicture,
                 0,
                 false},
        LookCase{"ANewCoverForDifferentFiles",
                 {kFront1, kFront2, "-"},
                 Pending::kSet,
                 CoverLook::kPicture,
                 42,
                 true},
        LookCase{"RemovedLeavesTheCommonBackCover",
                 {kFront1 + kBack, kBack + kFront2},
                 Pending::kRemove,
                 CoverLook::kPicture,
                 9,
                 false},
        LookCase{"RemovedLeavesDifferentBackCovers",
                 {kFront1 + kBack, kFront1 + kOtherBack},
                 Pending::kRemove,
                 CoverLook::kDifferent,
                 0,
                 false},
        LookCase{"RemovedLeavesNothing",
                 {kFront1, kFront2},
                 Pending::kRemove,
                 CoverLook::kNone,
                 0,
                 false}),
    [](const ::testing::TestParamInfo<LookCase>& param) { return std::string(param.param.name); });

TEST(SessionCover, AFirstFileChangedSinceItWasReadShowsDifferentCovers) {
    Files files({kFront1, kFront1});
    std::vector<FileTags> tags;
    for (const std::string& path : files.paths) tags.push_back(ReadFileTags(path));
    EditSession session(std::move(tags));
    // Rewriting f0.mp3 after its tags were read but before LoadPictures leaves the read tags
    // holding kFront1 for both files while the loaded tag holds kFront2; with that mismatch the
    // look is kDifferent.
    files.dir.Write("f0.mp3", SongWith(kFront2));
    TID3v2 first(files.paths.front());
    first.Read();
    session.LoadPictures(first);
    EXPECT_EQ(session.ShownCover().look, CoverLook::kDifferent);
}

TEST(SessionCover, APendingCoverIsAnEditAndGoesOnlyToTheID3v2Tags) {
    Files files({kFront1, "-"});
    EditSession session = files.Session();
    // The panel's current texts, passed back unchanged, so no field edit arises and the only
    // change can come from the cover.
    const FieldTexts texts = [&] {
        FieldTexts shown;
        for (std::size_t i = 0; i < kPanelFieldCount; ++i) shown[i] = session.Shown(i).text;
        return shown;
    }();
    // With no pending cover, these texts and mixed tag boxes are no change; SetCover alone makes
    // HasChanges true.
    EXPECT_FALSE(session.HasChanges(texts, BoxState::kMixed, BoxState::kMixed));
    session.SetCover(Bytes(Gif(42)));
    EXPECT_TRUE(session.HasChanges(texts, BoxState::kMixed, BoxState::kMixed));

    const SessionEdits edits = session.EditsFrom(texts, BoxState::kMixed, BoxState::kMixed);
    // The first file has an ID3v2 tag, so the edits give it the new cover, whose size is that of
    // Gif(42), 11 bytes.
    const FileTags withTag = ApplyEdits(session.files()[0], edits);
    EXPECT_TRUE(withTag.cover.shown.present);
    EXPECT_EQ(withTag.cover.shown.byteSize, Gif(42).size());
    // A file that keeps having no ID3v2 tag gets no cover; one given a new
    // tag gets it.
    EXPECT_FALSE(ApplyEdits(session.files()[1], edits).cover.shown.present);
    // The same texts with the last box state kChecked instead of kMixed make the edits reach the
    // file without a tag.
    const SessionEdits adding = session.EditsFrom(texts, BoxState::kMixed, BoxState::kChecked);
    EXPECT_TRUE(ApplyEdits(session.files()[1], adding).cover.shown.present);
}

TEST(SessionCover, TheRefusedImageLeavesTheCoverAsItWas) {
    Files files({kFront1});
    EditSession session = files.Session();
    // The text is no image, so SetCover throws; the pending change stays Keep and the box still
    // shows kFront1, width 1.
    EXPECT_THROW(session.SetCover(Bytes("not an image at all")), TID3Exception);
    EXPECT_EQ(session.CoverChange(), TagPictures::Change::Keep);
    EXPECT_EQ(session.ShownCover().entry->picture.image.width, 1u);
}

// An update of several files: the new cover goes to each, every other
// picture and frame keeps its bytes; a file no change reaches is not
// written at all.
TEST(WriteFileEdits, ANewCoverGoesToEachFileAndKeepsTheirOtherPictures) {
    // The first file holds a back cover, a front cover and an unreadable compressed picture; the
    // second has a tag with a title and no picture.
    Files files({kBack + kFront1 + kCompressed, ""});
    EditSession session = files.Session();
    session.SetCover(Bytes(Gif(42)));
    FieldTexts texts;
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) texts[i] = session.Shown(i).text;
    // Both tag boxes checked and no field text changed, so the cover is the only difference.
    const SessionEdits edits = session.EditsFrom(texts, BoxState::kChecked, BoxState::kChecked);

    for (const std::string& path : files.paths) {
        const FileOutcome outcome = WriteFileEdits(path, edits);
        EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
        // Both files take the new cover, so both ID3v2 tags are written, the second one's because
        // it had no picture.
        EXPECT_TRUE(outcome.v2Changed);
    }
    TID3v2 first(files.paths[0]);
    first.Read();
    const std::vector<TID3v2Picture> pictures = first.GetPictures();
    // The new cover replaces the front cover instead of being added, so the count stays 3 and the
    // order back, front, compressed holds.
    ASSERT_EQ(pictures.size(), 3u);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(first.GetPictureData(0, bytes));
    EXPECT_EQ(bytes, Bytes(Gif(9)));  // the back cover as it was
    ASSERT_TRUE(first.GetPictureData(1, bytes));
    EXPECT_EQ(bytes, Bytes(Gif(42)));  // the new front cover in the old one's place
    EXPECT_FALSE(pictures[2].readable);
    const std::string file = TempDir::ReadFile(files.paths[0]);
    // Finding the whole frames, headers included, in the raw file shows the back cover and the
    // compressed frame were copied byte for byte.
    EXPECT_NE(file.find(kBack), std::string::npos);
    EXPECT_NE(file.find(kCompressed), std::string::npos);

    TID3v2 second(files.paths[1]);
    second.Read();
    // The second file's only picture is the new cover.
    ASSERT_TRUE(second.GetPictureData(0, bytes));
    EXPECT_EQ(bytes, Bytes(Gif(42)));
}

TEST(WriteFileEdits, KeepingTheCoverWritesNoFileAndRemovingItKeepsTheBackCover) {
    const Files files({kFront1 + kBack, kFront2});
    const std::string untouched = TempDir::ReadFile(files.paths[0]);
    EditSession session = files.Session();
    FieldTexts texts;
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) texts[i] = session.Shown(i).text;
    // Unchanged texts and no pending cover: writing them reports no ID3v2 change and leaves the
    // first file's bytes as they were.
    const SessionEdits keep = session.EditsFrom(texts, BoxState::kChecked, BoxState::kChecked);
    EXPECT_FALSE(WriteFileEdits(files.paths[0], keep).v2Changed);
    EXPECT_EQ(TempDir::ReadFile(files.paths[0]), untouched);

    // After RemoveCover the first file keeps its back cover and the second loses its only picture
    // but keeps its title, so both are written.
    session.RemoveCover();
    const SessionEdits remove = session.EditsFrom(texts, BoxState::kChecked, BoxState::kChecked);
    for (const std::string& path : files.paths) EXPECT_TRUE(WriteFileEdits(path, remove).v2Changed);
    TID3v2 first(files.paths[0]);
    first.Read();
    ASSERT_EQ(first.GetPictures().size(), 1u);
    EXPECT_EQ(first.GetPictures()[0].type, kBackCover);
    TID3v2 second(files.paths[1]);
    second.Read();
    EXPECT_TRUE(second.GetPictures().empty());
    EXPECT_EQ(second.GetTitle(), "Title");
}

struct TextCase {
    std::size_t bytes;
    const char* text;
};

class PictureSizeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PictureSizeTexts, BytesThenKilobytesThenMegabytes) {
    EXPECT_EQ(PictureSizeText(GetParam().bytes), GetParam().text);
}

// The unit goes up at 1024 and shows one decimal: 1023 stays in bytes, 1024 is 1.0 KB, 49357 /
// 1024 ≈ 48.20 KB, and 5 × 1048576 + 104858 = 5347738 bytes gives 5347738 / 1048576 ≈ 5.10 MB; a
// single byte takes the singular.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureSizeTexts,
                         ::testing::Values(TextCase{1, "1 byte"}, TextCase{1023, "1023 bytes"},
                                           TextCase{1024, "1.0 KB"}, TextCase{49357, "48.2 KB"},
                                           TextCase{5 * 1024 * 1024 + 104858, "5.1 MB"}));

// The details line holds the size in pixels, the type's name and the file size; a width and height
// of 0 drop the pixel part. The placeholder puts the MIME type and the size on two lines.
TEST(CoverTexts, DetailsAndPlaceholderSayWhatThePictureIs) {
    TID3v2Picture front;
    front.readable = true;
    front.type = kFrontCover;
    front.mimeType = "image/jpeg";
    front.byteSize = 49357;
    EXPECT_EQ(CoverDetailsText(front, 600, 500), "600 \xC3\x97 500 pixels, Front cover, 48.2 KB");
    EXPECT_EQ(CoverDetailsText(front, 0, 0), "Front cover, 48.2 KB");
    EXPECT_EQ(CoverPlaceholderText(front), "image/jpeg\n48.2 KB");

    TID3v2Picture unreadable;
    // A picture that is not readable is named by that fact instead of its type, its problem
    // appears in brackets in the placeholder, and 300 stays in bytes.
    unreadable.problem = "encrypted";
    unreadable.byteSize = 300;
    EXPECT_EQ(CoverDetailsText(unreadable, 0, 0), "Unreadable picture, 300 bytes");
    EXPECT_EQ(CoverPlaceholderText(unreadable), "Unreadable picture (encrypted)\n300 bytes");
}
