// The durable replacement on POSIX systems, through the ID3v2 writer's grow
// and strip paths and directly: what the replaced file keeps, what is
// refused, and what a killed writer leaves behind.
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "durable_fixtures.h"
#include "engine/durable_file.h"

using namespace durable_fixtures;
using testing_files::TempDir;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

struct stat StatOf(const std::string& name) {
    struct stat info {};
    EXPECT_EQ(lstat(name.c_str(), &info), 0) << name;
    return info;
}

// Runs `work` in a child process; the result is its exit code, or 128 plus
// the signal that ended it.
template <typename Work>
int InChild(Work&& work) {
    const pid_t child = fork();
    if (child == 0) {
        int code = 99;
        try {
            code = work();
        } catch (const TID3Exception&) {
            code = 98;
        }
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The id of a process that has ended.
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

bool FolderTakesUnnamedFiles(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
#else
    return false;
#endif
}

std::string AttributeOf(const std::string& name, const char* attribute) {
    char value[4096];
    const ssize_t size = getxattr(name.c_str(), attribute, value, sizeof value);
    return size < 0 ? std::string("(none: ") + std::strerror(errno) + ")"
                    : std::string(value, static_cast<std::size_t>(size));
}

// A POSIX ACL in the kernel's attribute layout: version 2, then entries of
// tag, permissions and id. Entries for the owner, the group and others
// carry no id.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};

std::string AclAttribute(std::initializer_list<AclEntry> entries) {
    const auto little = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::string out = little(2, 4);
    for (const AclEntry& e : entries)
        out += little(e.tag, 2) + little(e.permissions, 2) + little(e.id, 4);
    return out;
}

constexpr std::uint32_t kNoId = 0xFFFFFFFF;
enum : std::uint16_t { kOwner = 1, kUser = 2, kGroup = 4, kMask = 0x10, kOther = 0x20 };

}  // namespace

// Run as root, the new file gets the old one's owner and group along with
// its mode: it is a new file (another inode) that no one can tell apart.
TEST(DurableReplacement, KeepsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("theirs.mp3", original);
    ASSERT_EQ(chown(name.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    const struct stat before = StatOf(name);
    GrowTitle(name);
    const struct stat after = StatOf(name);
    EXPECT_NE(after.st_ino, before.st_ino) << "expected a replacement, not an in-place rewrite";
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNoGroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    ExpectGrown(name, original);
    EXPECT_EQ(NamesIn(dir.path()).size(), 1u);
}

// A user who may write another user's file in a shared folder cannot give
// a new file that owner: the file is rewritten in place and keeps its
// owner, group and mode. A file that changed meanwhile is not rewritten.
TEST(DurableReplacement, AnotherUsersFileIsRewrittenInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file of one user and write it as another";
    }
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::filesystem::path shared = dir.path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string original = TaggedFile(300000);
    const std::string name = (shared / "theirs.mp3").string();
    TempDir::WriteFile(name, original);
    ASSERT_EQ(chmod(name.c_str(), 0666), 0);
    const struct stat before = StatOf(name);

    const int grown = InChild([&] {
        if (setgid(kNoGroup) != 0 || setuid(kNobody) != 0) return 3;
        DurableReplacement probe{std::filesystem::path(name)};
        if (!probe.Create() || !probe.RewritesInPlace()) return 4;
        GrowTitle(name);
        return 0;
    });
    ASSERT_EQ(grown, 0);
    const struct stat after = StatOf(name);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    ExpectGrown(name, original);
    EXPECT_EQ(NamesIn(shared).size(), 1u);

    const std::string grownFile = TempDir::ReadFile(name);
    const int refused = InChild([&] {
        if (setgid(kNoGroup) != 0 || setuid(kNobody) != 0) return 3;
        DurableReplacement replacement{std::filesystem::path(name)};
        if (!replacement.Create() || !replacement.Write("new", 3)) return 4;
        std::ofstream(name, std::ios::binary | std::ios::app) << "appended";
        return replacement.Commit() ? 5 : 0;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(TempDir::ReadFile(name), grownFile + "appended");
    EXPECT_EQ(NamesIn(shared).size(), 1u);
}

struct AttributeCase {
    const char* label;
    const char* name;
    std::string value;
};

class KeepsAttribute : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(KeepsAttribute, ThroughTheReplacement) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const AttributeCase& c = GetParam();
    if (setxattr(name.c_str(), c.name, c.value.data(), c.value.size(), 0) != 0) {
        GTEST_SKIP() << "this file system does not take " << c.name << ": " << std::strerror(errno);
    }
    const std::string stored = AttributeOf(name, c.name);
    const struct stat before = StatOf(name);
    GrowTitle(name);
    const struct stat after = StatOf(name);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(AttributeOf(name, c.name), stored);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    ExpectGrown(name, original);
}

INSTANTIATE_TEST_SUITE_P(
    Linux, KeepsAttribute,
    ::testing::Values(AttributeCase{"UserAttribute", "user.quendra.note", "kept \x01\xFF"},
                      AttributeCase{"AccessControlList", "system.posix_acl_access",
                                    AclAttribute({{kOwner, 6, kNoId},
                                                  {kUser, 4, kNobody},
                                                  {kGroup, 4, kNoId},
                                                  {kMask, 4, kNoId},
                                                  {kOther, 0, kNoId}})}),
    [](const auto& param) { return std::string(param.param.label); });

// A folder's default ACL gives every new file one; the replaced file had
// none and gets none.
TEST(DurableReplacement, GivesNoAttributeTheFileLacked) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    ASSERT_EQ(chmod(name.c_str(), 0644), 0);
    const std::string inherited = AclAttribute({{kOwner, 7, kNoId},
                                                {kUser, 7, kNobody},
                                                {kGroup, 5, kNoId},
                                                {kMask, 7, kNoId},
                                                {kOther, 5, kNoId}});
    if (setxattr(dir.path().c_str(), "system.posix_acl_default", inherited.data(), inherited.size(),
                 0) != 0) {
        GTEST_SKIP() << "this file system has no default ACLs: " << std::strerror(errno);
    }
    GrowTitle(name);
    char value[256];
    EXPECT_LT(getxattr(name.c_str(), "system.posix_acl_access", value, sizeof value), 0);
    EXPECT_EQ(StatOf(name).st_mode & 07777, 0644u);
    ExpectGrown(name, original);
}

struct NotAFile {
    const char* label;
    int (*make)(const char* path);  // 0, or errno when this machine cannot make it
};

class RefusesNotAFile : public ::testing::TestWithParam<NotAFile> {};

// Nothing is opened, created or written for a target that is not a regular
// file.
TEST_P(RefusesNotAFile, BeforeAnythingIsWritten) {
    TempDir dir;
    const std::string name = dir.File("target");
    if (const int error = GetParam().make(name.c_str())) {
        GTEST_SKIP() << "cannot make a " << GetParam().label << " here: " << std::strerror(error);
    }
    const struct stat before = StatOf(name);
    DurableReplacement replacement{std::filesystem::path(name)};
    EXPECT_FALSE(replacement.Create());
    EXPECT_FALSE(replacement.Write("x", 1));
    EXPECT_FALSE(replacement.Commit());
    const struct stat after = StatOf(name);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"target"});
}

