#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "id3v2_fixtures.h"
#include "test_files.h"
#include "expect_message.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// "iTunNORM"-style text as UTF-16 with a little-endian byte order mark.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE"s;
    for (const char c : ascii) out += std::string(1, c) + '\0';
    return out;
}

struct ReadCase {
    std::string name;
    std::string file;
    std::string version;
    std::map<std::string, std::string> fields;  // fields not named here read as empty
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> ReadCases() {
    const std::string picture = "\0image/jpeg\0\x03\0"s + std::string(300, '\xAB');
    return {
        {"v22_frames_answer_under_later_ids",
         Tag(2, 0,
             Frame22("TT2", Text("Title")) + Frame22("TP1", Text("Artist")) +
                 Frame22("TAL", Text("Album")) + Frame22("TYE", Text("1999")) +
                 Frame22("COM", "\0eng\0Comment"s) + Frame22("TRK", Text("3/12")) +
                 Frame22("TCO", Text("(17)")) + Frame22("TCM", Text("Composer")) +
                 Frame22("TOA", Text("Orig")) + Frame22("TCR", Text("Copy")) +
                 Frame22("TEN", Text("Enc")) + Frame22("WXX", "\0\0http://example.com/"s),
             32) + Audio(),
         "2.2.0",
         {{"title", "Title"}, {"artist", "Artist"}, {"album", "Album"}, {"year", "1999"},
          {"comment", "Comment"}, {"track", "3/12"}, {"genre", "Rock"}, {"composer", "Composer"},
          {"origArtist", "Orig"}, {"copyright", "Copy"}, {"encodedBy", "Enc"},
          {"url", "http://example.com/"}}},
        // Read as syncsafe, the picture's size (314) would end inside its data.
        {"v23_plain_sizes_after_a_picture",
         Tag(3, 0, Frame("APIC", picture, 3) + Frame("TIT2", Text("Title"), 3), 16) + Audio(),
         "2.3.0", {{"title", "Title"}}},
        {"v24_syncsafe_sizes",
         Tag(4, 0, Frame("PRIV", "owner\0"s + std::string(200, '\x01')) + Frame("TIT2", Text("Title")),
             10),
         "2.4.0", {{"title", "Title"}}},
        // Size bytes 00 00 00 CE cannot be syncsafe.
        {"v24_plain_size_with_high_bit",
         Tag(4, 0, PlainSizedFrame("PRIV", "owner\0"s + std::string(200, 'x')) +
                       PlainSizedFrame("TIT2", Text("Title"))),
         "2.4.0", {{"title", "Title"}}},
        // Size bytes 00 00 01 00 read as syncsafe give 128, which lands inside the data.
        {"v24_plain_size_without_high_bit",
         Tag(4, 0, PlainSizedFrame("PRIV", "owner\0"s + std::string(250, 'x')) +
                       PlainSizedFrame("TIT2", Text("Title")), 5),
         "2.4.0", {{"title", "Title"}}},
        {"v23_tag_unsynchronisation",
         Tag(3, 0x80,
             Unsynchronise(Frame("TIT2", Text("\xFF\xFFnd"), 3) + Frame("TPE1", Text("Artist"), 3)),
             8),
         "2.3.0", {{"title", "\xC3\xBF\xC3\xBFnd"}, {"artist", "Artist"}}},
        {"v24_frame_unsynchronisation",
         Tag(4, 0, Frame("TIT2", Unsynchronise(Text("\xFF\xFFnd")), 4, 0, 0x02), 4), "2.4.0",
         {{"title", "\xC3\xBF\xC3\xBFnd"}}},
        {"v24_tag_flag_unsynchronises_every_frame",
         Tag(4, 0x80, Frame("TIT2", Unsynchronise(Text("\xFF\xFF"))), 4), "2.4.0",
         {{"title", "\xC3\xBF\xC3\xBF"}}},
        {"v24_group_byte_and_data_length_indicator",
         Tag(4, 0, Frame("TIT2", "\x05"s + Syncsafe(6) + Text("Title"), 4, 0, 0x41)), "2.4.0",
         {{"title", "Title"}}},
        {"v23_extended_header_plain_size_without_itself",
         Tag(3, 0x40, BigEndian(6, 4) + std::string(6, '\0') + Frame("TIT2", Text("Title"), 3), 10),
         "2.3.0", {{"title", "Title"}}},
        {"v24_extended_header_syncsafe_size_with_itself",
         Tag(4, 0x40, Syncsafe(6) + "\x01\x00"s + Frame("TIT2", Text("Title")), 10), "2.4.0",
         {{"title", "Title"}}},
        {"v24_footer_after_frames",
         Tag(4, 0x10, Frame("TIT2", Text("Title"))) + "3DI\x04\0\x10"s + Syncsafe(16) + Audio(),
         "2.4.0", {{"title", "Title"}}},
        {"every_text_encoding",
         Tag(4, 0,
             Frame("TIT2", "\x01"s + Utf16("T") + "\xEF\0"s + "t\0l\0e\0\0\0"s) +   // UTF-16 LE, terminated
                 Frame("TPE1", "\x02\0A\0b"s) +                                      // UTF-16 BE
                 Frame("TALB", "\x03\xE6\x9D\xB1\xE4\xBA\xAC"s) +                    // UTF-8
                 Frame("TCOM", Text("Caf\xE9")) +                                    // ISO-8859-1
                 Frame("TOPE", "\x01\xFE\xFF\0A\0b"s) +                              // UTF-16 with BE mark
                 Frame("TCOP", Text("A\0B"s)) +                                      // two values
                 Frame("TENC", "\x01"s + Utf16("A") + "\0\0"s + Utf16("B")) +        // two UTF-16 values
                 Frame("TRCK", "\x03" "3\0"s) +                                      // terminated UTF-8
                 Frame("TCON", "\x01\xFF\xFE\x3D\xD8\x00\xDE"s)),                    // a surrogate pair
         "2.4.0",
         {{"title", "T\xC3\xAFtle"}, {"artist", "Ab"}, {"album", "\xE6\x9D\xB1\xE4\xBA\xAC"},
          {"composer", "Caf\xC3\xA9"}, {"origArtist", "Ab"}, {"copyright", "A/B"},
          {"encodedBy", "A/B"}, {"track", "3"}, {"genre", "\xF0\x9F\x98\x80"}}},
        {"comment_and_url_without_description_win",
         Tag(3, 0,
             Frame("COMM", "\x01" "eng"s + Utf16("iTunNORM") + "\0\0"s + Utf16(" 0000"), 3) +
                 Frame("COMM", "\0eng\0Real"s, 3) + Frame("WXXX", "\0Home\0http://a"s, 3) +
                 Frame("WXXX", "\0\0http://b"s, 3)),
         "2.3.0", {{"comment", "Real"}, {"url", "http://b"}}},
        {"comment_and_url_all_described_give_the_first",
         Tag(4, 0,
             Frame("COMM", "\0engdesc\0First"s) + Frame("COMM", "\0engother\0Second"s) +
                 Frame("WXXX", "\0d\0http://c\0"s)),
         "2.4.0", {{"comment", "First"}, {"url", "http://c"}}},
        // U+0100 is 00 01 in UTF-16 LE: one zero byte is no terminator there.
        {"utf16_description_ends_with_two_zero_bytes",
         Tag(4, 0, Frame("COMM", "\x01" "eng\xFF\xFE\x00\x01\0\0"s + Utf16("OK"))), "2.4.0",
         {{"comment", "OK"}}},
        {"comment_without_description_terminator_is_empty",
         Tag(4, 0, Frame("COMM", "\0engNo terminator"s)), "2.4.0", {}},
        {"year_from_recording_time", Tag(4, 0, Frame("TDRC", Text("2004-05-12"))), "2.4.0",
         {{"year", "2004"}}},
        {"year_frame_wins_over_recording_time",
         Tag(4, 0, Frame("TDRC", Text("2004")) + Frame("TYER", Text("1999"))), "2.4.0",
         {{"year", "1999"}}},
        {"compressed_and_encrypted_frames_are_not_decoded",
         Tag(4, 0,
             Frame("TIT2", "\0\0\0\x06x\x9C\x01\x02"s, 4, 0, 0x09) + Frame("TPE1", Text("Artist")) +
                 Frame("TALB", "\x80\0Album"s, 4, 0, 0x04)),
         "2.4.0", {{"artist", "Artist"}}},
        {"unknown_version_has_no_frames", Tag(5, 0, Frame("TIT2", Text("Title"))), "2.5.0", {}},
        {"frame_of_size_zero_counts_as_missing",
         Tag(4, 0, Frame("TIT2", "") + Frame("TIT2", Text("Second")) + Frame("TPE1", Text("A"))),
         "2.4.0", {{"title", "Second"}, {"artist", "A"}}},
        {"first_of_two_frames", Tag(4, 0, Frame("TIT2", Text("One")) + Frame("TIT2", Text("Two"))),
         "2.4.0", {{"title", "One"}}},
        // The frame with the invalid ID is skipped by its size, not taken
        // for the start of the padding.
        {"invalid_id_is_skipped",
         Tag(4, 0, Frame("TIT2", Text("Title")) + Frame("tALB", Text("x")) + Frame("TPE1", Text("A"))),
         "2.4.0", {{"title", "Title"}, {"artist", "A"}}},
        {"v22_ids_padded_in_a_v23_tag",
         Tag(3, 0, Frame("TT2\0"s, Text("Title"), 3) + Frame("TP1 ", Text("Artist"), 3)), "2.3.0",
         {{"title", "Title"}, {"artist", "Artist"}}},
        {"header_only", Tag(4, 0, ""), "2.4.0", {}},
    };
}

}  // namespace

