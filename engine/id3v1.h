// The ID3v1 tag: the fixed 128-byte block at the very end of an MP3 file.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/id3.h"

class TID3v1 : public TID3 {
public:
    explicit TID3v1(const std::string& fileName);
    ~TID3v1() = default;

    void Open(const std::string& fileName) override;
    bool HasTag() override { return tagPresent; }
    std::string& GetVersion() override { return versionText; }
    void Read() override;
    // Read from `file`, a stream already open on `fileName` (see
    // ReadBothTags); the stream's position and state do not matter.
    void ReadFrom(std::istream& file);
    // Overwrites the block in place, or appends one when the file has none;
    // refused when the file's length or its block changed since the last
    // Read. The bytes are flushed to the disk (disk_sync.h).
    void Write() override;
    // Cuts the block off the file by truncating it in place.
    void RemoveTag();

    // Empty text keeps the current year; otherwise exactly 4 digits.
    void SetYear(const std::string& text);
    // Empty text keeps the current track; otherwise digits only, of which the
    // first 3 are kept. Whether the number fits a byte is decided in Write.
    void SetTrack(const std::string& text);

    bool tagPresent = false;
    std::string fileName;     // UTF-8 path
    std::string versionText;  // "1.0", "1.1" or empty when no block was found

    // Field texts, UTF-8. The block stores ISO-8859-1; on writing, characters
    // outside it become "?" and each field is cut to its length in bytes
    // (title, artist, album, comment 30; year 4; comment 28 with a track).
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    std::string track;  // decimal text, empty when the block has no track
    std::string genre;  // an entry of GenreNames, or " " for no genre

private:
    // The file's length and whether it held a block, as the last Read or
    // Write left it (length -1 before any); Write refuses a file that no
    // longer matches, since the block's place would be taken from there.
    long long lengthSeen = -1;
    bool blockSeen = false;
    // The genre byte as read and the text it was shown as: while `genre`
    // still holds that text, Write keeps the byte, so a number the table
    // lacks (read as " ") survives an edit of another field.
    unsigned char genreByte = 255;
    std::string genreShown;
};
