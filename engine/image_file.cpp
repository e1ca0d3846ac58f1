/*
 * Reads an image file whole and checks that it is one before returning its bytes, and saves
 * picture bytes under a file name. Reading goes through OpenRegularFile, limits the size to what
 * an ID3v2 picture frame can hold, and asks RecogniseImage for the format and pixel size. Saving
 * chooses by what is at the name: a missing file is written fresh and synced, a regular file is
 * replaced through DurableReplacement, and anything else is refused. Every failure throws
 * TID3Exception with a message built from the file name.
 */
#include "engine/image_file.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <system_error>

#include "engine/disk_sync.h"
#include "engine/durable_file.h"
#include "engine/file_access.h"
#include "engine/id3.h"
#include "engine/regular_file.h"
#include "engine/syncsafe.h"

namespace {

void WriteNewFile(const std::string& fileName, const std::uint8_t* bytes, std::size_t size) {
    const std::filesystem::path path = PathFromUtf8(fileName);
    bool written = false;
    {
        // The stream lives in its own scope so that it is destroyed before a failed file is
        // removed.
        std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out) throw TID3Exception{WriteFailureMessage(fileName)};
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        out.close();
        // A failed write, a failed close or a failed sync all count as not written.
        written = !out.fail() && SyncWrittenFile(path);
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw TID3Exception{WriteFailureMessage(fileName)};
    }
}

void ReplaceFile(const std::string& fileName, const std::uint8_t* bytes, std::size_t size) {
    DurableReplacement replacement(PathFromUtf8(fileName));
    // The steps run in order and stop at the first that fails, so Commit is reached only after a
    // complete write.
    if (!replacement.Create() || !replacement.Write(bytes, size) || !replacement.Commit()) {
        throw TID3Exception{WriteFailureMessage(fileName)};
    }
}

}  // namespace

ImageFile ReadImageFile(const std::string& fileName) {
    const std::unique_ptr<std::istream> file = OpenRegularFile(fileName);
    file->seekg(0, std::ios::end);
    // The size comes from seeking to the end; tellg gives -1 when that fails, which the check
    // below catches.
    const std::int64_t length = file->tellg();
    file->seekg(0);
    if (length < 0 || !*file) throw TID3Exception{OpenFailureMessage(fileName)};
    // A picture frame holds the image and a few bytes in front of it.
    if (length > static_cast<std::int64_t>(kSyncsafeMax) - 1024) {
        // The limit is checked before the buffer is resized, so an oversized file is never read
        // into memory.
        throw TID3Exception{"The file " + fileName +
                            " is too large for a picture in an ID3v2 tag!"};
    }
    ImageFile image;
    image.bytes.resize(static_cast<std::size_t>(length));
    file->read(reinterpret_cast<char*>(image.bytes.data()), static_cast<std::streamsize>(length));
    // A short read, such as from a file that shrank after its size was taken, is treated as a
    // failure to open.
    if (file->gcount() != length) throw TID3Exception{OpenFailureMessage(fileName)};
    image.info = RecogniseImage(image.bytes.data(), image.bytes.size());
    if (!image.info.IsImage()) {
        throw TID3Exception{"The file " + fileName + " is not a " + kImageFormatList + " image!"};
    }
    return image;
}

void SaveImageFile(const std::string& fileName, const std::uint8_t* bytes, std::size_t size,
                   bool replace) {
    switch (KindOfFile(PathFromUtf8(fileName))) {
        case FileKind::Missing:
            WriteNewFile(fileName, bytes, size);
            return;
        case FileKind::Other:
            throw TID3Exception{RefusedWriteMessage(fileName, "it is not a regular file")};
        case FileKind::Regular:
            if (!replace) throw TID3Exception{RefusedWriteMessage(fileName, "it already exists")};
            ReplaceFile(fileName, bytes, size);
            return;
    }
}
