#include "engine/id3v1.h"

#include <array>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/decimal.h"
#include "engine/disk_sync.h"
#include "engine/file_access.h"
#include "engine/genres.h"
#include "engine/regular_file.h"
#include "engine/text_codec.h"

namespace {

constexpr std::streamoff kBlockSize = 128;
using Block = std::array<char, kBlockSize>;

enum Offset : std::size_t {
    kTitle = 3,
    kArtist = 33,
    kAlbum = 63,
    kYear = 93,
    kComment = 97,
    kZeroBeforeTrack = 125,
    kTrack = 126,
    kGenre = 127,
};

// The text of a field: its bytes up to the first zero byte.
std::string FieldText(const Block& block, std::size_t offset, std::size_t length) {
    std::string bytes;
    for (std::size_t i = offset; i < offset + length && block[i] != '\0'; ++i) bytes += block[i];
    return Latin1ToUtf8(bytes);
}

void PutField(Block& block, std::size_t offset, std::size_t length, const std::string& utf8) {
    const std::string bytes = Utf8ToLatin1(utf8);
    for (std::size_t i = 0; i < length && i < bytes.size(); ++i) block[offset + i] = bytes[i];
}

bool IsZeroOrBlank(char c) { return c == '\0' || c == ' '; }

bool AllDigits(const std::string& text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Position of the block in a file of `length` bytes whose last 128 bytes
// start with "TAG", or -1.
std::streamoff FindBlock(std::fstream& file, std::streamoff length) {
    if (length < kBlockSize) return -1;
    char magic[3] = {};
    file.seekg(length - kBlockSize);
    file.read(magic, 3);
    if (!file) return -2;
    return (magic[0] == 'T' && magic[1] == 'A' && magic[2] == 'G') ? length - kBlockSize : -1;
}

}  // namespace

TID3v1::TID3v1(const std::string& name) : fileName(name) {}

void TID3v1::Open(const std::string& name) {
    fileName = name;
    Read();
}

void TID3v1::Read() {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    const std::unique_ptr<std::istream> opened = OpenRegularFile(fileName);
    ReadFrom(*opened);
}

void TID3v1::ReadFrom(std::istream& file) {
    file.clear();
    tagPresent = false;
    versionText.clear(), title.clear(), artist.clear(), album.clear();
    year.clear(), comment.clear(), track.clear(), genre.clear();
    genreByte = kNoGenre;
    genreShown.clear();

    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0) throw TID3Exception{OpenFailureMessage(fileName)};
    lengthSeen = length;
    blockSeen = false;
    if (length < kBlockSize) return;

    Block block{};
    file.seekg(length - kBlockSize);
    file.read(block.data(), kBlockSize);
    // A read that fails here must not leave bytes that never came from the
    // file in the fields: nothing is taken from a short read.
    if (file.gcount() != kBlockSize) throw TID3Exception{OpenFailureMessage(fileName)};
    if (block[0] != 'T' || block[1] != 'A' || block[2] != 'G') return;

    tagPresent = blockSeen = true;
    title = FieldText(block, kTitle, 30);
    artist = FieldText(block, kArtist, 30);
    album = FieldText(block, kAlbum, 30);
    year = FieldText(block, kYear, 4);

    const char c28 = block[kZeroBeforeTrack];
    const char c29 = block[kTrack];
    if (IsZeroOrBlank(c28) && !IsZeroOrBlank(c29)) {
        versionText = "1.1";
        track = IntToDecimal(static_cast<unsigned char>(c29));
        comment = FieldText(block, kComment, 29);
    } else {
        versionText = "1.0";
        comment = FieldText(block, kComment, 30);
    }

    const auto g = static_cast<unsigned char>(block[kGenre]);
    genre = g < kGenreCount ? GenreNames[g] : " ";
    genreByte = g;
    genreShown = genre;
}