class Id3v2Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Id3v2Read, Fields) {
    const ReadCase& c = GetParam();
    TempDir dir;
    TID3v2 tag(dir.Write("r.mp3", c.file));
    tag.Read();
    EXPECT_TRUE(tag.HasTag());
    EXPECT_EQ(tag.GetVersion(), c.version);
    for (const char* name : kFieldNames) {
        const auto expected = c.fields.find(name);
        const std::string blank = std::string(name) == "genre" ? " " : "";
        EXPECT_EQ(Field(tag, name), expected == c.fields.end() ? blank : expected->second) << name;
        // A second call answers from the cache with the same text.
        EXPECT_EQ(Field(tag, name), expected == c.fields.end() ? blank : expected->second) << name;
    }
    EXPECT_FALSE(tag.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, Id3v2Read, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& c) { return c.param.name; });

TEST(Id3v2Read, GenreRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"Rock", "Rock"},    {"(17)", "Rock"},         {"(17)Jazz", "Jazz"}, {"()", "Blues"},
        {"(0)", "Blues"},    {"(125)", "Dance Hall"},  {"17", "17"},         {"(RX)", "(RX)"},
        {"(Rock)", "(Rock)"}, {"(126)", "Goa"},        {"(191)", "Psybient"}, {"(192)", " "},
        {"(255)", " "},      {"(1234)", " "},
        {"(-1)", "(-1)"},    {"", " "},
    };
    TempDir dir;
    for (const auto& [text, genre] : cases) {
        TID3v2 tag(dir.Write("g.mp3", Tag(4, 0, Frame("TCON", Text(text)))));
        tag.Read();
        EXPECT_EQ(tag.GetGenre(), genre) << text;
        EXPECT_EQ(tag.GetGenre(), genre) << text;
    }
    TID3v2 none(dir.Write("n.mp3", Tag(4, 0, Frame("TIT2", Text("T")))));
    none.Read();
    EXPECT_EQ(none.GetGenre(), " ");
}

