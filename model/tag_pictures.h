// The pictures of one file's ID3v2 tag as a picture box shows and edits
// them, without any window. The model holds the pictures the tag had when
// it was read, one pending change (keep them, set the picture of one type,
// remove the pictures of one type), and the list as the tag will hold it
// once the change is written. The change is pending like any other field:
// nothing reaches a file before ApplyTo, on a tag read afresh for the
// update, followed by that tag's Write.
//
// Typical use by the panel:
//   pictures.Load(tag);                        // a file was shown
//   if (const auto* e = pictures.ShownEntry()) // decode e->bytes, show the
//       ...                                    // pixel size, type, size
//   pictures.Set(ReadImageFile(path).bytes);   // "Add or replace cover..."
//   pictures.Remove();                         // "Remove cover"
//   pictures.ApplyTo(freshTag); freshTag.Write();   // "Update Tag"
// With several files selected, the same pending change goes to each file's
// tag; Keep changes no file, so covers the user did not touch stay as
// they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/id3v2.h"

class TagPictures {
  public:
    enum class Change { Keep, Set, Remove };

    struct Entry {
        // What the tag says of the picture, or what the new one will be.
        TID3v2Picture picture;
        // The image bytes; null for an unreadable picture.
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        bool isNew = false;  // the pending picture, not in the file yet
    };

    // Takes the pictures of a tag just read; a pending change is dropped.
    void Load(const TID3v2& tag);
    // No file: no pictures, no change.
    void Clear();

    // Makes `image` the pending picture of `type`: it will take the place
    // of the readable pictures of that type. Throws TID3Exception with
    // kNotAnImageMessage when the bytes are no image, changing nothing.
    void Set(std::vector<std::uint8_t> image, std::uint8_t type = kFrontCover);
    // The readable pictures of `type` are to go.
    void Remove(std::uint8_t type = kFrontCover);
    // Drops the pending change.
    void Keep();

    Change PendingChange() const { return change_; }
    std::uint8_t ChangedType() const { return type_; }

    // The pictures as the tag will hold them after the pending change, in
    // the tag's order; unreadable pictures stay where they are.
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entry a picture box shows: the first front cover, else the first
    // entry; nothing when there is none.
    std::optional<std::size_t> Shown() const;
    const Entry* ShownEntry() const;

    // Applies the pending change to `tag`, read afresh from the file for
    // the update; true when the tag changed. Keep changes nothing.
    bool ApplyTo(TID3v2& tag) const;

  private:
    void Rebuild();

    std::vector<Entry> loaded_;
    std::vector<Entry> entries_;
    Change change_ = Change::Keep;
    std::uint8_t type_ = kFrontCover;
    Entry newPicture_;
};
