// The ID3v2 tag at the start of an MP3 file: versions 2.2, 2.3 and 2.4 are
// read; every frame is kept as raw bytes and written back unless a setter
// replaced it. What the reader cannot take as a frame (a frame with an
// invalid ID, the unparsable rest of a tag) is kept as it stands and
// written back after the frames; a tag that cannot be read at all is not
// written. The editor sees twelve text fields through the getters and
// setters, and the attached pictures through the picture functions
// (id3v2_picture.h); all texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/id3.h"
#include "engine/id3v2_picture.h"

// One frame as it stands in the tag.
struct TID3v2Frame {
    std::uint8_t header[10] = {};  // ID, size and flags exactly as written
    char id[5] = {};               // four ID characters and a zero byte
    std::int32_t size = 0;         // number of data bytes
    std::uint16_t flags = 0;       // header byte 8 in the low half, 9 in the high half
    std::vector<std::uint8_t> data;
};

// Every frame of a tag, ordered by ID; equal IDs keep their reading order.
using TFrameMap = std::multimap<std::string, TID3v2Frame>;

class TID3v2 : public TID3 {
public:
    explicit TID3v2(const std::string& fileName);
    ~TID3v2() = default;
    TID3v2(const TID3v2&) = delete;
    TID3v2& operator=(const TID3v2&) = delete;

    void Open(const std::string& fileName) override;
    bool HasTag() override { return tagPresent; }
    // "2." + major version + "." + revision, from the tag header.
    std::string& GetVersion() override;
    void Read() override;
    // Read from `file`, a stream already open on the file (see
    // ReadBothTags); the stream's position and state do not matter.
    void ReadFrom(std::istream& file);
    // Writes the edited tag: in place when it fits the old tag's room,
    // otherwise through a temporary file that atomically replaces the file.
    void Write() override;
    // Takes the tag out of the file as the file holds it now, also one that
    // Read could not read (or when Read was never called). Does nothing
    // when the last Read found no tag.
    void RemoveTag();

    // Field access. A getter returns empty text for a missing frame
    // (GetGenre: " "). A setter with empty text removes the frame.
    const std::string& GetTitle();
    const std::string& GetArtist();
    const std::string& GetAlbum();
    const std::string& GetYear();
    const std::string& GetComment();
    const std::string& GetTrack();
    const std::string& GetGenre();
    const std::string& GetComposer();
    const std::string& GetOrigArtist();
    const std::string& GetCopyright();
    const std::string& GetEncodedBy();
    const std::string& GetURL();

    void SetTitle(const std::string& text);
    void SetArtist(const std::string& text);
    void SetAlbum(const std::string& text);
    // Empty text or exactly 4 characters, else "The YEAR tag must be 4 letters!".
    void SetYear(const std::string& text);
    // Replaces the comment field's frame in its place. `language` (three
    // characters) is the new frame's language; with any other text the
    // replaced frame keeps its language ("XXX", unknown, for a new frame).
    void SetComment(const std::string& language, const std::string& text);
    void SetTrack(const std::string& text);
    void SetGenre(const std::string& text);
    void SetComposer(const std::string& text);
    void SetOrigArtist(const std::string& text);
    void SetCopyright(const std::string& text);
    void SetEncodedBy(const std::string& text);
    void SetURL(const std::string& text);

    // Attached pictures (id3v2_picture.h), in the order of the tag; a
    // picture's index is its position in this list.
    std::vector<TID3v2Picture> GetPictures() const;
    // Copies the image bytes of picture `index`; false when it is
    // unreadable or there is no such picture.
    bool GetPictureData(std::size_t index, std::vector<std::uint8_t>& bytes) const;
    // Makes `image` (the bytes of a JPEG, PNG, GIF, BMP or WebP file; its
    // MIME type is taken from them) the picture of `type`: it takes the
    // place of the first readable picture of that type, and the others of
    // that type go. Every other frame stays as it is. The description is
    // written in ISO-8859-1 when it can be, else as the text setters write
    // it. Nothing changes when the tag holds exactly this picture already
    // (the result is then false). Throws TID3Exception with
    // kNotAnImageMessage or kPictureTooLargeMessage, changing nothing.
    bool SetPicture(const std::vector<std::uint8_t>& image, std::uint8_t type = kFrontCover,
                    const std::string& description = std::string());
    // Removes every readable picture of `type`; false when there was none.
    bool RemovePictures(std::uint8_t type = kFrontCover);

    // Whether a setter changed the frames since the last Read or Write.
    bool IsModified() const { return modified; }

