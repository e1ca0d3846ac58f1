// The open handle becomes a stream through libstdc++'s file buffer over a
// descriptor, the same buffer a std::ifstream reads through.
#include "engine/regular_file.h"

#include <ext/stdio_filebuf.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/file_access.h"
#include "engine/id3.h"

namespace {

void CloseDescriptor(int descriptor) {
#ifdef _WIN32
    _close(descriptor);
#else
    close(descriptor);
#endif
}

// A stream that owns its buffer; the buffer closes the descriptor.
class DescriptorStream : public std::istream {
  public:
    explicit DescriptorStream(int descriptor)
        : std::istream(nullptr), buffer_(descriptor, std::ios::in | std::ios::binary) {
        rdbuf(&buffer_);
        if (!buffer_.is_open()) {
            CloseDescriptor(descriptor);
            setstate(std::ios::failbit);
        }
    }

  private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

enum class Opened { Regular, Other, Failed };

#ifdef _WIN32
// Folders open only with backup semantics, which asks for nothing more of
// a plain file; a device, a pipe or the console is no disk file.
Opened OpenHandle(const std::string& fileName, int& descriptor) {
    const HANDLE handle = CreateFileW(PathFromUtf8(fileName).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Opened::Failed;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return Opened::Other;
    }
    descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return Opened::Failed;
    }
    return Opened::Regular;
}
#else
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; reads of
// a regular file do not look at it.
Opened OpenHandle(const std::string& fileName, int& descriptor) {
    descriptor = open(PathFromUtf8(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return Opened::Failed;
    struct stat information {};
    if (fstat(descriptor, &information) != 0) {
        close(descriptor);
        return Opened::Failed;
    }
    if (!S_ISREG(information.st_mode)) {
        close(descriptor);
        return Opened::Other;
    }
    return Opened::Regular;
}
#endif

}  // namespace

std::string NotRegularFileMessage(const std::string& fileName) {
    return "Can't open the file " + fileName +
           ": it is not a regular file (a folder, a device or "
           "a FIFO)!";
}

std::unique_ptr<std::istream> OpenRegularFile(const std::string& fileName) {
    int descriptor = -1;
    switch (OpenHandle(fileName, descriptor)) {
        case Opened::Failed:
            throw TID3Exception{OpenFailureMessage(fileName)};
        case Opened::Other:
            throw TID3Exception{NotRegularFileMessage(fileName)};
        case Opened::Regular:
            break;
    }
    auto stream = std::make_unique<DescriptorStream>(descriptor);
    if (!*stream) throw TID3Exception{OpenFailureMessage(fileName)};
    return stream;
}
