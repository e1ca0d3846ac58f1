// Writing the ID3v2 tag back into its file, and removing it.
//
// An edited tag that fits the room of the old one (header, frames, padding
// and a footer) is written in place and touches no other byte; its bytes
// are flushed to the disk (disk_sync.h). A tag that grows, and the removal
// of a tag, move the audio: the new file is written beside the old one and
// replaces it in one atomic step, the audio copied in chunks so that
// memory does not grow with the file. Either way Write first checks that
// the tag is still where and as large as the last Read found it.
#include "engine/id3v2.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/decimal.h"
#include "engine/disk_sync.h"
#include "engine/durable_file.h"
#include "engine/file_access.h"
#include "engine/id3v2_versions.h"
#include "engine/syncsafe.h"

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFooterSize = 10;
constexpr std::int64_t kGrowthPadding = 512;
constexpr std::int64_t kCopyChunk = 1 << 20;

std::int64_t FileLengthOf(std::fstream& file) {
    file.seekg(0, std::ios::end);
    const std::int64_t length = file.tellg();
    return file ? length : -1;
}

bool WriteZeros(std::fstream& file, std::int64_t count) {
    static const char zeros[4096] = {};
    while (count > 0 && file) {
        const std::int64_t step = std::min<std::int64_t>(count, sizeof zeros);
        file.write(zeros, static_cast<std::streamsize>(step));
        count -= step;
    }
    return static_cast<bool>(file);
}

// Whether a footer ("3DI") stands at `position`.
bool FooterAt(std::fstream& file, std::int64_t position) {
    char magic[3] = {};
    file.clear();
    file.seekg(position);
    file.read(magic, 3);
    const bool found = file.gcount() == 3 && std::memcmp(magic, "3DI", 3) == 0;
    file.clear();
    return found;
}

// A text frame's data for ASCII text.
std::vector<std::uint8_t> TextFrameData(const std::string& ascii) {
    std::vector<std::uint8_t> data(1, 0);
    data.insert(data.end(), ascii.begin(), ascii.end());
    return data;
}

void SetTagSize(std::vector<std::uint8_t>& tag, std::uint32_t size) {
    EncodeSyncsafe(size, tag.data() + 6);
}

}  // namespace

// The room the old tag takes at the start of the file: header, extended
// header, frames, padding and footer, but never more than the file holds.
std::int64_t TID3v2::OldTagRoom(std::int64_t fileLength) const {
    if (!tagPresent) return 0;
    const std::int64_t end =
        static_cast<std::int64_t>(tagLength) + paddingLength + (hasFooter ? kFooterSize : 0);
    return std::min(end, fileLength);
}