INSTANTIATE_TEST_SUITE_P(
    Posix, RefusesNotAFile,
    ::testing::Values(
        NotAFile{"Fifo", [](const char* p) { return mkfifo(p, 0666) == 0 ? 0 : errno; }},
        NotAFile{
            "CharacterDevice",
            [](const char* p) { return mknod(p, S_IFCHR | 0666, makedev(1, 3)) == 0 ? 0 : errno; }},
        NotAFile{"Folder", [](const char* p) { return mkdir(p, 0755) == 0 ? 0 : errno; }}),
    [](const auto& param) { return std::string(param.param.label); });

// A writer killed part way (here by the file size limit's signal, whose
// default is to end the process) leaves the file as it was and, where the
// folder takes unnamed files, nothing else. Elsewhere the next write in the
// folder removes what it left.
TEST(DurableReplacement, KilledWriterLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string original = TaggedFile(300000);
    const std::string name = dir.Write("killed.mp3", original);
    for (const bool strip : {false, true}) {
        const int ended = InChild([&] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit limit{100000, 100000};
            setrlimit(RLIMIT_FSIZE, &limit);
            TID3v2 tag(name);
            tag.Read();
            if (strip) {
                tag.RemoveTag();
            } else {
                tag.SetTitle(kGrownTitle);
                tag.Write();
            }
            return 0;
        });
        EXPECT_EQ(ended, 128 + SIGXFSZ) << (strip ? "strip" : "grow");
        EXPECT_EQ(TempDir::ReadFile(name), original);
        if (FolderTakesUnnamedFiles(dir.path())) {
            EXPECT_EQ(NamesIn(dir.path()).size(), 1u);
        }
    }
    GrowTitle(name);
    EXPECT_EQ(NamesIn(dir.path()).size(), 1u);
}

// Left-overs of processes that ended are removed by the next write in the
// folder; those of running processes, those still locked and other names
// stay.
TEST(DurableReplacement, NextWriteRemovesLeftOversOfEndedProcesses) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const std::string dead = std::to_string(DeadProcess());
    const std::string running = std::to_string(getppid());
    for (const std::string& leftOver : std::initializer_list<std::string>{
             ".quendra-" + dead + "-0.tmp", ".quendra-" + dead + "-1.old",
             ".quendra-" + running + "-0.tmp", ".quendra-" + dead + "-2.tmp",
             "song.quendra-" + dead + "-0.tmp", ".quendra-x-0.tmp",
             ".quendra-" + dead + "-0.tmp.mp3"}) {
        dir.Write(leftOver, "partial");
    }
    const int locked = open(dir.File(".quendra-" + dead + "-2.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    GrowTitle(name);
    close(locked);
    EXPECT_EQ(
        NamesIn(dir.path()),
        (std::set<std::string>{"a.mp3", ".quendra-" + running + "-0.tmp",
                               ".quendra-" + dead + "-2.tmp", "song.quendra-" + dead + "-0.tmp",
                               ".quendra-x-0.tmp", ".quendra-" + dead + "-0.tmp.mp3"}));
    ExpectGrown(name, original);
}

// What the README says of hard links: a file that grows or loses its tag
// is a new file under the name it was opened by; the other names keep the
// old content. An edit in place changes every name.
TEST(DurableReplacement, OtherHardLinksKeepTheOldContent) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string name = dir.Write("a.mp3", original);
    const std::string other = dir.File("b.mp3");
    ASSERT_EQ(link(name.c_str(), other.c_str()), 0);
    GrowTitle(name);
    ExpectGrown(name, original);
    EXPECT_EQ(TempDir::ReadFile(other), original);
    EXPECT_EQ(StatOf(name).st_nlink, 1u);
}

#endif
