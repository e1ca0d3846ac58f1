// Attached pictures over the APIC frames of the tag. A picture is parsed
// from its frame each time it is asked for, and its image bytes are looked
// at where they lie: a picture of several megabytes is copied only when a
// caller asks for its bytes, or when the frame's unsynchronisation has to
// be undone first.
#include <cstring>

#include "engine/id3v2.h"
#include "engine/id3v2_text.h"
#include "engine/id3v2_versions.h"
#include "engine/syncsafe.h"
#include "engine/text_codec.h"

namespace {

const std::string kPictureId = "APIC";

// One picture frame parsed in place. `content` is the frame's data with
// the bytes that grouping and a data length indicator put in front
// skipped; it points into the frame, or into `plain` when
// unsynchronisation had to be undone. Not copied, so that it stays valid.
struct PictureView {
    TID3v2Picture picture;
    const std::uint8_t* content = nullptr;
    std::size_t contentSize = 0;
    std::size_t imageStart = 0;  // where the image bytes begin in `content`
    std::vector<std::uint8_t> plain;

    PictureView() = default;
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;

    const std::uint8_t* Image() const { return content + imageStart; }
};

// Where the string that starts at `start` ends (its terminator), or
// `size` when it has none: one zero byte, or for UTF-16 two at an even
// distance from the start.
std::size_t StringEnd(const std::uint8_t* bytes, std::size_t size, std::size_t start,
                      std::uint8_t encoding) {
    if (encoding == kEncodingUtf16 || encoding == kEncodingUtf16BE) {
        for (std::size_t i = start; i + 1 < size; i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) return i;
        }
        return size;
    }
    const void* zero = std::memchr(bytes + start, 0, size - start);
    return zero != nullptr
               ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes)
               : size;
}

std::size_t TerminatorLength(std::uint8_t encoding) {
    return encoding == kEncodingUtf16 || encoding == kEncodingUtf16BE ? 2 : 1;
}

std::string Bytes(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
    return std::string(reinterpret_cast<const char*>(bytes) + from, to - from);
}

// APIC data: text encoding, MIME type (ISO-8859-1, zero-terminated),
// picture type, description (in the encoding, terminated), image bytes.
bool ParseContent(PictureView& view) {
    const std::uint8_t* c = view.content;
    const std::size_t size = view.contentSize;
    if (size < 1 || c[0] > kEncodingUtf8) return false;
    const std::uint8_t encoding = c[0];
    const std::size_t mimeEnd = StringEnd(c, size, 1, kEncodingLatin1);
    if (mimeEnd + 1 >= size) return false;  // no terminator, or no type byte after it
    const std::size_t descriptionStart = mimeEnd + 2;
    const std::size_t descriptionEnd = StringEnd(c, size, descriptionStart, encoding);
    if (descriptionEnd >= size) return false;
    TID3v2Picture& p = view.picture;
    p.mimeType = Latin1ToUtf8(Bytes(c, 1, mimeEnd));
    p.type = c[mimeEnd + 1];
    p.description = DecodeString(Bytes(c, descriptionStart, descriptionEnd), encoding);
    view.imageStart = descriptionEnd + TerminatorLength(encoding);
    p.byteSize = size - view.imageStart;
    p.image = RecogniseImage(view.Image(), p.byteSize);
    return true;
}

// Parses `frame` (held in the form of `frameVersion`) into `view`; false
// when the picture is unreadable, with the reason in view.picture.problem.
bool ViewPicture(const TID3v2Frame& frame, std::uint8_t frameVersion, PictureView& view) {
    view.picture.byteSize = frame.data.size();
    const FrameFormat format = FrameFormatOf(frameVersion, frame.flags);
    const std::size_t skip = (format.grouped ? 1u : 0u) + (format.dataLengthIndicator ? 4u : 0u);
    if (format.compressed) {
        view.picture.problem = "compressed";
    } else if (format.encrypted) {
        view.picture.problem = "encrypted";
    } else if (frame.data.size() < skip) {
        view.picture.problem = "malformed";
    }
    if (!view.picture.problem.empty()) return false;
    if (format.unsynchronised) {
        view.plain = Deunsynchronise(frame.data.data() + skip, frame.data.size() - skip);
        view.content = view.plain.data();
        view.contentSize = view.plain.size();
    } else {
        view.content = frame.data.data() + skip;
        view.contentSize = frame.data.size() - skip;
    }
    if (!ParseContent(view)) {
        view.picture = TID3v2Picture{};
        view.picture.byteSize = frame.data.size();
        view.picture.problem = "malformed";
        return false;
    }
    view.picture.readable = true;
    return true;
}

}  // namespace