// A v2.3 tag stays v2.3; every other tag is written as v2.4.0, a v2.2 tag
// with its frames carried over to their v2.4 successors (a frame without
// one is dropped; the year, date and time join in TDRC where they can). The frames are written in ID order, followed by the
// bytes kept as they stand; unsynchronisation of the whole tag, the footer
// and the extended header are dropped (its CRC and padding size would no
// longer be true of the rewritten tag).
TID3v2::TagImage TID3v2::BuildTag() const {
    TagImage image;
    const bool fromV22 = tagPresent && majorVersion == 2;
    const bool keepsVersion = tagPresent && !fromV22;
    if (keepsVersion) {
        image.majorVersion = majorVersion;
        image.revision = revision;
        image.flags = static_cast<std::uint8_t>(
            flags & ~(kTagUnsynchronisedFlag | kTagFooterFlag | kTagExtendedHeaderFlag));
    }
    const std::string recordingTime = fromV22 ? RecordingTimeFromV22() : std::string();
    const TID3v2Frame* yearFrame = recordingTime.empty() ? nullptr : FirstFrame("TYER");
    for (auto source = frames.cbegin(); source != frames.cend(); ++source) {
        const std::string& key = source->first;
        const TID3v2Frame& frame = source->second;
        const std::string id = fromV22 ? FrameIdForV24(key) : key;
        if (id.size() != 4) continue;
        // The date and the time that went into the recording time.
        if (!recordingTime.empty() && (key == "TDAT" || (key == "TIME" && recordingTime.size() > 10))) {
            continue;
        }
        TID3v2Frame out;
        std::memcpy(out.header, id.data(), 4);
        std::memcpy(out.header + 8, frame.header + 8, 2);
        std::memcpy(out.id, id.data(), 4);
        out.flags = frame.flags;
        out.size = static_cast<std::int32_t>(frame.data.size());
        if (&frame == yearFrame) {
            out.data = TextFrameData(recordingTime);
            out.size = static_cast<std::int32_t>(out.data.size());
        }
        EncodeFrameSize(image.majorVersion, static_cast<std::uint32_t>(out.size), out.header + 4);
        TID3v2Frame& added = image.frames.emplace(id, std::move(out))->second;
        if (&frame != yearFrame) image.dataFrom.emplace(&added, source);
    }

    image.bytes = {'I', 'D', '3', image.majorVersion, image.revision, image.flags, 0, 0, 0, 0};
    std::size_t length = image.bytes.size() + opaque.size();
    for (const auto& entry : image.frames) {
        length += kHeaderSize + static_cast<std::size_t>(entry.second.size);
    }
    image.bytes.reserve(length);
    for (auto& entry : image.frames) {
        TID3v2Frame& frame = entry.second;
        const auto source = image.dataFrom.find(&frame);
        const std::vector<std::uint8_t>& data =
            source != image.dataFrom.end() ? source->second->second.data : frame.data;
        image.bytes.insert(image.bytes.end(), frame.header, frame.header + kHeaderSize);
        image.bytes.insert(image.bytes.end(), data.begin(), data.end());
    }
    // After every frame, so that readers that stop at what they do not
    // understand still find all the frames.
    image.bytes.insert(image.bytes.end(), opaque.begin(), opaque.end());
    return image;
}

// The recording time that the year, date and time frames of a v2.2 tag
// make together, or empty when they cannot be joined.
std::string TID3v2::RecordingTimeFromV22() const {
    std::string year, date, time;
    const TID3v2Frame* yearFrame = FirstFrame("TYER");
    const TID3v2Frame* dateFrame = FirstFrame("TDAT");
    if (yearFrame == nullptr || dateFrame == nullptr || !FrameText(*yearFrame, year) ||
        !FrameText(*dateFrame, date)) {
        return {};
    }
    if (const TID3v2Frame* timeFrame = FirstFrame("TIME")) FrameText(*timeFrame, time);
    return RecordingTimeFromV23(year, date, time);
}

