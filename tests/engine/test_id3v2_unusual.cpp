// Tags as real taggers and damaged files leave them: whatever the reader
// does not understand survives an edit byte for byte, or the edit is
// refused and the file stays as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "expect_message.h"
#include "id3v2_fixtures.h"
#include "test_files.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

const std::string kPicture = "\0image/jpeg\0\x03\0"s + std::string(200, '\xD8');

struct KeepCase {
    std::string name;
    std::string tag;                 // the tag as the file holds it; audio and ID3v1 follow
    std::vector<std::string> kept;   // bytes that must stand unchanged in the rewritten tag
    std::vector<std::string> frames; // IDs in the rewritten tag: the kept bytes after the frames
    std::map<std::string, std::string> fields;  // fields that read back besides the new title
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

std::vector<KeepCase> KeepCases() {
    const std::string tit2 = Frame("TIT2", Text("Old"), 3);
    const std::string apic = Frame("APIC", kPicture, 3);
    const std::string tpe1 = Frame("TPE1", Text("Artist"), 3);
    const std::string tcmp = Frame("TCMp", Text("1"), 3);
    return {
        // A lower-case ID (written by some iTunes versions) used to end the
        // walk: every frame after it was taken for padding.
        {"invalid_id_in_the_middle", Tag(3, 0, tit2 + tcmp + apic + tpe1, 40),
         {tcmp, apic, tpe1}, {"APIC", "TIT2", "TPE1", "TCMp"}, {{"artist", "Artist"}}},
        {"blank_in_the_id", Tag(3, 0, tit2 + Frame("XYZ ", "private", 3) + tpe1, 40),
         {Frame("XYZ ", "private", 3), tpe1}, {"TIT2", "TPE1", "XYZ "}, {{"artist", "Artist"}}},
        {"junk_id_whose_size_leads_to_a_frame",
         Tag(3, 0, tit2 + "\x01\xFE\x80\x7F"s + BigEndian(3, 4) + "\0\0abc"s + tpe1, 40),
         {"\x01\xFE\x80\x7F"s + BigEndian(3, 4) + "\0\0abc"s, tpe1}, {"TIT2", "TPE1"},
         {{"artist", "Artist"}}},
        // Nothing after the junk can be walked: the rest of the tag stays.
        {"junk_whose_size_leads_nowhere",
         Tag(3, 0, tit2 + tpe1 + "\x01\xFE\x80\x7F\xFF\xFF\0\x10garbage"s + apic, 40),
         {tpe1, "\x01\xFE\x80\x7F\xFF\xFF\0\x10garbage"s + apic}, {"TIT2", "TPE1"},
         {{"artist", "Artist"}}},
        {"frame_larger_than_the_tag",
         Tag(3, 0, tit2 + tpe1 + "TALB"s + BigEndian(5000, 4) + "\0\0\0Album"s),
         {tpe1, "TALB"s + BigEndian(5000, 4) + "\0\0\0Album"s}, {"TIT2", "TPE1"},
         {{"artist", "Artist"}}},
        // A frame that ran past the tag's end would fit into the padding
        // of a grown tag: the kept bytes then end the tag, as they did.
        {"frame_that_padding_would_complete",
         Tag(3, 0, tit2 + tpe1 + "TALB"s + BigEndian(300, 4) + "\0\0\0Album"s),
         {tpe1, "TALB"s + BigEndian(300, 4) + "\0\0\0Album"s}, {"TIT2", "TPE1"},
         {{"artist", "Artist"}, {"album", ""}}},
        // Size bytes 00 00 01 00: 128 syncsafe, 256 plain. Followed by the
        // junk and padding, the WXXX frame read plain-sized would swallow
        // both; without padding it cannot.
        {"kept_bytes_that_a_plain_size_would_swallow",
         Tag(4, 0, Frame("WXXX", "\0\0"s + std::string(126, 'x')) + "junk-junk"),
         {Frame("WXXX", "\0\0"s + std::string(126, 'x')), "junk-junk"}, {"TIT2", "WXXX"},
         {{"url", std::string(126, 'x')}}},
        {"zero_bytes_then_junk", Tag(3, 0, tit2 + tpe1 + std::string(20, '\0') + "junk"),
         {tpe1, std::string(20, '\0') + "junk"}, {"TIT2", "TPE1"}, {{"artist", "Artist"}}},
        {"v24_invalid_id_in_the_middle",
         Tag(4, 0, Frame("TIT2", Text("Old")) + Frame("tALB", Text("x")) + Frame("TPE1", Text("A")), 30),
         {Frame("tALB", Text("x")), Frame("TPE1", Text("A"))}, {"TIT2", "TPE1"}, {{"artist", "A"}}},
        // Some taggers set the extended header flag and write no extended
        // header: the tag used to read as empty and the next edit wiped it.
        {"extended_header_flag_without_the_header_v23", Tag(3, 0x40, apic + tit2 + tpe1, 40),
         {apic, tpe1}, {"APIC", "TIT2", "TPE1"}, {{"artist", "Artist"}}},
        {"extended_header_flag_without_the_header_v24",
         Tag(4, 0x40, Frame("TIT2", Text("Old")) + Frame("TPE1", Text("A")), 40),
         {Frame("TPE1", Text("A"))}, {"TIT2", "TPE1"}, {{"artist", "A"}}},
        // A footer flag with no footer behind the tag: the ten bytes after
        // the tag are audio, not a footer to be overwritten.
        {"footer_flag_without_a_footer",
         Tag(4, 0x10, Frame("TIT2", Text("Old")) + Frame("TPE1", Text("A"))),
         {Frame("TPE1", Text("A"))}, {"TIT2", "TPE1"}, {{"artist", "A"}}},
        {"footer_flag_without_a_footer_and_padding",
         Tag(4, 0x10, Frame("TIT2", Text("Old")) + Frame("TPE1", Text("A")), 30),
         {Frame("TPE1", Text("A"))}, {"TIT2", "TPE1"}, {{"artist", "A"}}},
        // iTunes wrote v2.2 frames into v2.3 tags with the ID padded; they
        // are read, and written under their v2.3 IDs.
        {"v22_ids_padded_in_a_v23_tag",
         Tag(3, 0, Frame("TT2\0"s, Text("Old"), 3) + Frame("TP1 ", Text("Artist"), 3) +
                       Frame("TAL\0"s, Text("Album"), 3) + Frame("TCP\0"s, Text("1"), 3) +
                       Frame("PIC\0"s, "\0JPG\x03\0data"s, 3),
             40),
         {Frame("TALB", Text("Album"), 3), Frame("TCMP", Text("1"), 3),
          Frame("PIC\0"s, "\0JPG\x03\0data"s, 3)},
         {"TALB", "TCMP", "TIT2", "TPE1", "PIC\0"s}, {{"artist", "Artist"}, {"album", "Album"}}},
    };
}

}  // namespace

