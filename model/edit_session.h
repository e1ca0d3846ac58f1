// The edit session of the tag editor panel, without windows: the files the
// panel shows, what each field shows for them (their common text, or
// "different values"), and what the user did to each field and tag box
// since. From that it works out, for each file, what its tags become, so
// that a field the user did not change is never written and no file gets
// another file's value.
//
// The window code shows a session and hands it the controls' texts; it
// never decides itself what an edit means. One file is a session of one.
//
// The cover is one more field: a pending change of the ID3v2 pictures (a
// new front cover for every file, or no front cover), kept in the session
// because no control holds it, applied by the writer (tag_files.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/fields.h"
#include "model/session_cover.h"
#include "model/tag_pictures.h"

// The panel's fields: the seven of the ID3v1 half (in the order of
// kSharedFields), then the twelve of the ID3v2 half (in the order of
// kFieldNames).
inline constexpr std::size_t kV1FieldTotal = kSharedFields.size();
inline constexpr std::size_t kPanelFieldCount = kV1FieldTotal + kFieldNames.size();

struct PanelField {
    TagKind tag;
    Field field;
};

PanelField PanelFieldAt(std::size_t index);
// The index of a field of a tag; the field must be one that tag has.
std::size_t PanelFieldIndex(TagKind tag, Field field);

// One UTF-8 text per panel field.
using FieldTexts = std::array<std::string, kPanelFieldCount>;

// What one file holds. The fields of a tag the file lacks are empty, its
// genre " " (as GetField gives them for an ID3v2 tag without a genre).
struct FileTags {
    std::string path;  // UTF-8
    bool hasV1 = false;
    bool hasV2 = false;
    FieldTexts values;
    CoverSummary cover;  // empty without an ID3v2 tag
};

// A file's values as the engine's tag objects give them after a Read.
FileTags TagsOf(const std::string& path, TID3v1& v1, TID3v2& v2);

// What a field shows: the text every file that has its tag holds, or
// nothing but "different values".
struct FieldShown {
    bool same = true;
    std::string text;
};

// A tag box: every file has the tag (or is to have it), none has, or some
// have (indeterminate).
enum class BoxState { kUnchecked, kChecked, kMixed };

enum class FieldAction {
    kKeep,   // each file keeps its own value
    kSet,    // every file gets the text
    kClear,  // every file's value is emptied (the ID3v2 frame removed)
    kCopy,   // each file gets its own value of the other tag (a copy button)
};

struct FieldEdit {
    FieldAction action = FieldAction::kKeep;
    std::string text;  // for kSet
};

enum class TagAction {
    kKeep,    // each file keeps the tag if it has one, and lacks it if not
    kAdd,     // every file has the tag afterwards (a new one is made where needed)
    kRemove,  // no file has the tag afterwards
};

enum class CopyDirection { kNone, kToV2, kFromV2 };

// Everything the user asked for, as an update applies it to each file.
struct SessionEdits {
    std::array<FieldEdit, kPanelFieldCount> fields;
    TagAction v1 = TagAction::kKeep;
    TagAction v2 = TagAction::kKeep;
    // What a file that gets a new tag (kAdd) holds in the fields the user
    // left: the text the field shows, which the files that have the tag
    // share; nothing where they differ.
    FieldTexts newTag;
    // The copy pressed last. When both halves hold copied fields, the copy
    // pressed first is worked out first, and the last one takes its values
    // from the result, as the buttons moved the texts in the panel.
    CopyDirection lastCopy = CopyDirection::kNone;
    // The cover: its pending change, applied to each file's ID3v2 tag
    // (TagPictures::ApplyTo); Keep leaves every file's pictures alone.
    TagPictures pictures;

    bool Changes() const;
    TagAction ActionOf(TagKind tag) const { return tag == TagKind::V1 ? v1 : v2; }
};

// What a file's tags become: its values with the edits applied. Throws
// TID3Exception where the engine refuses a value for this file (an ID3v1
// year that is not 4 digits, copied from its ID3v2 tag, say).
FileTags ApplyEdits(const FileTags& before, const SessionEdits& edits);