void TID3v1::Write() {
    std::fstream file(PathFromUtf8(fileName), std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw TID3Exception{OpenFailureMessage(fileName)};

    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0) throw TID3Exception{WriteFailureMessage(fileName)};
    // Overwrite the block that is there now. Looking again (instead of
    // trusting the last Read alone) means a second Write on the same object
    // never appends a second block.
    const std::streamoff found = FindBlock(file, length);
    if (found == -2) throw TID3Exception{WriteFailureMessage(fileName)};
    if (lengthSeen >= 0 && (length != lengthSeen || (found >= 0) != blockSeen)) {
        throw TID3Exception{RefusedWriteMessage(fileName, "it has changed since it was read")};
    }
    const std::streamoff position = found >= 0 ? found : length;

    Block block{};
    block[0] = 'T', block[1] = 'A', block[2] = 'G';
    PutField(block, kTitle, 30, title);
    PutField(block, kArtist, 30, artist);
    PutField(block, kAlbum, 30, album);
    PutField(block, kYear, 4, year);
    PutField(block, kComment, 30, comment);

    const std::int32_t t = DecimalToInt(track);
    if (!track.empty() && t >= 0 && t <= 255) {
        block[kZeroBeforeTrack] = '\0';
        block[kTrack] = static_cast<char>(t);
        versionText = "1.1";
    } else {
        versionText = "1.0";
    }
    const unsigned char genreNumber = genre == genreShown ? genreByte : GenreIndexOf(genre);
    block[kGenre] = static_cast<char>(genreNumber);

    file.clear();
    file.seekp(position);
    file.write(block.data(), kBlockSize);
    file.flush();
    bool written = static_cast<bool>(file);
    file.close();
    written = written && !file.fail();
    if (!written) {
        // An append that failed part way (a full disk, a quota, a size
        // limit) leaves no partial block behind.
        if (position == length) {
            std::error_code ignored;
            std::filesystem::resize_file(PathFromUtf8(fileName), static_cast<std::uintmax_t>(length),
                                         ignored);
        }
        throw TID3Exception{WriteFailureMessage(fileName)};
    }
    if (!SyncWrittenFile(PathFromUtf8(fileName))) throw TID3Exception{WriteFailureMessage(fileName)};
    tagPresent = blockSeen = true;
    lengthSeen = position + kBlockSize;
    genreByte = genreNumber;
    genreShown = genre;
}

void TID3v1::RemoveTag() {
    if (!tagPresent) return;
    const std::filesystem::path path = PathFromUtf8(fileName);
    std::streamoff length = 0;
    std::streamoff found = -1;
    {
        // Opening for update first: a file that cannot be written is reported
        // as an open failure and left untouched.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!file) throw TID3Exception{OpenFailureMessage(fileName)};
        file.seekg(0, std::ios::end);
        length = file.tellg();
        if (length < 0) throw TID3Exception{WriteFailureMessage(fileName)};
        found = FindBlock(file, length);
        if (found == -2) throw TID3Exception{WriteFailureMessage(fileName)};
    }
    // Only a block that is still there is cut, so a second RemoveTag never
    // strips the last 128 bytes of the audio.
    if (found >= 0) {
        std::error_code error;
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(found), error);
        if (error || !SyncWrittenFile(path)) throw TID3Exception{WriteFailureMessage(fileName)};
        length = found;
    }
    tagPresent = blockSeen = false;
    lengthSeen = length;
}

void TID3v1::SetYear(const std::string& text) {
    if (text.empty()) return;
    if (text.size() != 4) throw TID3Exception{kV1YearLengthMessage};
    if (!AllDigits(text)) throw TID3Exception{kV1YearDigitsMessage};
    year = text;
}

void TID3v1::SetTrack(const std::string& text) {
    if (text.empty()) return;
    if (!AllDigits(text)) throw TID3Exception{kV1TrackDigitsMessage};
    track = text.substr(0, 3);
}
