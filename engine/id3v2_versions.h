// Everything that differs between ID3v2.2, 2.3 and 2.4, kept in one place:
// the meaning of the tag and frame flags, the size formats, the frame
// header layout, and the mapping of v2.2 frames onto later versions.
//
// Frames are held in memory in the form of the version they came from; a
// v2.2 frame is turned into its v2.3 form when it is read (the getters then
// find it under its v2.3 ID) and into its v2.4 form when the tag is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsSupportedMajorVersion(std::uint8_t major);

// The tag header flags as each version defines them.
struct TagFlagMeaning {
    bool unsynchronised = false;  // 2.2 and 2.3: the whole tag; 2.4: every frame
    bool extendedHeader = false;  // 2.3 and 2.4
    bool footer = false;          // 2.4
    bool compressed = false;      // 2.2: no scheme was ever defined, so no frames are readable
};
TagFlagMeaning TagFlagsOf(std::uint8_t major, std::uint8_t flags);

inline constexpr std::uint8_t kTagUnsynchronisedFlag = 0x80;
inline constexpr std::uint8_t kTagExtendedHeaderFlag = 0x40;
inline constexpr std::uint8_t kTagFooterFlag = 0x10;

// Length of the extended header block, its size field included, from its
// first four bytes: v2.3 stores a plain size that excludes those four bytes,
// v2.4 a syncsafe size that includes them.
std::uint64_t ExtendedHeaderLength(std::uint8_t major, const std::uint8_t first4[4]);

// Frame header layout: v2.2 has three-character IDs, a 24-bit plain size
// and no flags; v2.3 and v2.4 have four-character IDs, a 32-bit size and
// two flag bytes (status first, format second).
int FrameHeaderSize(std::uint8_t major);
int FrameIdLength(std::uint8_t major);
// First character A-Z, the others A-Z or 0-9.
bool IsFrameId(const std::uint8_t* bytes, int length);

// Padding is only what is zero to the end of the tag.
bool IsPadding(const std::uint8_t* bytes, std::size_t count);

// v2.4 sizes are syncsafe, but some writers (iTunes among them) stored
// plain ones. Which way the frames from `frames` on were written is decided
// for the whole tag, as other readers do: the plain reading wins when a
// walk that way finds more frames, or as many and ends at the padding or
// the tag's end where the syncsafe walk does not. `zerosAfter` zero bytes
// follow the `count` bytes (a writer asks about the padding it will add).
bool V24PlainSizesWin(const std::uint8_t* frames, std::size_t count, std::size_t zerosAfter = 0);

// The frame size in the version's own format (v2.4: syncsafe; v2.3: plain
// 32-bit; v2.2: plain 24-bit), from the bytes after the ID.
std::uint32_t DecodeFrameSize(std::uint8_t major, const std::uint8_t* sizeBytes);
// Writes the four size bytes of a v2.3 or v2.4 frame header.
void EncodeFrameSize(std::uint8_t major, std::uint32_t size, std::uint8_t sizeBytes[4]);

// TID3v2Frame::flags holds header byte 8 (status) in its low half and byte 9
// (format) in its high half, in both v2.3 and v2.4.
inline constexpr std::uint16_t kFrameStatusFlags = 0x00FF;
inline constexpr std::uint16_t kFrameUnsynchronisedFlag24 = 0x0200;

// What the format flags of a frame say about its data.
struct FrameFormat {
    bool grouped = false;              // one group byte precedes the data
    bool compressed = false;           // not decoded by this engine
    bool encrypted = false;            // not decoded by this engine
    bool unsynchronised = false;       // v2.4 only
    bool dataLengthIndicator = false;  // v2.4: four bytes precede the data
};
FrameFormat FrameFormatOf(std::uint8_t frameVersion, std::uint16_t flags);

// Removes the 0x00 that unsynchronisation put after every 0xFF.
std::vector<std::uint8_t> Deunsynchronise(const std::uint8_t* bytes, std::size_t count);

// The v2.3 ID of a v2.2 frame, or empty when v2.3 has none (such a frame
// keeps its three-character ID and is dropped when the tag is written).
std::string FrameIdFromV22(const std::string& id);
// Some writers put v2.2 frames into v2.3 tags, with the three-character ID
// padded by a zero byte or a blank. The v2.3 ID such a frame stands for,
// when its data has the same layout in both versions; otherwise empty (the
// frame is then kept as it stands).
std::string PaddedV22FrameId(const std::uint8_t id[4]);
// The v2.4 ID of a frame held in its v2.3 form: TYER, TORY and IPLS are
// renamed, every other ID stays (v2.4 readers skip the v2.3 frames they do
// not know). Empty for an ID that is not four characters long.
std::string FrameIdForV24(const std::string& id);
// The v2.4 recording time (TDRC) that a v2.3 year (YYYY), date (DDMM) and
// time (HHMM) make together: "YYYY-MM-DD", with "THH:MM" when the time is
// sound too. Empty when the year or the date is not sound.
std::string RecordingTimeFromV23(const std::string& year, const std::string& date,
                                 const std::string& time);
// LNK data (a v2.2 frame ID, then the URL and more) as LINK data (the v2.3
// ID of that frame). False when the linked frame has no successor.
bool LinkFromV22(const std::vector<std::uint8_t>& lnk, std::vector<std::uint8_t>& link);
// PIC data (encoding, three-character image format, picture type,
// description, image) as APIC data. The format becomes a MIME type in any
// letter case: JPG image/jpeg, "-->" (a link) stays, any other image/ and
// the format in lower case (PNG image/png). False when the data is too
// short to hold the fixed fields.
bool PictureFromV22(const std::vector<std::uint8_t>& pic, std::vector<std::uint8_t>& apic);

// The encoding byte for texts that ISO-8859-1 cannot hold: UTF-16 with byte
// order mark in a v2.3 tag, UTF-8 in a v2.4 tag.
std::uint8_t WideTextEncoding(std::uint8_t writtenMajor);