const char* PictureTypeName(std::uint8_t type) {
    static const char* const kNames[] = {
        "Other",
        "File icon",
        "Other file icon",
        "Front cover",
        "Back cover",
        "Leaflet page",
        "Media",
        "Lead artist",
        "Artist",
        "Conductor",
        "Band",
        "Composer",
        "Lyricist",
        "Recording location",
        "During recording",
        "During performance",
        "Screen capture",
        "Bright coloured fish",
        "Illustration",
        "Band logo",
        "Publisher logo",
    };
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "Unknown";
}

std::optional<std::size_t> ShownPictureIndex(const std::vector<TID3v2Picture>& pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].readable && pictures[i].type == kFrontCover) return i;
    }
    if (pictures.empty()) return std::nullopt;
    return 0;
}

std::vector<TID3v2Picture> TID3v2::GetPictures() const {
    std::vector<TID3v2Picture> pictures;
    for (auto [it, end] = frames.equal_range(kPictureId); it != end; ++it) {
        PictureView view;
        ViewPicture(it->second, FrameVersion(), view);
        pictures.push_back(std::move(view.picture));
    }
    return pictures;
}

bool TID3v2::GetPictureData(std::size_t index, std::vector<std::uint8_t>& bytes) const {
    auto [it, end] = frames.equal_range(kPictureId);
    for (; it != end && index > 0; ++it) --index;
    if (it == end) return false;
    PictureView view;
    if (!ViewPicture(it->second, FrameVersion(), view)) return false;
    bytes.assign(view.Image(), view.Image() + view.picture.byteSize);
    return true;
}

bool TID3v2::SetPicture(const std::vector<std::uint8_t>& image, std::uint8_t type,
                        const std::string& description) {
    const ImageInfo info = RecogniseImage(image.data(), image.size());
    if (!info.IsImage()) throw TID3Exception{kNotAnImageMessage};
    const std::uint8_t encoding = EncodingFor(description, WideTextEncoding(WrittenVersion()));
    std::string head(1, static_cast<char>(encoding));
    head += ImageMimeType(info.format);
    head += '\0';
    head += static_cast<char>(type);
    head += EncodeString(description, encoding);
    head += Terminator(encoding);
    if (image.size() > kSyncsafeMax - head.size()) throw TID3Exception{kPictureTooLargeMessage};
    std::vector<std::uint8_t> data;
    data.reserve(head.size() + image.size());
    data.assign(head.begin(), head.end());
    data.insert(data.end(), image.begin(), image.end());

    // The pictures of this type, and how many other pictures stand before
    // the first of them (the new one takes its place).
    std::vector<TFrameMap::iterator> sameType;
    std::size_t before = 0;
    for (auto [it, end] = frames.equal_range(kPictureId); it != end; ++it) {
        PictureView view;
        const bool ofType =
            ViewPicture(it->second, FrameVersion(), view) && view.picture.type == type;
        if (ofType) {
            sameType.push_back(it);
        } else if (sameType.empty()) {
            ++before;
        }
    }
    if (sameType.size() == 1 && sameType.front()->second.data == data &&
        (sameType.front()->second.flags & ~kFrameStatusFlags) == 0) {
        return false;
    }
    const std::uint16_t status = sameType.empty() ? 0 : sameType.front()->second.flags;
    for (const TFrameMap::iterator& it : sameType) {
        newTagLength -= 10 + it->second.size;
        frames.erase(it);
    }
    auto position = frames.lower_bound(kPictureId);
    std::advance(position, static_cast<std::ptrdiff_t>(before));
    InsertFrame(kPictureId, std::move(data), status, position);
    return true;
}

bool TID3v2::RemovePictures(std::uint8_t type) {
    bool removed = false;
    for (auto [it, end] = frames.equal_range(kPictureId); it != end;) {
        PictureView view;
        if (ViewPicture(it->second, FrameVersion(), view) && view.picture.type == type) {
            newTagLength -= 10 + it->second.size;
            it = frames.erase(it);
            removed = modified = true;
        } else {
            ++it;
        }
    }
    return removed;
}