class Id3v2KeepsWhatItCannotRead : public ::testing::TestWithParam<KeepCase> {};

// In place and grown: the edited field changes; the audio, the ID3v1 block
// and every byte named in `kept` stay as they were.
TEST_P(Id3v2KeepsWhatItCannotRead, OnEveryWritePath) {
    const KeepCase& c = GetParam();
    const std::string tail = Audio() + Id3v1Block();
    TempDir dir;
    for (const std::string& title : {"New"s, std::string(600, 'N')}) {
        const std::string name = dir.Write("k.mp3", c.tag + tail);
        TID3v2 tag(name);
        tag.Read();
        tag.SetTitle(title);
        tag.Write();
        const std::string content = TempDir::ReadFile(name);
        const ParsedTag parsed = ParseTag(content);
        EXPECT_EQ(parsed.afterTag, tail) << title.size();
        const std::string written = content.substr(0, content.size() - tail.size());
        for (const std::string& bytes : c.kept) {
            EXPECT_NE(written.find(bytes), std::string::npos) << title.size();
        }
        EXPECT_EQ(FrameIds(parsed), c.frames) << title.size();

        TID3v2 back(name);
        back.Read();
        EXPECT_EQ(back.GetTitle(), title);
        for (const auto& [field, value] : c.fields) EXPECT_EQ(Field(back, field), value) << field;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Id3v2KeepsWhatItCannotRead, ::testing::ValuesIn(KeepCases()),
                         [](const ::testing::TestParamInfo<KeepCase>& c) { return c.param.name; });

struct RefusalCase {
    std::string name;
    std::string tag;
    std::string title;   // what the title reads as
    std::string reason;  // the end of the message
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Id3v2Refuses : public ::testing::TestWithParam<RefusalCase> {};

// A tag whose frames cannot be found, or whose bytes cannot be carried
// over, is not written: the edit is refused with the reason and the file
// stays as it was. Removing the tag still works.
TEST_P(Id3v2Refuses, TheEditAndLeavesTheFile) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    const std::string content = c.tag + Audio() + Id3v1Block();
    const std::string name = dir.Write("r.mp3", content);
    TID3v2 tag(name);
    tag.Read();
    EXPECT_EQ(tag.GetTitle(), c.title);
    tag.SetTitle("New");
    ExpectMessage([&] { tag.Write(); }, "Can't write the file " + name + ": " + c.reason + "!");
    EXPECT_EQ(TempDir::ReadFile(name), content);
    tag.RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(name), Audio() + Id3v1Block());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v2Refuses,
    ::testing::Values(
        RefusalCase{"v22_tag_with_bytes_that_are_no_frame",
                    Tag(2, 0, Frame22("TT2", Text("Old")) + "\x01\x02\x03\x04\x05\x06junk"s, 20),
                    "Old",
                    "its ID3v2.2 tag holds bytes that are no frame and cannot be carried over to "
                    "ID3v2.4"},
        RefusalCase{"compressed_v22_tag", Tag(2, 0x40, Frame22("TT2", Text("Old")), 20), "",
                    "its ID3v2.2 tag is marked as compressed, and no compression scheme was ever "
                    "defined for it"},
        RefusalCase{"extended_header_that_cannot_be_read_v23",
                    Tag(3, 0x40, "\0\0\x10\0junk"s + Frame("TIT2", Text("Old"), 3), 20), "",
                    "its ID3v2 tag announces an extended header that cannot be read"},
        RefusalCase{"extended_header_that_cannot_be_read_v24",
                    Tag(4, 0x40, Syncsafe(5000) + "\x01\0"s + Frame("TIT2", Text("Old")), 20), "",
                    "its ID3v2 tag announces an extended header that cannot be read"}),
    [](const ::testing::TestParamInfo<RefusalCase>& c) { return c.param.name; });

