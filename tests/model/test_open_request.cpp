// Paths given on the command line or dropped on the window: which folder
// is shown and which files are selected.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/open_request.h"

namespace {

struct PartsCase {
    const wchar_t* path;
    const wchar_t* parent;
    const wchar_t* last;
};

class PathParts : public ::testing::TestWithParam<PartsCase> {};

// A trailing separator is dropped before splitting, so "C:\music\rock\" gives C:\music and rock. A
// bare root or share gives an empty parent and an empty last part. A file at a drive's root keeps
// the separator in its parent, giving "C:\".
TEST_P(PathParts, SplitAtTheLastSeparatorKeepingTheRoot) {
    EXPECT_EQ(ParentFolderOf(GetParam().path), GetParam().parent);
    EXPECT_EQ(LastPartOf(GetParam().path), GetParam().last);
}

// Backslash and forward slash both count as separators, as the "C:/music" case shows. A name with
// no separator has an empty parent.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathParts,
    ::testing::Values(PartsCase{L"C:\\music\\a.mp3", L"C:\\music", L"a.mp3"},
                      PartsCase{L"C:\\a.mp3", L"C:\\", L"a.mp3"},
                      PartsCase{L"C:\\music\\rock\\", L"C:\\music", L"rock"},
                      PartsCase{L"C:/music/b.mp3", L"C:/music", L"b.mp3"},
                      PartsCase{L"\\\\server\\share\\a.mp3", L"\\\\server\\share", L"a.mp3"},
                      PartsCase{L"\\\\server\\share", L"", L""},
                      PartsCase{L"C:\\", L"", L""}, PartsCase{L"a.mp3", L"", L"a.mp3"}));

// A file system of a few paths, case as given.
class FakeDisk {
public:
    // Keys are matched as exact strings by std::map, so case and trailing separators must match
    // too. The case expecting C:\music\rock from a path ending in a separator passes only if that
    // path is looked up without the separator.
    FakeDisk() {
        kinds_[L"C:\\music"] = PathKind::kFolder;
        kinds_[L"C:\\music\\rock"] = PathKind::kFolder;
        kinds_[L"C:\\music\\a.mp3"] = PathKind::kFile;
        kinds_[L"C:\\music\\b.mp3"] = PathKind::kFile;
        kinds_[L"C:\\other\\c.mp3"] = PathKind::kFile;
        kinds_[L"C:\\top.mp3"] = PathKind::kFile;
    }
    // Any path not in the map, including the empty one, reports kMissing. RequestForPaths gets
    // this object as its only view of the disk.
    PathKind operator()(const std::wstring& path) const {
        const auto found = kinds_.find(path);
        return found == kinds_.end() ? PathKind::kMissing : found->second;
    }

private:
    std::map<std::wstring, PathKind> kinds_;
};

// request is nullopt when nothing given can be opened at all.
struct RequestCase {
    const char* what;
    std::vector<std::wstring> paths;
    std::optional<OpenRequest> request;
};

std::ostream& operator<<(std::ostream& out, const RequestCase& c) {
    return out << c.what;
}

class PathsToOpen : public ::testing::TestWithParam<RequestCase> {};

// has_value is compared first, and ASSERT stops the test on a mismatch. That way a wrong nullopt
// fails cleanly instead of being dereferenced by the lines below.
TEST_P(PathsToOpen, GiveTheFolderAndTheFilesToSelect) {
    const auto request = RequestForPaths(GetParam().paths, FakeDisk());
    ASSERT_EQ(request.has_value(), GetParam().request.has_value());
    if (!request) return;
    EXPECT_EQ(request->folder, GetParam().request->folder);
    EXPECT_EQ(request->files, GetParam().request->files);
}

// The first existing path decides the folder. A folder is shown with nothing selected, and a file
// shows its parent with that file selected. Later paths are kept only if they are files of that
// same parent, in the order given. Missing paths are skipped, even in first place.
INSTANTIATE_TEST_SUITE_P(
    Requests, PathsToOpen,
    ::testing::Values(
        RequestCase{"nothing given", {}, std::nullopt},
        RequestCase{"a folder", {L"C:\\music"}, OpenRequest{L"C:\\music", {}}},
        RequestCase{"a folder with a separator at the end",
                    {L"C:\\music\\rock\\"},
                    OpenRequest{L"C:\\music\\rock", {}}},
        RequestCase{"a file", {L"C:\\music\\a.mp3"}, OpenRequest{L"C:\\music", {L"a.mp3"}}},
        RequestCase{"a file at the drive's root", {L"C:\\top.mp3"}, OpenRequest{L"C:\\", {L"top.mp3"}}},
        RequestCase{"two files of one folder",
                    {L"C:\\music\\b.mp3", L"C:\\music\\a.mp3"},
                    OpenRequest{L"C:\\music", {L"b.mp3", L"a.mp3"}}},
        RequestCase{"a file of another folder is left out",
                    {L"C:\\music\\a.mp3", L"C:\\other\\c.mp3", L"C:\\music\\b.mp3"},
                    OpenRequest{L"C:\\music", {L"a.mp3", L"b.mp3"}}},
        RequestCase{"a folder after a file is left out",
                    {L"C:\\music\\a.mp3", L"C:\\music\\rock"},
                    OpenRequest{L"C:\\music", {L"a.mp3"}}},
        RequestCase{"a missing path is passed over",
                    {L"C:\\gone.mp3", L"C:\\music\\b.mp3"},
                    OpenRequest{L"C:\\music", {L"b.mp3"}}},
        RequestCase{"only missing paths", {L"C:\\gone", L""}, std::nullopt}));

}  // namespace
