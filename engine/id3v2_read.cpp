// The ID3v2 tag in memory and how it is read from the file.
#include "engine/id3v2.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>

#include "engine/decimal.h"
#include "engine/file_access.h"
#include "engine/id3v2_versions.h"
#include "engine/regular_file.h"
#include "engine/syncsafe.h"

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFooterSize = 10;

bool ReadExactly(std::istream& file, void* buffer, std::int64_t count) {
    file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return file.gcount() == count;
}

bool IsPadding(const std::vector<std::uint8_t>& body, std::size_t at) {
    return ::IsPadding(body.data() + at, body.size() - at);
}

// Where the trailing zero bytes of `body` begin. Padding is usually most of
// a tag, so it is skipped eight bytes at a time.
std::size_t EndOfContent(const std::vector<std::uint8_t>& body) {
    std::size_t end = body.size();
    for (std::uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, body.data() + end - sizeof word, sizeof word);
        if (word != 0) break;
    }
    while (end > 0 && body[end - 1] == 0) --end;
    return end;
}

// True when a frame ending at `at` is followed by something a tag can hold
// there: the end of the tag, the padding, or another frame.
bool IsFrameBoundary(const std::vector<std::uint8_t>& body, std::uint64_t at) {
    if (at > body.size()) return false;
    if (at == body.size()) return true;
    const std::size_t rest = body.size() - static_cast<std::size_t>(at);
    const std::uint8_t* next = body.data() + at;
    if (rest >= kHeaderSize && IsFrameId(next, 4)) return true;
    return IsPadding(body, static_cast<std::size_t>(at));
}

}  // namespace

TID3v2::TID3v2(const std::string& name) : fileName(name) {}

void TID3v2::Open(const std::string& name) {
    fileName = name;
    Read();
}

std::string& TID3v2::GetVersion() {
    versionText = "2." + IntToDecimal(majorVersion) + "." + IntToDecimal(revision);
    return versionText;
}

void TID3v2::Clear() {
    tagLength = newTagLength = paddingLength = 0;
    std::memset(header, 0, sizeof header);
    majorVersion = revision = flags = 0;
    tagSize = 0;
    hasExtendedHeader = false;
    extendedHeader.clear();
    extendedHeaderSize = 0;
    hasFooter = false;
    std::memset(footer, 0, sizeof footer);
    modified = false;
    tagPresent = false;
    readDone = false;
    versionText.clear();
    frames.clear();
    opaque.clear();
    refusal.clear();
    for (std::string* cache :
         {&titleCache, &artistCache, &albumCache, &yearCache, &commentCache, &trackCache,
          &genreCache, &composerCache, &origArtistCache, &copyrightCache, &encodedByCache,
          &urlCache, &genreText}) {
        cache->clear();
    }
}

std::uint8_t TID3v2::FrameVersion() const { return tagPresent && majorVersion <= 3 ? 3 : 4; }

std::uint8_t TID3v2::WrittenVersion() const { return tagPresent && majorVersion == 3 ? 3 : 4; }

std::int32_t TID3v2::EditedTagLength() const {
    // The extended header is not written back.
    std::int64_t length = tagPresent ? kHeaderSize : 0;
    for (const auto& entry : frames) length += kHeaderSize + entry.second.size;
    length += static_cast<std::int64_t>(opaque.size());
    return static_cast<std::int32_t>(length);
}

void TID3v2::Read() {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    const std::unique_ptr<std::istream> opened = OpenRegularFile(fileName);
    ReadFrom(*opened);
}

