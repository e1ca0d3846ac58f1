/*
 * Checks how TagPictures loads the pictures of a read ID3v2 tag, picks the entry the cover box
 * shows, holds a pending Set, Remove or Keep, and applies it to other tags. The fixtures build a
 * v2.4 file by hand from syncsafe sizes, APIC bodies and GIF headers whose width byte tells the
 * pictures apart. Loaded reads a file with TID3v2 and then calls Load, in that order. Types
 * flattens the entries to their picture types, -1 for an unreadable one, so each test can check
 * the entries' order after every change. ApplyTo changes a freshly read tag in memory and reports
 * whether it did; Write must follow to store it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "model/tag_pictures.h"
#include "test_files.h"

using namespace std::string_literals;
using testing_files::TempDir;

namespace {

// Seven bits per byte, high bit clear, most significant first: 300 becomes 00 00 02 2C, since 300
// = 2 × 128 + 44. Sizes of 2^28 or more lose their top bits.
std::string Syncsafe(std::size_t n) {
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

std::string Frame(const std::string& id, const std::string& data, int formatFlags = 0) {
    // A v2.4 frame header: ID, syncsafe data size, a zero status byte and the format flags byte,
    // where 0x08 marks the frame compressed.
    return id + Syncsafe(data.size()) + '\0' + static_cast<char>(formatFlags) + data;
}

std::string Apic(int type, const std::string& image) {
    return Frame("APIC", "\0image/gif\0"s + static_cast<char>(type) + '\0' + image);
}

std::string Gif(int width) {
    return "GIF89a"s + static_cast<char>(width) + "\0\x01\0;"s;
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A v2.4 file: a back cover, a compressed picture, a front cover, a title.
std::string FileWithPictures() {
    // Widths match types (4 for the back, 3 for the front), and the compressed frame sits between
    // them, so the entries' order can be checked against the tag's.
    const std::string frames = Apic(4, Gif(4)) + Frame("APIC", "\0\0\0\x10zz"s, 0x08) +
                               Apic(3, Gif(3)) + Frame("TIT2", "\0Title"s);
    // "ID3", version 4.0, no flags, and a syncsafe size covering the frames and 100 zero bytes of
    // padding; audio bytes follow the tag.
    return "ID3\x04\0\0"s + Syncsafe(frames.size() + 100) + frames + std::string(100, '\0') +
           "\xFF\xFB\x90\x64"
           "audio";
}

// An unreadable entry gives -1, whatever its type field holds.
std::vector<int> Types(const TagPictures& pictures) {
    std::vector<int> types;
    for (const TagPictures::Entry& e : pictures.Entries())
        types.push_back(e.picture.readable ? e.picture.type : -1);
    return types;
}

// The TID3v2 is gone when the constructor returns, yet the tests still read the entries' bytes
// afterwards.
struct Loaded : TagPictures {
    explicit Loaded(const std::string& file) {
        TID3v2 tag(file);
        tag.Read();
        Load(tag);
    }
};

}  // namespace

TEST(TagPictures, ShowsTheFrontCoverWithItsBytes) {
    TempDir dir;
    Loaded pictures(dir.Write("a.mp3", FileWithPictures()));
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1, 3}));
    // Shown is the front cover's index, the third entry, not the first picture.
    ASSERT_EQ(pictures.Shown(), 2u);
    const TagPictures::Entry* shown = pictures.ShownEntry();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isNew);
    EXPECT_EQ(shown->picture.image.width, 3u);
    ASSERT_NE(shown->bytes, nullptr);
    EXPECT_EQ(*shown->bytes, Bytes(Gif(3)));
    // The compressed entry has no bytes, only its problem.
    EXPECT_EQ(pictures.Entries()[1].bytes, nullptr);
    EXPECT_EQ(pictures.Entries()[1].picture.problem, "compressed");
}

TEST(TagPictures, PendingChangesShowWhatTheTagWillHold) {
    TempDir dir;
    Loaded pictures(dir.Write("a.mp3", FileWithPictures()));
    // Set replaces the front cover in place: the types keep their order and the new entry at index
    // 2 is the one shown.
    pictures.Set(Bytes(Gif(9)));
    EXPECT_EQ(pictures.PendingChange(), TagPictures::Change::Set);
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1, 3}));
    ASSERT_NE(pictures.ShownEntry(), nullptr);
    EXPECT_TRUE(pictures.ShownEntry()->isNew);
    EXPECT_EQ(pictures.ShownEntry()->picture.mimeType, "image/gif");
    EXPECT_EQ(pictures.ShownEntry()->picture.image.width, 9u);

    // Without a front cover the box shows the first picture left.
    pictures.Remove();
    EXPECT_EQ(pictures.PendingChange(), TagPictures::Change::Remove);
    // Remove drops the front cover from the entries themselves, not only from the box.
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1}));
    EXPECT_EQ(pictures.Shown(), 0u);

    // Keep brings back the loaded entries, and with them the front cover at index 2.
    pictures.Keep();
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1, 3}));
    EXPECT_EQ(pictures.Shown(), 2u);

    // A picture of a type the tag lacks goes after the others.
    pictures.Set(Bytes(Gif(5)), 8);
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1, 3, 8}));

    // Clear empties the entries and drops the pending change, leaving nothing to show.
    pictures.Clear();
    EXPECT_TRUE(pictures.Entries().empty());
    EXPECT_FALSE(pictures.Shown().has_value());
    EXPECT_EQ(pictures.PendingChange(), TagPictures::Change::Keep);
}

TEST(TagPictures, RefusesWhatIsNoImageAndKeepsTheChangeItHad) {
    TempDir dir;
    Loaded pictures(dir.Write("a.mp3", FileWithPictures()));
    pictures.Remove();
    try {
        // The refused bytes leave the earlier Remove in place, the entries included.
        pictures.Set(Bytes("not an image"));
        ADD_FAILURE() << "no exception";
    } catch (const TID3Exception& e) {
        EXPECT_EQ(e.message, kNotAnImageMessage);
    }
    EXPECT_EQ(pictures.PendingChange(), TagPictures::Change::Remove);
    EXPECT_EQ(Types(pictures), (std::vector<int>{4, -1}));
}

TEST(TagPictures, LoadingAnotherFileDropsThePendingChange) {
    TempDir dir;
    Loaded pictures(dir.Write("a.mp3", FileWithPictures()));
    pictures.Set(Bytes(Gif(9)));
    TID3v2 other(dir.Write("b.mp3", "no tag at all"));
    other.Read();
    // Loading another tag drops the pending Set; a file with no tag gives no entries.
    pictures.Load(other);
    EXPECT_EQ(pictures.PendingChange(), TagPictures::Change::Keep);
    EXPECT_TRUE(pictures.Entries().empty());
}

// The change goes to each file's freshly read tag; keeping changes no file.
TEST(TagPictures, AppliesThePendingChangeToEachFile) {
    TempDir dir;
    const std::string withCovers = dir.Write("a.mp3", FileWithPictures());
    const std::string without = dir.Write("b.mp3",
                                          "\xFF\xFB\x90\x64"
                                          "audio"s);
    // A fresh TagPictures with nothing loaded has Keep pending, so ApplyTo changes neither file.
    TagPictures pictures;
    for (const std::string& file : {withCovers, without}) {
        TID3v2 tag(file);
        tag.Read();
        EXPECT_FALSE(pictures.ApplyTo(tag));
        EXPECT_FALSE(tag.IsModified());
    }

    // Set without a type gives a front cover, type 3: it replaces the first file's front cover and
    // is the second file's only picture.
    pictures.Set(Bytes(Gif(7)));
    for (const std::string& file : {withCovers, without}) {
        TID3v2 tag(file);
        tag.Read();
        // ApplyTo changes only the tag in memory; Write stores it before the file is read back.
        EXPECT_TRUE(pictures.ApplyTo(tag));
        tag.Write();
        Loaded after(file);
        ASSERT_NE(after.ShownEntry(), nullptr);
        EXPECT_EQ(*after.ShownEntry()->bytes, Bytes(Gif(7)));
        // The same cover again changes nothing.
        TID3v2 again(file);
        again.Read();
        // A tag already holding these bytes as its front cover is left unchanged.
        EXPECT_FALSE(pictures.ApplyTo(again));
    }
    EXPECT_EQ(Types(Loaded(withCovers)), (std::vector<int>{4, -1, 3}));
    EXPECT_EQ(Types(Loaded(without)), (std::vector<int>{3}));

    pictures.Remove();
    TID3v2 tag(withCovers);
    tag.Read();
    // Remove drops the front cover; the back cover keeps its bytes, as many as Gif(4) has.
    EXPECT_TRUE(pictures.ApplyTo(tag));
    tag.Write();
    EXPECT_EQ(Types(Loaded(withCovers)), (std::vector<int>{4, -1}));
    EXPECT_EQ(Loaded(withCovers).Entries()[0].bytes->size(), Gif(4).size());
}
