/*
 * Checks that UTF-8 paths still work past the 260-character limit. On Windows, PathFromUtf8 must
 * prefix long absolute and UNC paths and leave short and relative ones alone. On every platform,
 * both tag classes must edit a file nested more than 300 characters deep.
 */
#include <gtest/gtest.h>

#include "engine/file_access.h"
#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "test_files.h"

using testing_files::TempDir;

#ifdef _WIN32
TEST(FileAccess, LongWindowsPathsLoseTheirLengthLimit) {
    EXPECT_EQ(PathFromUtf8("C:\\music\\a.mp3").wstring(), L"C:\\music\\a.mp3");
    const std::string longDir = "C:/" + std::string(300, 'd');
    // Behind the prefix the forward slashes come back as backslashes, while the 300-character
    // relative path below gets no prefix at all.
    EXPECT_EQ(PathFromUtf8(longDir + "/a.mp3").wstring(),
              L"\\\\?\\C:\\" + std::wstring(300, L'd') + L"\\a.mp3");
    const std::string longShare = "\\\\server\\share\\" + std::string(300, 's');
    EXPECT_EQ(PathFromUtf8(longShare).wstring(),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's'));
    EXPECT_EQ(PathFromUtf8(std::string(300, 'r')).wstring(), std::wstring(300, L'r'));
}
#endif

// A file deeper than 260 characters is read, grown, written and stripped
// like any other.
TEST(FileAccess, FilesWithLongPathsAreEdited) {
    TempDir dir;
    std::filesystem::path deep = dir.path();
    std::string name = dir.File("");
    for (int i = 0; i < 6; ++i) {
        const std::string part = std::string(50, static_cast<char>('a' + i));
        deep /= part;
        name += part + (i < 5 ? "/" : "");
    }
    std::filesystem::create_directories(PathFromUtf8(name));
    name += "/song.mp3";
    ASSERT_GT(name.size(), 300u);
    const std::string audio(4096, '\x55');
    TempDir::WriteFile(name, audio);

    TID3v2 v2(name);
    v2.Read();
    v2.SetTitle("Deep");
    v2.Write();
    TID3v1 v1(name);
    v1.Read();
    v1.title = "Deep";
    v1.Write();

    TID3v2 back(name);
    back.Read();
    EXPECT_EQ(back.GetTitle(), "Deep");
    back.RemoveTag();
    TID3v1 backV1(name);
    backV1.Read();
    EXPECT_EQ(backV1.title, "Deep");
    backV1.RemoveTag();
    // With both tags removed, the file must hold the 4096 original bytes again, so neither tag
    // touched the audio.
    EXPECT_EQ(TempDir::ReadFile(name), audio);
}
