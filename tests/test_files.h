// Helpers for tests that work on real files: a private temporary folder
// and whole-file reads and writes by UTF-8 name.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/file_access.h"

namespace testing_files {

// Builds a byte string from integers, each cast to char, so {0xEF, 0xBB} gives two bytes. This
// lets tests write content that is not valid text.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

// A folder that exists for the test's lifetime; files are named in UTF-8.
class TempDir {
public:
    // The name joins a random_device value with a counter shared by the whole process, so two
    // folders made in one run differ even if the random values repeat.
    TempDir() {
        std::random_device seed;
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("quendra-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // On Windows the "\\?\" form reaches files deeper than 260 characters.
#ifdef _WIN32
        const std::filesystem::path root(L"\\\\?\\" + path_.wstring());
#else
        const std::filesystem::path& root = path_;
#endif
        // Owner rights are added back to the root and to every entry before removal, so files a
        // test made read-only can still be deleted. Errors are collected in codes, so the
        // destructor never throws.
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::recursive_directory_iterator it(root, ignored), end;
        // The walk stops at the first error from the iterator. An error on a single entry's
        // permissions does not stop it.
        for (; !ignored && it != end; it.increment(ignored)) {
            std::error_code alsoIgnored;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, alsoIgnored);
        }
        std::filesystem::remove_all(root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // UTF-8 name of a file in the folder.
    std::string File(const std::string& utf8Name) const {
#ifdef _WIN32
        // Joins the folder's UTF-8 form and the name as text with a backslash, so the result stays
        // a UTF-8 string.
        return path_.u8string() + "\\" + utf8Name;
#else
        return (path_ / utf8Name).string();
#endif
    }

    std::string Write(const std::string& utf8Name, const std::string& content) const {
        const std::string name = File(utf8Name);
        WriteFile(name, content);
        return name;
    }

    static void WriteFile(const std::string& utf8Name, const std::string& content) {
        // Any existing content is truncated, and write failures are not reported to the caller.
        std::ofstream out(PathFromUtf8(utf8Name), std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    static std::string ReadFile(const std::string& utf8Name) {
        std::ifstream in(PathFromUtf8(utf8Name), std::ios::binary);
        // Reads every byte in binary mode; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Removes the write bit for owner, group and others. TempDir's destructor gives the owner its
// rights back before deleting.
inline void MakeReadOnly(const std::string& utf8Name) {
    std::filesystem::permissions(PathFromUtf8(utf8Name),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

}  // namespace testing_files