void TID3v2::Write() {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    if (tagPresent && !IsSupportedMajorVersion(majorVersion)) {
        throw TID3Exception{UnsupportedVersionMessage(GetVersion())};
    }
    if (!modified) return;
    if (!refusal.empty()) throw TID3Exception{RefusedWriteMessage(fileName, refusal)};

    TagImage image = BuildTag();
    std::fstream file(PathFromUtf8(fileName), std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw TID3Exception{OpenFailureMessage(fileName)};
    const std::int64_t fileLength = FileLengthOf(file);
    if (fileLength < 0) throw TID3Exception{WriteFailureMessage(fileName)};
    if (!StillAsRead(file)) {
        throw TID3Exception{RefusedWriteMessage(fileName, "it has changed since it was read")};
    }
    const std::int64_t room = OldTagRoom(fileLength);

    // A tag without frames is not written; a tag whose frames the setters
    // all removed is taken out of the file, unless it holds bytes kept as
    // they stand.
    if (image.frames.empty() && opaque.empty()) {
        if (tagPresent) {
            WriteReplacement(file, nullptr, 0, room, fileLength);
            Clear();
            readDone = true;
        }
        modified = false;
        return;
    }

    const auto length = static_cast<std::int64_t>(image.bytes.size());
    bool inPlace = tagPresent && length <= room;
    std::int64_t padding = inPlace ? room - length : kGrowthPadding;
    if (!KeptBytesReadBack(image, padding)) {
        // Kept bytes then end the tag, as they ended the tag they came from;
        // the file is rewritten for it.
        inPlace = inPlace && length == room;
        padding = 0;
        if (!KeptBytesReadBack(image, padding)) {
            throw TID3Exception{RefusedWriteMessage(
                fileName, "its ID3v2 tag holds bytes that are no frame, and after this edit they "
                          "would be read as part of a frame")};
        }
    }
    if (inPlace) {
        WriteInPlace(file, image, room);
    } else {
        WriteReplacement(file, &image, padding, room, fileLength);
    }
    Adopt(image, padding);
}

// Whether the tag as built, followed by `padding` zero bytes, reads back as
// the same frames and the same kept bytes. Kept bytes could not be walked
// where they stood; with other bytes after them (more room, zero padding)
// they could come to light as frames nobody saw, and in a v2.4 tag they
// could make the frame sizes look plain, the last frame swallowing them.
bool TID3v2::KeptBytesReadBack(const TagImage& image, std::int64_t padding) const {
    if (opaque.empty()) return true;
    std::vector<std::uint8_t> body(image.bytes.begin() + kHeaderSize, image.bytes.end());
    body.resize(body.size() + static_cast<std::size_t>(padding));
    TID3v2 back(fileName);
    back.majorVersion = image.majorVersion;
    std::size_t pos = 0;
    back.ScanFrames(body, pos, false);
    if (back.opaque != opaque || back.frames.size() != image.frames.size()) return false;
    return std::equal(back.frames.begin(), back.frames.end(), image.frames.begin(),
                      [](const auto& read, const auto& built) {
                          return read.first == built.first &&
                                 read.second.size == built.second.size;
                      });
}

// Whether the file still starts as the last Read (or Write) found it: the
// same tag header, hence the tag where and as large as it was, and the
// footer still there; or still no tag. Otherwise the room taken from that
// Read could cover audio now.
bool TID3v2::StillAsRead(std::fstream& file) const {
    std::uint8_t now[kHeaderSize] = {};
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(now), kHeaderSize);
    const std::streamsize got = file.gcount();
    file.clear();
    if (!tagPresent) return got < 3 || std::memcmp(now, "ID3", 3) != 0;
    if (got != kHeaderSize || std::memcmp(now, header, kHeaderSize) != 0) return false;
    return !hasFooter || FooterAt(file, kHeaderSize + static_cast<std::int64_t>(tagSize));
}

void TID3v2::WriteInPlace(std::fstream& file, TagImage& image, std::int64_t room) {
    const auto length = static_cast<std::int64_t>(image.bytes.size());
    SetTagSize(image.bytes, static_cast<std::uint32_t>(room - kHeaderSize));
    file.clear();
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(image.bytes.data()),
               static_cast<std::streamsize>(length));
    if (!WriteZeros(file, room - length) || !file.flush()) {
        throw TID3Exception{WriteFailureMessage(fileName)};
    }
    file.close();
    if (file.fail() || !SyncWrittenFile(PathFromUtf8(fileName))) {
        throw TID3Exception{WriteFailureMessage(fileName)};
    }
}