// The engine's message for a typed value that no file could take (the year
// and track rules), checked in the order in which one file's update meets
// them; empty when every value is acceptable.
std::string CheckTypedValues(const SessionEdits& edits);

// Whether two texts of a field say the same: genres without regard to
// letter case, a blank genre the same as none.
bool SameFieldText(std::size_t field, const std::string& a, const std::string& b);

class EditSession {
  public:
    explicit EditSession(std::vector<FileTags> files);

    const std::vector<FileTags>& files() const { return files_; }
    std::size_t size() const { return files_.size(); }

    // A file of the session renamed or moved: it goes on under its new path.
    void RenameFile(std::size_t index, const std::string& path);
    // A file of the session that is gone: the others go on as they are, the
    // fields showing what they showed and the user's edits kept for them.
    void DropFile(std::size_t index);

    // What a field shows now, and its tag's box when the session began.
    const FieldShown& Shown(std::size_t field) const { return shown_[field]; }
    BoxState ShownBox(TagKind tag) const { return tag == TagKind::V1 ? v1Box_ : v2Box_; }

    // Records the texts the controls show for the fields (what a control
    // makes of a text, it shows): a field whose control still holds its
    // text is unchanged.
    void NoteShownTexts(const FieldTexts& texts);
    void NoteShownText(std::size_t field, const std::string& text);

    // The state a tag box takes when clicked: checked and unchecked take
    // turns; a box that showed "some files have it" goes from there to
    // checked, to unchecked, and back to indeterminate.
    BoxState AfterClick(TagKind tag, BoxState now) const;

    // A copy button: the shared fields of `target` take, on update, each
    // file's own value of the other tag (after the edits in `now`), except
    // where the user types into them afterwards. Afterwards Shown tells
    // what those fields show.
    void MarkCopied(TagKind target, const FieldTexts& now, BoxState v1, BoxState v2);

    // What the user did, from the controls' texts and the boxes' states.
    SessionEdits EditsFrom(const FieldTexts& now, BoxState v1, BoxState v2) const;
    bool HasChanges(const FieldTexts& now, BoxState v1, BoxState v2) const {
        return EditsFrom(now, v1, v2).Changes();
    }

    // The cover. The pictures of the first file, with their bytes, are
    // loaded by the caller, who reads its tag (for several files only the
    // first file's images are held); a pending change goes to every file.
    void LoadPictures(const TID3v2& firstFileTag) { pictures_.Load(firstFileTag); }
    // A new front cover for every file. Throws TID3Exception with
    // kNotAnImageMessage when the bytes are no image, changing nothing.
    void SetCover(std::vector<std::uint8_t> image) { pictures_.Set(std::move(image)); }
    // No front cover in any file.
    void RemoveCover() { pictures_.Remove(); }
    TagPictures::Change CoverChange() const { return pictures_.PendingChange(); }
    // The pending change applied to one file's tag, read afresh for the
    // update; true when the tag changed.
    bool ApplyCoverTo(TID3v2& tag) const { return pictures_.ApplyTo(tag); }

    struct CoverShown {
        CoverLook look = CoverLook::kNone;
        // For kPicture: the picture, its bytes null when unreadable.
        const TagPictures::Entry* entry = nullptr;
    };
    // What the picture box shows: the picture every file shows after the
    // pending change, none, or "different covers". A first file whose
    // pictures changed since it was summarised shows "different covers".
    CoverShown ShownCover() const;
    // Whether some file has a front cover that "Remove cover" would remove.
    bool CanRemoveCover() const;

  private:
    FieldEdit EditOf(std::size_t field, const std::string& text) const;
    TagAction ActionOf(TagKind tag, BoxState box) const;

    std::vector<FileTags> files_;
    std::array<FieldShown, kPanelFieldCount> shown_;
    FieldTexts baseline_;  // the controls' texts of the fields that show one
    std::array<FieldAction, kPanelFieldCount> base_{};  // kKeep, or kCopy after a copy
    CopyDirection lastCopy_ = CopyDirection::kNone;
    BoxState v1Box_ = BoxState::kUnchecked;
    BoxState v2Box_ = BoxState::kUnchecked;
    TagPictures pictures_;
};
