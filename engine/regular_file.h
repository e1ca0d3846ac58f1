// Opening a file for reading only when it is a regular file. Reading a
// FIFO waits for a writer that may never come, a terminal waits for
// input, and a folder or a device is no MP3 file or image. The file is
// opened first, without waiting and without becoming anyone's terminal,
// and what it is is asked of the open handle, so the path is looked up
// once and cannot change meaning between the check and the read.
#pragma once

#include <istream>
#include <memory>
#include <string>

// "Can't open the file " + fileName + ": it is not a regular file (a
// folder, a device or a FIFO)!"
std::string NotRegularFileMessage(const std::string& fileName);

// Opens `fileName` (UTF-8) for binary reading. Throws TID3Exception with
// OpenFailureMessage when it cannot be opened, and with
// NotRegularFileMessage when it is not a regular file.
std::unique_ptr<std::istream> OpenRegularFile(const std::string& fileName);