// Writes `image` with `padding` zero bytes (no tag when `image` is null),
// then the file's bytes from `audioStart` to its end, into a new file that
// takes the place of the old one.
void TID3v2::WriteReplacement(std::fstream& file, TagImage* image, std::int64_t padding,
                              std::int64_t audioStart, std::int64_t fileLength) {
    const TID3Exception failure{WriteFailureMessage(fileName)};
    DurableReplacement replacement(PathFromUtf8(fileName));
    if (!replacement.Create()) throw failure;

    if (image != nullptr) {
        std::vector<std::uint8_t>& tag = image->bytes;
        const auto total = static_cast<std::int64_t>(tag.size()) + padding;
        if (total - kHeaderSize > static_cast<std::int64_t>(kSyncsafeMax)) throw failure;
        SetTagSize(tag, static_cast<std::uint32_t>(total - kHeaderSize));
        if (!replacement.Write(tag.data(), tag.size())) throw failure;
        static const std::uint8_t zeros[4096] = {};
        for (std::int64_t left = padding; left > 0;) {
            const auto step = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof zeros));
            if (!replacement.Write(zeros, step)) throw failure;
            left -= static_cast<std::int64_t>(step);
        }
    }

    std::vector<char> chunk(static_cast<std::size_t>(
        std::max<std::int64_t>(0, std::min(kCopyChunk, fileLength - audioStart))));
    file.clear();
    file.seekg(audioStart);
    for (std::int64_t left = fileLength - audioStart; left > 0;) {
        const std::int64_t step = std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        file.read(chunk.data(), static_cast<std::streamsize>(step));
        if (file.gcount() != step) throw failure;
        if (!replacement.Write(chunk.data(), static_cast<std::size_t>(step))) throw failure;
        left -= step;
    }
    // The old file must be closed before it can be replaced on Windows.
    file.close();
    if (!replacement.Commit()) throw failure;
}

// After a successful write the object describes the file as it now is.
void TID3v2::Adopt(TagImage& image, std::int64_t padding) {
    for (auto& [written, source] : image.dataFrom) {
        // erase of an empty range turns the const iterator into a mutable one
        written->data = std::move(frames.erase(source, source)->second.data);
    }
    image.dataFrom.clear();
    frames = std::move(image.frames);
    const auto length = static_cast<std::int32_t>(image.bytes.size());
    majorVersion = image.majorVersion;
    revision = image.revision;
    flags = image.flags;
    hasExtendedHeader = false;
    extendedHeader.clear();
    extendedHeaderSize = 0;
    tagSize = static_cast<std::int32_t>(length + padding - kHeaderSize);
    std::memcpy(header, image.bytes.data(), kHeaderSize);
    EncodeSyncsafe(static_cast<std::uint32_t>(tagSize), header + 6);
    hasFooter = false;
    std::memset(footer, 0, sizeof footer);
    tagLength = newTagLength = length;
    paddingLength = static_cast<std::int32_t>(padding);
    tagPresent = true;
    readDone = true;
    modified = false;
    GetVersion();
}

void TID3v2::RemoveTag() {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    if (readDone && !tagPresent) return;
    std::fstream file(PathFromUtf8(fileName), std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw TID3Exception{OpenFailureMessage(fileName)};
    const std::int64_t fileLength = FileLengthOf(file);
    if (fileLength < 0) throw TID3Exception{WriteFailureMessage(fileName)};

    // The tag goes as the file holds it now, not as the last Read saw it:
    // a file changed since loses exactly its tag, and calling this twice
    // never cuts into the audio.
    std::uint8_t head[kHeaderSize] = {};
    file.clear();
    file.seekg(0);
    file.read(reinterpret_cast<char*>(head), kHeaderSize);
    if (file.gcount() == kHeaderSize && std::memcmp(head, "ID3", 3) == 0) {
        if (!IsSupportedMajorVersion(head[3])) {
            throw TID3Exception{UnsupportedVersionMessage("2." + IntToDecimal(head[3]) + "." +
                                                          IntToDecimal(head[4]))};
        }
        const std::int64_t end = kHeaderSize + static_cast<std::int64_t>(DecodeSyncsafe(head + 6));
        std::int64_t room = end;
        if (TagFlagsOf(head[3], head[5]).footer && FooterAt(file, end)) room += kFooterSize;
        WriteReplacement(file, nullptr, 0, std::min(room, fileLength), fileLength);
    }
    // The object now describes a file without a tag.
    Clear();
    readDone = true;
}
