// The benchmark's floors: the least any tagger has to do.
//   floor read FILE...  open, read the first 64 KiB and the last 128
//                       bytes, close: every tag read needs at least this
//   floor safe FILE...  copy the file beside itself, flush it to disk and
//                       rename it over the original: every rewrite that
//                       survives a crash needs at least this
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadEnds(const char* path, std::vector<char>& buffer) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    bool ok = read(fd, buffer.data(), 64 * 1024) >= 0;
    const off_t end = lseek(fd, 0, SEEK_END);
    ok = ok && end >= 0 && pread(fd, buffer.data(), 128, end >= 128 ? end - 128 : 0) >= 0;
    return close(fd) == 0 && ok;
}

bool CopyAll(int from, int to, std::vector<char>& buffer) {
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) return false;
            done += put;
        }
    }
}

bool SafeRewrite(const char* path, std::vector<char>& buffer) {
    const std::string temporary = std::string(path) + ".floor-tmp";
    const int from = open(path, O_RDONLY);
    if (from < 0) return false;
    struct stat status {};
    const int to = fstat(from, &status) == 0
                       ? open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, status.st_mode & 07777)
                       : -1;
    bool ok = to >= 0 && CopyAll(from, to, buffer) && fsync(to) == 0;
    ok = (to < 0 || close(to) == 0) && ok;
    close(from);
    ok = ok && rename(temporary.c_str(), path) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "safe") != 0)) {
        std::fprintf(stderr, "usage: floor read|safe FILE...\n");
        return 2;
    }
    const bool read = std::strcmp(argv[1], "read") == 0;
    // The same chunk size as the engine's copies.
    std::vector<char> buffer(read ? 64 * 1024 : 1024 * 1024);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        if (!(read ? ReadEnds(argv[i], buffer) : SafeRewrite(argv[i], buffer))) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