TEST(Id3v2Read, FilesWithoutTag) {
    TempDir dir;
    for (const std::string& content :
         {""s, "I"s, "ID3\x04\0"s, "TAG"s + std::string(125, '\0'), Audio(), "id3\x04\0\0\0\0\0\0"s}) {
        TID3v2 tag(dir.Write("n.mp3", content));
        tag.Read();
        EXPECT_FALSE(tag.HasTag());
        EXPECT_EQ(tag.GetTitle(), "");
        EXPECT_EQ(tag.GetGenre(), " ");
    }
}

TEST(Id3v2Read, Failures) {
    TID3v2 unnamed("");
    ExpectMessage([&] { unnamed.Read(); }, "Does not specify a file!");
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    TID3v2 tag(missing);
    ExpectMessage([&] { tag.Read(); }, "Can't open the file " + missing + "!");
    // Open stores the name and reads.
    const std::string present = dir.Write("p.mp3", Tag(4, 0, Frame("TIT2", Text("Opened"))));
    tag.Open(present);
    EXPECT_EQ(tag.GetTitle(), "Opened");
}

TEST(Id3v2Read, FooterWithPaddingIsAFormatError) {
    const std::string footerOf16 = "3DI\x04\0\x10"s + Syncsafe(16);
    TempDir dir;
    TID3v2 tag(dir.Write("f.mp3", Tag(4, 0x10, Frame("TIT2", Text("Title")), 4) + footerOf16));
    ExpectMessage([&] { tag.Read(); }, "Frame format error:Have tag foot and padding together!");
}

