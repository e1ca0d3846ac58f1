// How the tool reports a file it could not handle: one line on the error
// stream, then on to the next file.
#pragma once

#include <exception>
#include <ostream>
#include <string>

#include "cli/plain_text.h"
#include "engine/durable_file.h"
#include "engine/file_access.h"
#include "engine/id3.h"

inline constexpr const char* kNotARegularFile =
    "not a regular file (a folder, a device or a FIFO); left alone";

class Failures {
public:
    explicit Failures(std::ostream& err) : err_(err) {}

    // The engine's message names the file when it is about the file itself;
    // other messages get the file name in front. Names and texts from files
    // are shown escaped (see Printable).
    void Report(const std::string& file, const std::string& message) {
        err_ << "quendra-tag: ";
        if (message.find(file) == std::string::npos) err_ << Printable(file) << ": ";
        err_ << Printable(message) << '\n';
        ++count_;
    }

    // Runs `work` for one file; a failure is reported and does not stop the
    // command. Returns the failure's message, empty on success. What is not
    // a regular file is left alone: reading a FIFO would wait for a writer,
    // and a device is no MP3 file.
    template <typename Work>
    std::string Guard(const std::string& file, Work&& work) {
        std::string message;
        try {
            if (KindOfFile(PathFromUtf8(file)) == FileKind::Other) {
                throw TID3Exception{kNotARegularFile};
            }
            work();
            return {};
        } catch (const TID3Exception& e) {
            message = e.message;
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (message.empty()) message = "failed";
        Report(file, message);
        return message;
    }

    int ExitStatus() const { return count_ == 0 ? 0 : 1; }

private:
    std::ostream& err_;
    int count_ = 0;
};
