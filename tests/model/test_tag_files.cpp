// Writing the edits of a session to real files: one field changes, every
// other frame keeps its bytes, a failure stays in its file.
#include <gtest/gtest.h>

#include <string>

#include "engine/id3v2_fixtures.h"
#include "model/tag_files.h"
#include "test_files.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// Maps a tag and field to its slot; SessionEdits::fields and FileTags::values are both indexed
// this way.
std::size_t I(TagKind tag, ::Field field) {
    return PanelFieldIndex(tag, field);
}

// An ID3v2.3 tag with fields the panel shows and frames it does not (a
// picture, a user text), room to spare, the audio and an ID3v1 block.
std::string SongWith(const std::string& title) {
    // A type 3 picture of 2000 filler bytes; the tests only compare its bytes, so it need not be a
    // real PNG.
    const std::string picture = "\0image/png\0\x03\0"s + std::string(2000, '\x89');
    return Tag(3, 0,
               Frame("TIT2", Text(title), 3) + Frame("TALB", Text("Old Album"), 3) +
                   Frame("APIC", picture, 3) + Frame("TXXX", Text("mood\0calm"s), 3) +
                   Frame("COMM", "\0eng\0A comment"s, 3),
               512) +
           Audio() + Id3v1Block();
}

// Only the ID3v2 album slot is set; every other field has no edit.
SessionEdits AlbumSetTo(const std::string& album) {
    SessionEdits edits;
    edits.fields[I(TagKind::V2, ::Field::Album)] = FieldEdit{FieldAction::kSet, album};
    return edits;
}

}  // namespace

TEST(WriteFileEdits, ChangesTheOneFieldAndKeepsEveryOtherFrameByteForByte) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", SongWith("Own Title"));
    // Read before writing, so each frame's header and data can be compared afterwards.
    TID3v2 before(file);
    before.Read();

    const FileOutcome outcome = WriteFileEdits(file, AlbumSetTo("New Album"));
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_TRUE(outcome.v2Changed);
    EXPECT_FALSE(outcome.v1Changed);

    TID3v2 after(file);
    after.Read();
    EXPECT_EQ(after.GetAlbum(), "New Album");
    EXPECT_EQ(after.GetTitle(), "Own Title");
    // Every frame but the album keeps its data and its 10-byte v2.3 header, size and flags
    // included.
    for (const auto& [id, frame] : before.Frames()) {
        if (id == "TALB") continue;
        const auto found = after.Frames().find(id);
        ASSERT_NE(found, after.Frames().end()) << id;
        EXPECT_EQ(found->second.data, frame.data) << id;
        EXPECT_EQ(std::string(found->second.header, found->second.header + 10),
                  std::string(frame.header, frame.header + 10))
            << id;
    }
    // Written in place: the audio and the ID3v1 block where they were.
    const std::string bytes = TempDir::ReadFile(file);
    // The file keeps its length, so the tag took no more room than it had and the audio did not
    // move.
    EXPECT_EQ(bytes.size(), SongWith("Own Title").size());
    // An ID3v1 block is the last 128 bytes of a file.
    EXPECT_EQ(bytes.substr(bytes.size() - 128), Id3v1Block());
}

TEST(WriteFileEdits, NothingToChangeWritesNothing) {
    TempDir dir;
    const std::string original = SongWith("Title");
    const std::string file = dir.Write("a.mp3", original);
    // Setting the album to the value it already holds is no change: neither half is written and
    // the bytes stay as they were.
    const FileOutcome outcome = WriteFileEdits(file, AlbumSetTo("Old Album"));
    EXPECT_TRUE(outcome.failure.empty());
    EXPECT_FALSE(outcome.v1Changed);
    EXPECT_FALSE(outcome.v2Changed);
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

TEST(WriteFileEdits, TagBoxesAddAndRemoveTags) {
    TempDir dir;
    const std::string bare = dir.Write("bare.mp3", Audio());
    SessionEdits add;
    add.v1 = TagAction::kAdd;
    add.v2 = TagAction::kAdd;
    add.fields[I(TagKind::V1, ::Field::Artist)] = FieldEdit{FieldAction::kSet, "Artist"};
    add.fields[I(TagKind::V2, ::Field::Artist)] = FieldEdit{FieldAction::kSet, "Artist"};
    // Both tags are added to bare audio with an artist in each, then read back through
    // ReadFileTags.
    FileOutcome outcome = WriteFileEdits(bare, add);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    FileTags now = ReadFileTags(bare);
    EXPECT_TRUE(now.hasV1 && now.hasV2);
    EXPECT_EQ(now.values[I(TagKind::V1, ::Field::Artist)], "Artist");
    EXPECT_EQ(now.values[I(TagKind::V2, ::Field::Artist)], "Artist");

    SessionEdits remove;
    remove.v1 = TagAction::kRemove;
    remove.v2 = TagAction::kRemove;
    // Removing both tags gives back exactly the bare audio bytes, so nothing of either tag is
    // left.
    outcome = WriteFileEdits(bare, remove);
    EXPECT_TRUE(outcome.v1Changed && outcome.v2Changed);
    EXPECT_EQ(TempDir::ReadFile(bare), Audio());
}

TEST(WriteFileEdits, AFailureIsTheEnginesMessageAndSaysWhichHalfWasWritten) {
    TempDir dir;
    const std::string missing = dir.File("gone.mp3");
    // dir.File names a path without writing it, so opening fails before either half and failedInV2
    // is false; the message is the engine's and names the path.
    FileOutcome outcome = WriteFileEdits(missing, AlbumSetTo("X"));
    EXPECT_EQ(outcome.failure, "Can't open the file " + missing + "!");
    EXPECT_FALSE(outcome.failedInV2);

    // An ID3v2.2 tag marked as compressed cannot be written; its ID3v1
    // block can, and is, before the ID3v2 half fails.
    const std::string compressed =
        dir.Write("v22.mp3", Tag(2, 0x40, Frame22("TT2", Text("T")), 16) + Audio() + Id3v1Block());
    SessionEdits both = AlbumSetTo("X");
    both.fields[I(TagKind::V1, ::Field::Album)] = FieldEdit{FieldAction::kSet, "V1 Album"};
    outcome = WriteFileEdits(compressed, both);
    // The ID3v1 half is written before the ID3v2 half fails, so v1Changed is true along with
    // failedInV2 and the new album is in the file.
    EXPECT_TRUE(outcome.v1Changed);
    EXPECT_TRUE(outcome.failedInV2);
    EXPECT_NE(outcome.failure.find("compressed"), std::string::npos) << outcome.failure;
    EXPECT_EQ(ReadFileTags(compressed).values[I(TagKind::V1, ::Field::Album)], "V1 Album");
}