// Bad input never crashes, hangs or allocates beyond the file: the scan
// ends where the bytes stop making sense.
TEST(Id3v2Read, BadInputReadsAsFarAsItSoundlyCan) {
    std::string garbage = "ID3\x03\0\0"s + Syncsafe(400);
    for (unsigned i = 0, x = 12345; i < 400; ++i) {
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>(i % 10 < 4 ? 'A' + (x >> 16) % 26 : (x >> 16) & 0xFF);
    }
    const struct {
        const char* name;
        std::string file;
        const char* title;
    } cases[] = {
        {"tag size beyond the file",
         "ID3\x04\0\0"s + Syncsafe(0x0FFFFFFF) + Frame("TIT2", Text("Title")) + "\x01\x02"s, "Title"},
        {"frame beyond the tag",
         Tag(4, 0, Frame("TIT2", Text("Title")) + "TALB"s + Syncsafe(1000) + "\0\0\0Alb"s), "Title"},
        {"v2.3 frame size of 4 GiB",
         Tag(3, 0, Frame("TIT2", Text("Title"), 3) + "TALB\xFF\xFF\xFF\xFF\0\0\0Alb"s), "Title"},
        {"v2.2 frame beyond the tag", Tag(2, 0, Frame22("TT2", Text("T")) + "TAL\xFF\xFF\xFFx"s), "T"},
        {"v2.2 compressed tag", Tag(2, 0x40, Frame22("TT2", Text("T"))), ""},
        {"extended header beyond the tag", Tag(4, 0x40, Syncsafe(5000) + Frame("TIT2", Text("T"))), ""},
        {"extended header of 4 GiB", Tag(3, 0x40, "\xFF\xFF\xFF\xFF"s + Frame("TIT2", Text("T"), 3)), ""},
        {"extended header too short", Tag(4, 0x40, "\0\0"s), ""},
        // Where no "3DI" stands the footer flag is ignored.
        {"footer flag on a tag cut short", Tag(4, 0x10, Frame("TIT2", Text("Title"))).substr(0, 20), ""},
        {"only 0xFF", "ID3\x04\0\0"s + Syncsafe(100) + std::string(100, '\xFF'), ""},
        {"random frames", garbage, nullptr},
        {"COMM of one byte", Tag(4, 0, Frame("COMM", "\x01"s) + Frame("WXXX", "\x01"s)), ""},
        {"grouped frame shorter than its group byte", Tag(4, 0, Frame("TIT2", "", 4, 0, 0x41)), ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        TID3v2 tag(dir.Write("bad.mp3", c.file));
        ASSERT_NO_THROW(tag.Read()) << c.name;
        EXPECT_TRUE(tag.HasTag()) << c.name;
        for (const char* name : kFieldNames) Field(tag, name);
        if (c.title != nullptr) {
            EXPECT_EQ(tag.GetTitle(), c.title) << c.name;
        }
    }
}
