// Image files for pictures: an image is read whole and recognised before
// any tag is touched, and a picture's bytes are saved to a file. Used by
// the command-line tool and the panel alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image_format.h"

struct ImageFile {
    std::vector<std::uint8_t> bytes;
    ImageInfo info;
};

// Reads the image file `fileName` (UTF-8) whole. Throws TID3Exception with
// the open-failure text when it cannot be opened or read, with
// NotRegularFileMessage (regular_file.h) for a folder, a device or a FIFO,
// with "The file NAME is too large for a picture in an ID3v2 tag!" when a
// tag could not hold it (the file is then not read), and with "The file
// NAME is not a JPEG, PNG, GIF, BMP or WebP image!".
ImageFile ReadImageFile(const std::string& fileName);

// Writes `bytes` into the file `fileName` (UTF-8) and flushes them to the
// disk (disk_sync.h). A new file that cannot be written completely is
// removed again. A file already there is replaced only when `replace`, in
// one atomic step that keeps its permissions and owner (durable_file.h);
// otherwise the write is refused with "Can't write the file NAME: it
// already exists!", and a folder, a device or a FIFO is never written.
// Failures throw TID3Exception with "Can't write the file NAME!".
void SaveImageFile(const std::string& fileName, const std::uint8_t* bytes, std::size_t size,
                   bool replace);
