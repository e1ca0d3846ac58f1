// Both tags read with one opening of the file: the same as two Reads, and
// the objects are ready to write as after their own Read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/both_tags.h"
#include "expect_message.h"
#include "id3v2_fixtures.h"
#include "test_files.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// One file image per parameterised run; name is both what PrintTo shows in failure output and,
// through the instantiation's name generator, the suffix of each test's name.
struct BothCase {
    const char* name;
    std::string file;
};

void PrintTo(const BothCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<BothCase> BothCases() {
    // The ID3v2 tag is built once and shared by both cases that carry one; the TXXX text holds an
    // embedded NUL, so the s literal keeps all three bytes instead of stopping at the zero.
    const std::string tag =
        Tag(3, 0, Frame("TIT2", Text("Title"), 3) + Frame("TXXX", Text("k\0v"s), 3), 64);
    // The cases cover every mix of v1 and v2 presence, plus heads the reader must survive: a
    // three-byte file, a v2 size beyond the end, and a version it does not support.
    return {
        {"both", tag + Audio() + Id3v1Block()},
        {"only_v2", tag + Audio()},
        {"only_v1", Audio() + Id3v1Block()},
        {"none", Audio()},
        {"shorter_than_a_header", "ID3"},
        // The ID3v2 tag claims more than the file holds, ID3v1 block included.
        {"v2_size_beyond_the_end",
         Tag(4, 0, Frame("TIT2", Text("T")), 5000).substr(0, 200) + Id3v1Block()},
        {"unsupported_v2_version", "ID3\x05\0\0\0\0\0\x10"s + std::string(16, 'x') + Id3v1Block()},
    };
}

class ReadBothTagsTest : public ::testing::TestWithParam<BothCase> {};

}  // namespace

// Two separate Reads of the same file are the reference, and every field ReadBothTags fills is
// compared with them, including the opaque bytes kept for rewriting.
TEST_P(ReadBothTagsTest, ReadsWhatTwoReadsRead) {
    TempDir dir;
    const std::string file = dir.Write("song.mp3", GetParam().file);
    TID3v1 v1Alone(file);
    v1Alone.Read();
    TID3v2 v2Alone(file);
    v2Alone.Read();

    TID3v1 v1(file);
    TID3v2 v2(file);
    ReadBothTags(file, v1, v2);
    EXPECT_EQ(v1.HasTag(), v1Alone.HasTag());
    EXPECT_EQ(v1.GetVersion(), v1Alone.GetVersion());
    for (auto member : {&TID3v1::title, &TID3v1::artist, &TID3v1::album, &TID3v1::year,
                        &TID3v1::comment, &TID3v1::track, &TID3v1::genre}) {
        EXPECT_EQ(v1.*member, v1Alone.*member);
    }
    EXPECT_EQ(v2.HasTag(), v2Alone.HasTag());
    EXPECT_EQ(v2.GetVersion(), v2Alone.GetVersion());
    EXPECT_EQ(v2.GetTitle(), v2Alone.GetTitle());
    // ASSERT ends the test on a size mismatch, so the parallel walk below never advances alone
    // past its end; the walk also needs both maps to list frames in the same order.
    ASSERT_EQ(v2.Frames().size(), v2Alone.Frames().size());
    auto alone = v2Alone.Frames().begin();
    for (const auto& [id, frame] : v2.Frames()) {
        EXPECT_EQ(id, alone->first);
        EXPECT_EQ(frame.data, alone->second.data);
        ++alone;
    }
    EXPECT_EQ(v2.OpaqueBytes(), v2Alone.OpaqueBytes());
}

TEST_P(ReadBothTagsTest, LeavesBothTagsReadyToWrite) {
    TempDir dir;
    const std::string file = dir.Write("song.mp3", GetParam().file);
    TID3v1 v1(file);
    TID3v2 v2(file);
    ReadBothTags(file, v1, v2);
    v1.title = "New";
    v1.Write();
    TID3v1 back(file);
    back.Read();
    EXPECT_EQ(back.title, "New");
    // The block was written where the file had it, or appended once.
    const std::string bytes = TempDir::ReadFile(file);
    const std::string& original = GetParam().file;
    // A block counts as present when the last 128 bytes start with TAG; the three-byte case has
    // none, so Write appends one and the file grows from 3 to 131 bytes.
    const bool hadBlock =
        original.size() >= 128 && original.compare(original.size() - 128, 3, "TAG") == 0;
    EXPECT_EQ(bytes.size(), original.size() + (hadBlock ? 0 : 128));
}

INSTANTIATE_TEST_SUITE_P(Files, ReadBothTagsTest, ::testing::ValuesIn(BothCases()),
                         [](const ::testing::TestParamInfo<BothCase>& param) {
                             return std::string(param.param.name);
                         });

// A path that cannot be opened must report the open-failure text and leave both objects without a
// tag.
TEST(ReadBothTags, AFileThatCannotBeOpenedGivesTheOpenMessage) {
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    TID3v1 v1(missing);
    TID3v2 v2(missing);
    ExpectMessage([&] { ReadBothTags(missing, v1, v2); }, "Can't open the file " + missing + "!");
    EXPECT_FALSE(v1.HasTag());
    EXPECT_FALSE(v2.HasTag());
}
