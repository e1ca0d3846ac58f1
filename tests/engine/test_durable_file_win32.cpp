// The durable replacement on Windows: what ReplaceFileW keeps where the
// file system has it, devices refused, and what a killed writer or a dead
// one leaves behind.
#ifdef _WIN32

#include <windows.h>
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cstdlib>
#include <string>

#include "durable_fixtures.h"
#include "engine/durable_file.h"
#include "engine/file_access.h"

using namespace durable_fixtures;
using testing_files::TempDir;

namespace {

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

FILETIME CreationTime(const std::string& name) {
    FILETIME created{};
    const HANDLE file = CreateFileW(Wide(name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        GetFileTime(file, &created, nullptr, nullptr);
        CloseHandle(file);
    }
    return created;
}

bool SetCreationTime(const std::string& name, const FILETIME& created) {
    const HANDLE file = CreateFileW(Wide(name).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool set = SetFileTime(file, &created, nullptr, nullptr) != 0;
    CloseHandle(file);
    return set;
}

FILETIME NewYear2001() {
    SYSTEMTIME time{};
    time.wYear = 2001;
    time.wMonth = 1;
    time.wDay = 1;
    FILETIME out{};
    SystemTimeToFileTime(&time, &out);
    return out;
}

bool VolumeHasNamedStreams(const std::filesystem::path& folder) {
    const std::wstring root = folder.root_path().wstring();
    DWORD flags = 0;
    return GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_NAMED_STREAMS) != 0;
}

constexpr const wchar_t* kChildVariable = L"QUENDRA_KILLED_WRITER_TARGET";

}  // namespace

// ReplaceFileW keeps the creation time, where the file system keeps one
// that is set. Wine keeps none.
TEST(DurableReplacement, KeepsTheCreationTime) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const FILETIME created = NewYear2001();
    ASSERT_TRUE(SetCreationTime(name, created));
    const FILETIME stored = CreationTime(name);
    if (CompareFileTime(&created, &stored) != 0) {
        GTEST_SKIP() << "this file system does not keep a creation time that is set";
    }
    GrowTitle(name);
    ExpectGrown(name, original);
    const FILETIME kept = CreationTime(name);
    EXPECT_EQ(CompareFileTime(&created, &kept), 0);
}

// ReplaceFileW keeps the target's alternate data streams, where the
// volume has them. Wine's volumes have none.
TEST(DurableReplacement, KeepsAlternateDataStreams) {
    TempDir dir;
    if (!VolumeHasNamedStreams(dir.path())) {
        GTEST_SKIP() << "this volume has no named streams";
    }
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    TempDir::WriteFile(name + ":note", "kept");
    GrowTitle(name);
    ExpectGrown(name, original);
    EXPECT_EQ(TempDir::ReadFile(name + ":note"), "kept");
}

// A symbolic link stays a link, and the file it names is the one replaced.
TEST(DurableReplacement, ReplacesTheFileALinkNames) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string real = dir.Write("real.mp3", original);
    const std::string link = dir.File("link.mp3");
    CreateSymbolicLinkW(Wide(link).c_str(), Wide(real).c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = GetFileAttributesW(Wide(link).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        GTEST_SKIP() << "this system made no symbolic link (Wine's links are tested by "
                        "wine_tool_tests.py)";
    }
    GrowTitle(link);
    ExpectGrown(real, original);
    EXPECT_NE(GetFileAttributesW(Wide(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

TEST(DurableReplacement, RefusesADevice) {
    for (const char* device : {"NUL", "CON", "\\\\.\\NUL"}) {
        DurableReplacement replacement{std::filesystem::path(device)};
        EXPECT_FALSE(replacement.Create()) << device;
        EXPECT_NE(KindOfFile(std::filesystem::path(device)), FileKind::Regular) << device;
    }
}

// The first replacement in a folder removes the left-overs of processes
// that no longer run; its own, those another process still has open and
// other names stay.
TEST(DurableReplacement, NextWriteRemovesLeftOversOfEndedProcesses) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const std::string dead = "999999996";
    const std::string self = std::to_string(GetCurrentProcessId());
    for (const std::string& leftOver : std::initializer_list<std::string>{
             ".quendra-" + dead + "-0.tmp", ".quendra-" + dead + "-1.old",
             ".quendra-" + self + "-999.tmp", ".quendra-" + dead + "-2.tmp",
             "song.quendra-" + dead + "-0.tmp", ".quendra-x-0.tmp"}) {
        dir.Write(leftOver, "partial");
    }
    const HANDLE open = CreateFileW(Wide(dir.File(".quendra-" + dead + "-2.tmp")).c_str(),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    GrowTitle(name);
    CloseHandle(open);
    EXPECT_EQ(NamesIn(dir.path()),
              (std::set<std::string>{"a.mp3", ".quendra-" + self + "-999.tmp",
                                     ".quendra-" + dead + "-2.tmp",
                                     "song.quendra-" + dead + "-0.tmp", ".quendra-x-0.tmp"}));
    ExpectGrown(name, original);
}

// A writer that is killed while it writes leaves nothing: its temporary
// file is marked for deletion until the moment it replaces the target. The
// test runs itself as the writer, which ends itself part way.
TEST(DurableReplacement, KilledWriterLeavesNoTemporaryFile) {
    wchar_t target[MAX_PATH * 4];
    if (GetEnvironmentVariableW(kChildVariable, target, MAX_PATH * 4) > 0) {
        DurableReplacement replacement{std::filesystem::path(target)};
        if (!replacement.Create() || !replacement.Write("partial", 7)) ExitProcess(2);
        TerminateProcess(GetCurrentProcess(), 7);
    }
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("killed.mp3", original);
    wchar_t self[MAX_PATH * 4];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH * 4), 0u);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=DurableReplacement.KilledWriterLeavesNoTemporaryFile";
    ASSERT_TRUE(SetEnvironmentVariableW(kChildVariable, Wide(name).c_str()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(kChildVariable, nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(child.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(TempDir::ReadFile(name), original);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"killed.mp3"});
}

// What the README says of hard links: the file grown through one name is a
// new file; the other names keep the old content.
TEST(DurableReplacement, OtherHardLinksKeepTheOldContent) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const std::string other = dir.File("b.mp3");
    if (!CreateHardLinkW(Wide(other).c_str(), Wide(name).c_str(), nullptr)) {
        GTEST_SKIP() << "this file system has no hard links";
    }
    GrowTitle(name);
    ExpectGrown(name, original);
    EXPECT_EQ(TempDir::ReadFile(other), original);
}

#endif
