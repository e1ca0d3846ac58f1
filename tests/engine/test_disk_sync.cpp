#include <gtest/gtest.h>

#include <string>

#include "engine/disk_sync.h"
#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "id3v2_fixtures.h"
#include "test_files.h"

using namespace id3v2_fixtures;
using testing_files::TempDir;

// Inside a batch every in-place write path leaves the same bytes as
// outside one, and the batch's single flush at the end succeeds.
TEST(SyncBatch, InPlaceWritesInABatchAreFlushedAtItsEnd) {
    TempDir dir;
    const std::string content = Tag(4, 0, Frame("TIT2", Text("Old")), 40) + Audio() + Id3v1Block();
    const std::string alone = dir.Write("alone.mp3", content);
    const std::string batched = dir.Write("batched.mp3", content);
    const auto edit = [](const std::string& name) {
        TID3v2 v2(name);
        v2.Read();
        v2.SetTitle("New");
        v2.Write();
        TID3v1 v1(name);
        v1.Read();
        v1.title = "New";
        v1.Write();
        v1.RemoveTag();
        v1.Write();
    };
    edit(alone);
    SyncBatch batch;
    {
        SyncBatch inner;  // leaves the flush to the outer batch
        edit(batched);
        EXPECT_TRUE(inner.Finish());
    }
    EXPECT_TRUE(batch.Finish());
    EXPECT_TRUE(batch.Finish());
    EXPECT_EQ(TempDir::ReadFile(batched), TempDir::ReadFile(alone));
    EXPECT_NE(TempDir::ReadFile(alone), content);
}