// A tag with a footer and padding is refused by Read, but removing it takes
// out the tag, its padding and its footer, and nothing else.
TEST(Id3v2Remove, TagThatCannotBeReadIsRemovedWhole) {
    TempDir dir;
    const std::string tail = Audio() + Id3v1Block();
    const std::string footer = "3DI\x04\0\x10"s + Syncsafe(15 + 20);
    const std::string name =
        dir.Write("f.mp3", Tag(4, 0x10, Frame("TIT2", Text("Title")), 20) + footer + tail);
    TID3v2 tag(name);
    ExpectMessage([&] { tag.Read(); }, "Frame format error:Have tag foot and padding together!");
    tag.RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(name), tail);

    // Without a Read first, as the command-line tool strips.
    const std::string again = dir.Write("g.mp3", Tag(4, 0x10, Frame("TIT2", Text("T"))) + footer + tail);
    TID3v2(again).RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(again), tail);
}

// Write takes the tag's room from the last Read: when the file changed in
// between (another program rewrote the tag), writing would overwrite audio.
TEST(Id3v2Refuses, AFileThatChangedSinceItWasRead) {
    TempDir dir;
    const std::string tail = Audio() + Id3v1Block();
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"the tag grew", Tag(4, 0, Frame("TIT2", Text("Old")), 20) + tail,
         Tag(4, 0, Frame("TIT2", Text("Old")), 2000) + tail},
        {"the tag shrank", Tag(3, 0, Frame("TIT2", Text("Old"), 3), 600) + tail,
         Tag(3, 0, Frame("TIT2", Text("Old"), 3)) + tail},
        {"a tag appeared", tail, Tag(4, 0, Frame("TIT2", Text("Theirs")), 20) + tail},
        {"the tag went", Tag(4, 0, Frame("TIT2", Text("Old")), 20) + tail, tail},
    };
    for (const auto& c : cases) {
        const std::string name = dir.Write("c.mp3", c.before);
        TID3v2 tag(name);
        tag.Read();
        tag.SetTitle("Mine");
        TempDir::WriteFile(name, c.after);
        ExpectMessage([&] { tag.Write(); },
                      "Can't write the file " + name + ": it has changed since it was read!");
        EXPECT_EQ(TempDir::ReadFile(name), c.after) << c.name;
    }
}
