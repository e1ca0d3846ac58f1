// A file for the durable replacement's tests: its tag has no room to spare,
// so a longer title makes it grow, which goes through the replacement.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/id3v2.h"
#include "id3v2_fixtures.h"
#include "test_files.h"

namespace durable_fixtures {

inline const std::string kGrownTitle(300, 'g');

inline std::string OldTag() {
    using namespace id3v2_fixtures;
    return Tag(4, 0, Frame("TIT2", Text("Old")));
}

// The tag, audio and an ID3v1 block.
inline std::string TaggedFile(std::size_t audio = 3000) {
    return OldTag() + id3v2_fixtures::Audio(audio) + id3v2_fixtures::Id3v1Block();
}

inline void GrowTitle(const std::string& name) {
    TID3v2 tag(name);
    tag.Read();
    tag.SetTitle(kGrownTitle);
    tag.Write();
}

inline void StripTag(const std::string& name) {
    TID3v2 tag(name);
    tag.Read();
    tag.RemoveTag();
}

// The grown file holds the new title and the old bytes after the tag.
inline void ExpectGrown(const std::string& name, const std::string& original) {
    TID3v2 tag(name);
    tag.Read();
    EXPECT_EQ(tag.GetTitle(), kGrownTitle);
    const std::string now = testing_files::TempDir::ReadFile(name);
    const std::size_t tail = original.size() - OldTag().size();
    ASSERT_GE(now.size(), tail);
    EXPECT_EQ(now.substr(now.size() - tail), original.substr(original.size() - tail));
}

inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().u8string());
    }
    return names;
}

}  // namespace durable_fixtures
