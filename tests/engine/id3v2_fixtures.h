// Byte builders for ID3v2 test files, and a small independent reader that
// the write tests use to look at what ended up in a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "test_files.h"

namespace id3v2_fixtures {

inline std::string Syncsafe(std::uint32_t n) {
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

inline std::string BigEndian(std::uint32_t n, int count) {
    std::string out;
    for (int i = count - 1; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    return out;
}

// A v2.4 frame (syncsafe size) or, with major 3, a v2.3 frame (plain size).
inline std::string Frame(const std::string& id, const std::string& data, int major = 4,
                         int statusFlags = 0, int formatFlags = 0) {
    const auto size = static_cast<std::uint32_t>(data.size());
    return id + (major == 3 ? BigEndian(size, 4) : Syncsafe(size)) +
           static_cast<char>(statusFlags) + static_cast<char>(formatFlags) + data;
}

// A v2.4 frame whose writer stored a plain size.
inline std::string PlainSizedFrame(const std::string& id, const std::string& data) {
    return id + BigEndian(static_cast<std::uint32_t>(data.size()), 4) + std::string(2, '\0') +
           data;
}

// A v2.2 frame: three-character ID, 24-bit plain size, no flags.
inline std::string Frame22(const std::string& id, const std::string& data) {
    return id + BigEndian(static_cast<std::uint32_t>(data.size()), 3) + data;
}

// Encoding byte 0 and the text.
inline std::string Text(const std::string& latin1) { return std::string(1, '\0') + latin1; }

// A tag header whose size covers `body` and `padding` zero bytes.
inline std::string Tag(int major, int flags, const std::string& body, std::size_t padding = 0) {
    return std::string("ID3") + static_cast<char>(major) + '\0' + static_cast<char>(flags) +
           Syncsafe(static_cast<std::uint32_t>(body.size() + padding)) + body +
           std::string(padding, '\0');
}

// The unsynchronisation scheme: a zero byte after every 0xFF.
inline std::string Unsynchronise(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == 0xFF) out += '\0';
    }
    return out;
}

// Stands for MPEG audio: a frame sync and bytes that are not a tag.
inline std::string Audio(std::size_t size = 3000) {
    std::string audio = "\xFF\xFB\x90\x64";
    for (std::size_t i = audio.size(); i < size; ++i) audio += static_cast<char>((i * 7 + 3) & 0xFF);
    return audio;
}

inline std::string Id3v1Block() {
    std::string block(128, '\0');
    block.replace(0, 3, "TAG");
    block.replace(3, 8, "v1 title");
    block[127] = 17;
    return block;
}

struct ParsedFrame {
    std::string id;
    int statusFlags = 0;
    int formatFlags = 0;
    std::string data;
};

struct ParsedTag {
    bool present = false;
    int major = 0, revision = 0, flags = 0;
    std::uint32_t size = 0;  // the header's size field
    std::string extendedHeader;
    std::vector<ParsedFrame> frames;
    std::string padding;     // everything from the first non-frame byte to the tag end
    std::string afterTag;    // the file from the tag end on
};

// Reads a v2.3 or v2.4 tag the simple way: sizes in the version's format,
// no unsynchronisation, no footer; the walk ends at a byte that cannot
// start an ID or at a frame larger than the rest of the tag.
inline ParsedTag ParseTag(const std::string& file) {
    ParsedTag tag;
    if (file.size() < 10 || file.compare(0, 3, "ID3") != 0) {
        tag.afterTag = file;
        return tag;
    }
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
    auto syncsafe = [&](std::size_t i) {
        return (std::uint32_t(byte(i) & 0x7F) << 21) | (std::uint32_t(byte(i + 1) & 0x7F) << 14) |
               (std::uint32_t(byte(i + 2) & 0x7F) << 7) | std::uint32_t(byte(i + 3) & 0x7F);
    };
    auto plain = [&](std::size_t i) {
        return (std::uint32_t(byte(i)) << 24) | (std::uint32_t(byte(i + 1)) << 16) |
               (std::uint32_t(byte(i + 2)) << 8) | std::uint32_t(byte(i + 3));
    };
    tag.present = true;
    tag.major = byte(3), tag.revision = byte(4), tag.flags = byte(5);
    tag.size = syncsafe(6);
    const std::size_t end = std::min<std::size_t>(10 + tag.size, file.size());
    std::size_t pos = 10;
    if (tag.flags & 0x40) {
        const std::size_t length = tag.major == 3 ? 4 + plain(10) : syncsafe(10);
        tag.extendedHeader = file.substr(10, length);
        pos += length;
    }
    while (pos + 10 <= end && file[pos] >= 'A' && file[pos] <= 'Z') {
        ParsedFrame frame;
        frame.id = file.substr(pos, 4);
        const std::uint32_t size = tag.major == 3 ? plain(pos + 4) : syncsafe(pos + 4);
        if (size > end - pos - 10) break;
        frame.statusFlags = byte(pos + 8);
        frame.formatFlags = byte(pos + 9);
        frame.data = file.substr(pos + 10, size);
        tag.frames.push_back(frame);
        pos += 10 + size;
    }
    tag.padding = file.substr(pos, end > pos ? end - pos : 0);
    tag.afterTag = file.substr(end);
    return tag;
}

inline std::vector<std::string> FrameIds(const ParsedTag& tag) {
    std::vector<std::string> ids;
    for (const ParsedFrame& frame : tag.frames) ids.push_back(frame.id);
    return ids;
}

inline const ParsedFrame* FindFrame(const ParsedTag& tag, const std::string& id) {
    for (const ParsedFrame& frame : tag.frames) {
        if (frame.id == id) return &frame;
    }
    return nullptr;
}

// The getter of a field by name, so that tables can name fields.
inline std::string Field(TID3v2& tag, const std::string& name) {
    if (name == "title") return tag.GetTitle();
    if (name == "artist") return tag.GetArtist();
    if (name == "album") return tag.GetAlbum();
    if (name == "year") return tag.GetYear();
    if (name == "comment") return tag.GetComment();
    if (name == "track") return tag.GetTrack();
    if (name == "genre") return tag.GetGenre();
    if (name == "composer") return tag.GetComposer();
    if (name == "origArtist") return tag.GetOrigArtist();
    if (name == "copyright") return tag.GetCopyright();
    if (name == "encodedBy") return tag.GetEncodedBy();
    if (name == "url") return tag.GetURL();
    return "unknown field " + name;
}

inline const char* const kFieldNames[] = {"title",     "artist",     "album",     "year",
                                          "comment",   "track",      "genre",     "composer",
                                          "origArtist", "copyright", "encodedBy", "url"};

}  // namespace id3v2_fixtures
