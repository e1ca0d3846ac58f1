// The durable replacement on every platform: short temporary names, a
// target that changed meanwhile, and what counts as a regular file.
#include <gtest/gtest.h>

#include <fstream>

#include "durable_fixtures.h"
#include "engine/durable_file.h"
#include "engine/file_access.h"

using namespace durable_fixtures;
using testing_files::TempDir;

class LongName : public ::testing::TestWithParam<std::size_t> {};

// The temporary file's name does not grow with the target's, so a name at
// the file system's limit of 255 still grows and is still stripped.
TEST_P(LongName, GrowsAndIsStripped) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write(std::string(GetParam() - 4, 'n') + ".mp3", original);
    GrowTitle(name);
    ExpectGrown(name, original);
    StripTag(name);
    EXPECT_EQ(TempDir::ReadFile(name), original.substr(OldTag().size()));
    EXPECT_EQ(NamesIn(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DurableReplacement, LongName, ::testing::Values(250u, 255u));

// Another program that writes the file while the new one is being made
// would lose its change: the replacement is refused instead.
TEST(DurableReplacement, RefusesATargetChangedSinceCreate) {
    TempDir dir;
    const std::string name = dir.Write("a.mp3", "old content");
    DurableReplacement replacement{PathFromUtf8(name)};
    ASSERT_TRUE(replacement.Create());
    ASSERT_TRUE(replacement.Write("new content", 11));
    std::ofstream(PathFromUtf8(name), std::ios::binary | std::ios::app) << ", and more";
    EXPECT_FALSE(replacement.Commit());
    EXPECT_EQ(TempDir::ReadFile(name), "old content, and more");
    EXPECT_EQ(NamesIn(dir.path()).size(), 1u);
}

TEST(DurableReplacement, RefusesAFolder) {
    TempDir dir;
    const std::string folder = dir.File("folder.mp3");
    std::filesystem::create_directory(PathFromUtf8(folder));
    DurableReplacement replacement{PathFromUtf8(folder)};
    EXPECT_FALSE(replacement.Create());
    EXPECT_FALSE(replacement.Commit());
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"folder.mp3"});
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(folder)));
}

TEST(KindOfFile, RegularMissingOrOther) {
    TempDir dir;
    EXPECT_EQ(KindOfFile(PathFromUtf8(dir.Write("a.mp3", "x"))), FileKind::Regular);
    EXPECT_EQ(KindOfFile(PathFromUtf8(dir.File("missing.mp3"))), FileKind::Missing);
    EXPECT_EQ(KindOfFile(dir.path()), FileKind::Other);
}