    // The frames as the last Read or Write left them (v2.2 frames in their
    // v2.3 form), and the bytes kept as they stand after them: frames with
    // an invalid ID and the unparsable rest of the tag, in file order.
    const TFrameMap& Frames() const { return frames; }
    const std::vector<std::uint8_t>& OpaqueBytes() const { return opaque; }

private:
    std::int32_t tagLength = 0;
    std::int32_t newTagLength = 0;
    std::int32_t paddingLength = 0;
    std::uint8_t header[10] = {};
    std::uint8_t majorVersion = 0;
    std::uint8_t revision = 0;
    std::uint8_t flags = 0;
    std::int32_t tagSize = 0;
    bool hasExtendedHeader = false;
    std::vector<std::uint8_t> extendedHeader;
    std::int32_t extendedHeaderSize = 0;
    bool hasFooter = false;
    std::uint8_t footer[10] = {};
    bool modified = false;
    bool tagPresent = false;
    bool readDone = false;  // the last Read succeeded (or a write left the object in step)
    std::string fileName;
    std::string versionText;
    TFrameMap frames;
    std::vector<std::uint8_t> opaque;
    // Why Write must leave this tag alone (empty when it can be written).
    std::string refusal;

    std::string titleCache, artistCache, albumCache, yearCache, commentCache, trackCache,
        genreCache, composerCache, origArtistCache, copyrightCache, encodedByCache, urlCache;

    // The text GetGenre returns for a numeric genre (an entry of GenreNames).
    std::string genreText;

    // The tag as Write puts it into the file, before padding.
    struct TagImage {
        std::vector<std::uint8_t> bytes;  // header (size field still open), extended header, frames
        // The frames as written. Their data stays in `frames` until the
        // write succeeded (a picture is not held twice); `dataFrom` names
        // where each one's data is, unless it has data of its own.
        TFrameMap frames;
        std::map<TID3v2Frame*, TFrameMap::const_iterator> dataFrom;
        std::uint8_t majorVersion = 4;
        std::uint8_t revision = 0;
        std::uint8_t flags = 0;
    };

    void Clear();

    // Reading (id3v2_read.cpp).
    bool ReadExtendedHeader(const std::vector<std::uint8_t>& body, std::size_t& pos);
    bool FrameStartsAt(const std::vector<std::uint8_t>& body, std::size_t pos) const;
    void ScanFrames(const std::vector<std::uint8_t>& body, std::size_t& pos, bool unsynchronisedTag);
    void AddFrame(std::string id, const std::uint8_t* frameHeader, std::vector<std::uint8_t> data,
                  bool unsynchronisedTag);
    std::int32_t EditedTagLength() const;
    // The version whose layout the frames in memory follow: 3 for tags read
    // as v2.2 or v2.3, 4 otherwise.
    std::uint8_t FrameVersion() const;
    // The version Write produces: 3 for a v2.3 tag, 4 for every other.
    std::uint8_t WrittenVersion() const;

    // Field access (id3v2_fields.cpp).
    const TID3v2Frame* FirstFrame(const std::string& id) const;
    bool PlainFrameData(const TID3v2Frame& frame, std::string& data) const;
    bool FrameText(const TID3v2Frame& frame, std::string& text) const;
    const std::string& GetFrameText(const std::string& id, std::string& cache);
    void SetFrameText(const std::string& id, const std::string& text);
    using DescribedParser = bool (*)(const std::string& data, std::string& description,
                                     std::string& text);
    const TID3v2Frame* DescribedFieldFrame(const std::string& id, DescribedParser parse) const;
    const std::string& GetDescribedText(const std::string& id, DescribedParser parse,
                                        std::string& cache);
    void ReplaceUndescribed(const std::string& id, DescribedParser parse,
                            const std::string& data);
    std::string RecordingYear() const;
    bool RemoveFrames(const std::string& id);
    void InsertFrame(const std::string& id, const std::string& data, std::uint16_t statusFlags,
                     TFrameMap::const_iterator position);
    void InsertFrame(const std::string& id, std::vector<std::uint8_t> data,
                     std::uint16_t statusFlags, TFrameMap::const_iterator position);
    bool IsUndescribed(const TID3v2Frame& frame, DescribedParser parse) const;
    std::string CommentLanguage(const TID3v2Frame& frame) const;

    // Writing (id3v2_write.cpp).
    TagImage BuildTag() const;
    std::string RecordingTimeFromV22() const;
    bool StillAsRead(std::fstream& file) const;
    bool KeptBytesReadBack(const TagImage& image, std::int64_t padding) const;
    void WriteInPlace(std::fstream& file, TagImage& image, std::int64_t room);
    void WriteReplacement(std::fstream& file, TagImage* image, std::int64_t padding,
                          std::int64_t audioStart, std::int64_t fileLength);
    void Adopt(TagImage& image, std::int64_t padding);
    std::int64_t OldTagRoom(std::int64_t fileLength) const;
};