void TID3v2::ReadFrom(std::istream& file) {
    file.clear();
    Clear();

    file.seekg(0, std::ios::end);
    const std::int64_t fileLength = file.tellg();
    file.seekg(0);
    if (fileLength < 0 || !file) throw TID3Exception{OpenFailureMessage(fileName)};
    if (fileLength < kHeaderSize) {
        readDone = true;
        return;
    }

    std::uint8_t head[kHeaderSize];
    if (!ReadExactly(file, head, kHeaderSize)) throw TID3Exception{OpenFailureMessage(fileName)};
    if (head[0] != 'I' || head[1] != 'D' || head[2] != '3') {
        readDone = true;
        return;
    }

    std::memcpy(header, head, kHeaderSize);
    majorVersion = head[3];
    revision = head[4];
    flags = head[5];
    tagSize = static_cast<std::int32_t>(DecodeSyncsafe(head + 6));
    tagPresent = true;
    const std::int64_t tagEnd = kHeaderSize + static_cast<std::int64_t>(tagSize);

    // A version this engine does not know is reported but not parsed.
    if (!IsSupportedMajorVersion(majorVersion)) {
        tagLength = newTagLength = kHeaderSize;
        paddingLength = tagSize;
        readDone = true;
        return;
    }
    const TagFlagMeaning meaning = TagFlagsOf(majorVersion, flags);

    // Only what the file holds is read: a tag size beyond the end of the
    // file leaves the missing part to count as padding.
    const std::int64_t available = std::min(tagEnd, fileLength) - kHeaderSize;
    std::vector<std::uint8_t> body(static_cast<std::size_t>(available));
    if (!ReadExactly(file, body.data(), available)) {
        Clear();
        throw TID3Exception{OpenFailureMessage(fileName)};
    }
    if (meaning.unsynchronised && majorVersion <= 3) {
        body = Deunsynchronise(body.data(), body.size());
    }

    // A tag whose frames cannot be found reads as empty and is not written:
    // a new tag in its place would wipe what it holds.
    std::size_t pos = 0;
    if (meaning.compressed) {
        refusal = "its ID3v2.2 tag is marked as compressed, and no compression scheme was ever "
                  "defined for it";
    } else if (meaning.extendedHeader && !ReadExtendedHeader(body, pos)) {
        refusal = "its ID3v2 tag announces an extended header that cannot be read";
    } else {
        ScanFrames(body, pos, meaning.unsynchronised && majorVersion == 4);
    }
    body = {};
    // A v2.2 tag is written as v2.4, whose frames have another layout: bytes
    // that are no frame could not be carried over.
    if (majorVersion == 2 && !opaque.empty()) {
        refusal = "its ID3v2.2 tag holds bytes that are no frame and cannot be carried over to "
                  "ID3v2.4";
    }

    // A footer is taken only where "3DI" stands: some writers set the flag
    // without one, and the ten bytes after their tag are audio. A footer
    // cut off by the end of the file counts with what the file holds of it.
    if (meaning.footer && tagEnd + 3 <= fileLength) {
        const std::int64_t count = std::min<std::int64_t>(kFooterSize, fileLength - tagEnd);
        if (!ReadExactly(file, footer, count)) throw TID3Exception{OpenFailureMessage(fileName)};
        hasFooter = std::memcmp(footer, "3DI", 3) == 0;
        if (!hasFooter) std::memset(footer, 0, sizeof footer);
    }

    tagLength = static_cast<std::int32_t>(kHeaderSize + pos);
    paddingLength = static_cast<std::int32_t>(tagEnd - tagLength);
    if (hasFooter && paddingLength != 0 && refusal.empty()) {
        tagLength = static_cast<std::int32_t>(tagEnd);
        newTagLength = paddingLength = 0;
        refusal = "its ID3v2 tag could not be read";
        throw TID3Exception{kFooterAndPaddingMessage};
    }
    newTagLength = EditedTagLength();
    readDone = true;
}

// Finds where the frames start after the tag header when the flag says an
// extended header comes first. Some taggers set the flag without writing
// the block: when its length cannot be right and a frame stands right
// after the tag header, the frames start there. False when neither holds.
bool TID3v2::ReadExtendedHeader(const std::vector<std::uint8_t>& body, std::size_t& pos) {
    const std::uint64_t length = body.size() >= 4 ? ExtendedHeaderLength(majorVersion, body.data()) : 0;
    const std::uint64_t shortest = majorVersion == 3 ? 10 : 6;
    if (length >= shortest && length <= body.size() && IsFrameBoundary(body, length)) {
        hasExtendedHeader = true;
        extendedHeaderSize = static_cast<std::int32_t>(length);
        extendedHeader.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
        pos = static_cast<std::size_t>(length);
        return true;
    }
    flags = static_cast<std::uint8_t>(flags & ~kTagExtendedHeaderFlag);
    pos = 0;
    return FrameStartsAt(body, 0);
}

bool TID3v2::FrameStartsAt(const std::vector<std::uint8_t>& body, std::size_t pos) const {
    if (body.size() - pos < kHeaderSize || !IsFrameId(body.data() + pos, 4)) return false;
    const std::uint8_t* sizeBytes = body.data() + pos + 4;
    const std::uint64_t dataStart = pos + kHeaderSize;
    if (majorVersion == 4 && IsFrameBoundary(body, dataStart + DecodeBigEndian(sizeBytes, 4))) {
        return true;
    }
    return IsFrameBoundary(body, dataStart + DecodeFrameSize(majorVersion, sizeBytes));
}

// Walks the frames from `pos`. A frame with an invalid ID is skipped by its
// size when that leads to another frame, the padding or the tag's end, and
// kept as it stands; where the walk cannot go on, the rest of the tag up to
// its trailing zero bytes is kept as it stands. `pos` ends where the
// padding starts.
void TID3v2::ScanFrames(const std::vector<std::uint8_t>& body, std::size_t& pos,
                        bool unsynchronisedTag) {
    const auto headerSize = static_cast<std::size_t>(FrameHeaderSize(majorVersion));
    const int idLength = FrameIdLength(majorVersion);
    const bool plainSizes =
        majorVersion == 4 && V24PlainSizesWin(body.data() + pos, body.size() - pos);
    const std::size_t end = EndOfContent(body);  // the padding starts there at the latest
    while (pos < end && body.size() - pos >= headerSize) {
        const std::uint8_t* h = body.data() + pos;
        const std::uint64_t size = plainSizes ? DecodeBigEndian(h + idLength, 4)
                                              : DecodeFrameSize(majorVersion, h + idLength);
        if (size > body.size() - pos - headerSize) break;
        const std::uint64_t next = pos + headerSize + size;

        std::string id;
        if (IsFrameId(h, idLength)) {
            id.assign(reinterpret_cast<const char*>(h), static_cast<std::size_t>(idLength));
        } else if (majorVersion == 3) {
            id = PaddedV22FrameId(h);
        }
        if (!id.empty()) {
            const auto dataStart = body.begin() + static_cast<std::ptrdiff_t>(pos + headerSize);
            AddFrame(std::move(id), h,
                     std::vector<std::uint8_t>(dataStart, dataStart + static_cast<std::ptrdiff_t>(size)),
                     unsynchronisedTag);
        } else {
            // Zero bytes in the ID start no frame: what follows them is the
            // unparsed rest.
            const bool blankId = std::all_of(h, h + idLength, [](std::uint8_t b) { return b == 0; });
            if (blankId || !IsFrameBoundary(body, next)) break;
            opaque.insert(opaque.end(), h, h + headerSize + size);
        }
        pos = static_cast<std::size_t>(next);
    }
    if (pos < end) {
        opaque.insert(opaque.end(), body.begin() + static_cast<std::ptrdiff_t>(pos),
                      body.begin() + static_cast<std::ptrdiff_t>(end));
        pos = end;
    }
}

void TID3v2::AddFrame(std::string id, const std::uint8_t* frameHeader,
                      std::vector<std::uint8_t> data, bool unsynchronisedTag) {
    TID3v2Frame frame;
    if (majorVersion == 2) {
        // Held in v2.3 form, so that the getters find it under its later
        // ID; a frame without a successor keeps its own ID.
        std::string successor = FrameIdFromV22(id);
        std::vector<std::uint8_t> converted;
        if (successor == "APIC" || successor == "LINK") {
            const bool ok = successor == "APIC" ? PictureFromV22(data, converted)
                                                : LinkFromV22(data, converted);
            if (ok) {
                data = std::move(converted);
            } else {
                successor.clear();
            }
        }
        if (!successor.empty()) id = successor;
        std::memcpy(frame.header, id.data(), id.size());
        EncodeFrameSize(3, static_cast<std::uint32_t>(data.size()), frame.header + 4);
    } else {
        std::memcpy(frame.header, frameHeader, kHeaderSize);
        // A v2.2 ID that a v2.3 tag carries is replaced by its successor.
        std::memcpy(frame.header, id.data(), 4);
        // In v2.4 the tag flag means every frame is unsynchronised; the
        // frames say so themselves from now on, because Write clears the
        // tag flag.
        if (unsynchronisedTag) frame.header[9] |= static_cast<std::uint8_t>(kFrameUnsynchronisedFlag24 >> 8);
    }
    std::memcpy(frame.id, id.data(), id.size());
    frame.data = std::move(data);
    frame.size = static_cast<std::int32_t>(frame.data.size());
    frame.flags = static_cast<std::uint16_t>(frame.header[8] | (frame.header[9] << 8));
    frames.emplace(id, std::move(frame));
}
