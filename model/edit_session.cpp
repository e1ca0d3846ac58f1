/*
 * Works out what each file's tags become from the files a tag panel shows and what the user did in
 * its controls. TagsOf reads one file's values into a FileTags. ApplyEdits applies a SessionEdits
 * to one file in a fixed order: tag boxes first, then typed edits, then copies between the two
 * halves in the order the buttons were pressed, then the cover. EditSession keeps the state shared
 * across calls: the files, what each field shows, the baseline text each control started from, and
 * per-field base actions that a copy button sets. EditsFrom compares the controls' current texts
 * with that state to build the SessionEdits. NoteShownTexts records what the controls made of the
 * shown texts, so that a control's own rewriting does not count as an edit.
 */
#include "model/edit_session.h"

#include <optional>
#include <utility>

#include "cli/copy.h"

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// A genre of "" or a single space both mean no genre, because an ID3v2 tag without a genre reads
// back as " ".
bool MeansNoGenre(const std::string& text) {
    return text.empty() || text == " ";
}

bool IsGenre(std::size_t field) {
    return PanelFieldAt(field).field == Field::Genre;
}

// The text of an empty field: no text, or " " for a genre.
std::string EmptyValue(std::size_t field) {
    return IsGenre(field) ? std::string(" ") : std::string();
}

// Panel fields of the ID3v1 half occupy [0, kV1FieldTotal) and those of the ID3v2 half occupy
// [kV1FieldTotal, kPanelFieldCount); these two functions give the bounds of that range.
std::size_t FirstFieldOf(TagKind tag) {
    return tag == TagKind::V1 ? 0 : kV1FieldTotal;
}

std::size_t EndOfFields(TagKind tag) {
    return tag == TagKind::V1 ? kV1FieldTotal : kPanelFieldCount;
}

// Returns a reference, so callers such as ApplyEdits can assign the flag of either tag through one
// expression.
bool& HasTag(FileTags& tags, TagKind tag) {
    return tag == TagKind::V1 ? tags.hasV1 : tags.hasV2;
}

bool HasTag(const FileTags& tags, TagKind tag) {
    return tag == TagKind::V1 ? tags.hasV1 : tags.hasV2;
}

void EmptyTag(FileTags& tags, TagKind tag) {
    for (std::size_t i = FirstFieldOf(tag); i < EndOfFields(tag); ++i)
        tags.values[i] = EmptyValue(i);
}

// An ID3v1 tag in memory holding the ID3v1 values of `tags`, for the
// engine's rules of storing a value.
TID3v1 V1Of(const FileTags& tags) {
    TID3v1 v1{std::string()};
    for (std::size_t i = 0; i < kV1FieldTotal; ++i) {
        const std::string& value = tags.values[i];
        switch (PanelFieldAt(i).field) {
            case Field::Title:
                v1.title = value;
                break;
            case Field::Artist:
                v1.artist = value;
                break;
            case Field::Album:
                v1.album = value;
                break;
            case Field::Year:
                v1.year = value;
                break;
            case Field::Comment:
                v1.comment = value;
                break;
            case Field::Track:
                v1.track = value;
                break;
            case Field::Genre:
                v1.genre = value;
                break;
            default:
                break;
        }
    }
    return v1;
}

void TakeV1(FileTags& tags, const TID3v1& v1) {
    for (std::size_t i = 0; i < kV1FieldTotal; ++i) {
        const std::string value = GetField(v1, PanelFieldAt(i).field);
        // The engine gives an empty genre as ""; turning it into " " keeps ID3v1 genres in the
        // same form as EmptyValue and TagsOf use, so comparisons between files stay exact.
        tags.values[i] = IsGenre(i) && value.empty() ? std::string(" ") : value;
    }
}

// The typed edits (set and clear) of one tag, onto values that hold the
// file's own where nothing is typed.
void ApplyTyped(FileTags& after, const FileTags& before, const SessionEdits& edits, TagKind tag) {
    // ID3v1 values go through SetField on an engine tag, so its rules (lengths, year, track) apply
    // exactly as on writing; a refused value throws out of ApplyEdits.
    if (tag == TagKind::V1) {
        TID3v1 v1 = V1Of(after);
        for (std::size_t i = 0; i < kV1FieldTotal; ++i) {
            const FieldEdit& edit = edits.fields[i];
            if (edit.action == FieldAction::kSet) SetField(v1, PanelFieldAt(i).field, edit.text);
            if (edit.action == FieldAction::kClear) SetField(v1, PanelFieldAt(i).field, "");
        }
        TakeV1(after, v1);
        return;
    }
    for (std::size_t i = kV1FieldTotal; i < kPanelFieldCount; ++i) {
        const FieldEdit& edit = edits.fields[i];
        // A clear writes the empty form directly; for a genre that is " ", not "".
        if (edit.action == FieldAction::kClear) after.values[i] = EmptyValue(i);
        if (edit.action != FieldAction::kSet) continue;
        // A genre the file holds in another letter case is the file's own.
        if (IsGenre(i) && before.hasV2 && SameFieldText(i, edit.text, before.values[i])) continue;
        after.values[i] = MeansNoGenre(edit.text) && IsGenre(i) ? EmptyValue(i) : edit.text;
    }
}

void CopyToV2Fields(FileTags& after, const SessionEdits& edits) {
    // Copying needs both tags present after the box actions, since there is otherwise no source or
    // no target.
    if (!after.hasV1 || !after.hasV2) return;
    const TID3v1 source = V1Of(after);
    for (const Field field : kSharedFields) {
        const std::size_t target = PanelFieldIndex(TagKind::V2, field);
        if (edits.fields[target].action != FieldAction::kCopy) continue;
        // A nullopt from CopiedToV2 leaves the target as it is; an empty copied value becomes the
        // field's empty form.
        const std::optional<std::string> value = CopiedToV2(source, field, after.values[target]);
        if (value) after.values[target] = value->empty() ? EmptyValue(target) : *value;
    }
}

void CopyFromV2Fields(FileTags& after, const SessionEdits& edits) {
    if (!after.hasV1 || !after.hasV2) return;
    TID3v1 target = V1Of(after);
    bool copied = false;
    for (const Field field : kSharedFields) {
        if (edits.fields[PanelFieldIndex(TagKind::V1, field)].action != FieldAction::kCopy)
            continue;
        StoreCopiedFromV2(target, field, after.values[PanelFieldIndex(TagKind::V2, field)]);
        copied = true;
    }
    // Without this return, FitV1Texts and TakeV1 would rewrite ID3v1 values that no copy touched.
    if (!copied) return;
    FitV1Texts(target);
    TakeV1(after, target);
}

}  // namespace

PanelField PanelFieldAt(std::size_t index) {
    if (index < kV1FieldTotal) return {TagKind::V1, kSharedFields[index]};
    return {TagKind::V2, kFieldNames[index - kV1FieldTotal].field};
}

std::size_t PanelFieldIndex(TagKind tag, Field field) {
    for (std::size_t i = FirstFieldOf(tag); i < EndOfFields(tag); ++i) {
        if (PanelFieldAt(i).field == field) return i;
    }
    // The fallback assumes the precondition that the tag has this field; a field missing from the
    // tag yields the tag's first index.
    return FirstFieldOf(tag);
}

FileTags TagsOf(const std::string& path, TID3v1& v1, TID3v2& v2) {
    FileTags tags;
    tags.path = path;
    tags.hasV1 = v1.HasTag();
    tags.hasV2 = v2.HasTag();
    // Both halves start from their empty forms, so a tag the file lacks holds "" and " " for
    // genre, as FileTags promises.
    EmptyTag(tags, TagKind::V1);
    EmptyTag(tags, TagKind::V2);
    if (tags.hasV1) TakeV1(tags, v1);
    if (tags.hasV2) {
        for (std::size_t i = kV1FieldTotal; i < kPanelFieldCount; ++i) {
            tags.values[i] = GetField(v2, PanelFieldAt(i).field);
        }
        tags.cover = SummariseCover(v2);
    }
    return tags;
}

bool SessionEdits::Changes() const {
    if (v1 != TagAction::kKeep || v2 != TagAction::kKeep) return true;
    if (pictures.PendingChange() != TagPictures::Change::Keep) return true;
    for (const FieldEdit& edit : fields) {
        if (edit.action != FieldAction::kKeep) return true;
    }
    return false;
}

FileTags ApplyEdits(const FileTags& before, const SessionEdits& edits) {
    FileTags after = before;
    for (const TagKind tag : {TagKind::V1, TagKind::V2}) {
        const TagAction action = edits.ActionOf(tag);
        if (action == TagAction::kKeep) continue;
        // kAdd on a file that already has the tag keeps its values; kRemove empties them; kAdd on
        // a file without the tag starts from empty and then takes the shared texts.
        const bool keeps = action == TagAction::kAdd;
        if (!keeps || !HasTag(before, tag)) EmptyTag(after, tag);
        if (keeps && !HasTag(before, tag)) {
            for (std::size_t i = FirstFieldOf(tag); i < EndOfFields(tag); ++i) {
                // Only fields the user left alone take the shared text; a typed or copied field is
                // applied after this step, and an empty newTag entry (the files differed) leaves
                // the empty form.
                if (edits.fields[i].action == FieldAction::kKeep && !edits.newTag[i].empty()) {
                    after.values[i] = edits.newTag[i];
                }
            }
        }
        HasTag(after, tag) = keeps;
    }
    for (const TagKind tag : {TagKind::V1, TagKind::V2}) {
        // Typed edits to a tag that is gone or never added are dropped.
        if (HasTag(after, tag)) ApplyTyped(after, before, edits, tag);
    }
    // The copy pressed first takes the values the other tag had; the last
    // one takes the result.
    if (edits.lastCopy == CopyDirection::kToV2) {
        CopyFromV2Fields(after, edits);
        CopyToV2Fields(after, edits);
    } else {
        CopyToV2Fields(after, edits);
        CopyFromV2Fields(after, edits);
    }
    // The pictures go with the ID3v2 tag; a new tag holds only a new cover.
    if (!after.hasV2) {
        after.cover = CoverSummary{};
    } else {
        // A file that had no ID3v2 tag gets its cover worked out from an empty summary, so only a
        // newly set cover appears.
        after.cover = CoverAfter(before.hasV2 ? before.cover : CoverSummary{}, edits.pictures);
    }
    return after;
}

std::string CheckTypedValues(const SessionEdits& edits) {
    try {
        // Throwaway engine tags are used only to learn whether a value is refused; the checks run
        // V1 year, V1 track, then V2 year, and the first refusal's message is returned.
        TID3v1 v1{std::string()};
        for (const Field field : {Field::Year, Field::Track}) {
            const FieldEdit& edit = edits.fields[PanelFieldIndex(TagKind::V1, field)];
            if (edit.action == FieldAction::kSet) SetField(v1, field, edit.text);
        }
        const FieldEdit& year = edits.fields[PanelFieldIndex(TagKind::V2, Field::Year)];
        if (year.action == FieldAction::kSet) {
            TID3v2 v2{std::string()};
            v2.SetYear(year.text);
        }
    } catch (const TID3Exception& refused) {
        return refused.message;
    }
    return {};
}

bool SameFieldText(std::size_t field, const std::string& a, const std::string& b) {
    if (!IsGenre(field)) return a == b;
    // Both blank counts as equal; one blank and one not counts as different, e.g. " " against ""
    // is equal, while "" against "Pop" is not.
    if (MeansNoGenre(a) || MeansNoGenre(b)) return MeansNoGenre(a) && MeansNoGenre(b);
    return EqualIgnoringAsciiCase(a, b);
}

EditSession::EditSession(std::vector<FileTags> files) : files_(std::move(files)) {
    for (const TagKind tag : {TagKind::V1, TagKind::V2}) {
        std::size_t having = 0;
        for (const FileTags& file : files_) having += HasTag(file, tag) ? 1 : 0;
        BoxState& box = tag == TagKind::V1 ? v1Box_ : v2Box_;
        // Example: 3 files of which 2 have an ID3v1 tag give kMixed; 0 gives kUnchecked; 3 gives
        // kChecked.
        box = having == 0               ? BoxState::kUnchecked
              : having == files_.size() ? BoxState::kChecked
                                        : BoxState::kMixed;
        for (std::size_t i = FirstFieldOf(tag); i < EndOfFields(tag); ++i) {
            // Only files with the tag are compared; when none has it, the field shows its empty
            // form as a common value.
            FieldShown shown{true, EmptyValue(i)};
            bool first = true;
            for (const FileTags& file : files_) {
                if (!HasTag(file, tag)) continue;
                if (first) {
                    shown.text = file.values[i];
                    first = false;
                } else if (file.values[i] != shown.text) {
                    shown = FieldShown{false, std::string()};
                    break;
                }
            }
            shown_[i] = shown;
            // The baseline is the shown text, or "" for a field showing different values, which
            // EditOf treats as untouched.
            baseline_[i] = shown.text;
        }
    }
}

void EditSession::RenameFile(std::size_t index, const std::string& path) {
    if (index < files_.size()) files_[index].path = path;
}

void EditSession::DropFile(std::size_t index) {
    if (index < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EditSession::NoteShownTexts(const FieldTexts& texts) {
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) NoteShownText(i, texts[i]);
}

void EditSession::NoteShownText(std::size_t field, const std::string& text) {
    // A field showing different values keeps its empty baseline, since an empty control there
    // already means unchanged.
    if (shown_[field].same) baseline_[field] = text;
}

BoxState EditSession::AfterClick(TagKind tag, BoxState now) const {
    // A box that did not start indeterminate only toggles; it can never become kMixed.
    if (ShownBox(tag) != BoxState::kMixed) {
        return now == BoxState::kChecked ? BoxState::kUnchecked : BoxState::kChecked;
    }
    switch (now) {
        case BoxState::kMixed:
            return BoxState::kChecked;
        case BoxState::kChecked:
            return BoxState::kUnchecked;
        case BoxState::kUnchecked:
            return BoxState::kMixed;
    }
    return BoxState::kMixed;
}

void EditSession::MarkCopied(TagKind target, const FieldTexts& now, BoxState v1, BoxState v2) {
    SessionEdits edits = EditsFrom(now, v1, v2);
    for (const Field field : kSharedFields) {
        const std::size_t index = PanelFieldIndex(target, field);
        // base_ keeps kCopy for later calls, so EditOf reports it as the unchanged state until the
        // user types into the field.
        base_[index] = FieldAction::kCopy;
        edits.fields[index] = FieldEdit{FieldAction::kCopy, {}};
    }
    lastCopy_ = target == TagKind::V2 ? CopyDirection::kToV2 : CopyDirection::kFromV2;
    edits.lastCopy = lastCopy_;
    // Copying puts the target tag into every file, as the button checks its box.
    (target == TagKind::V1 ? edits.v1 : edits.v2) = TagAction::kAdd;

    // What each file's target fields hold after the copy, where the file
    // has the source tag; where it has none, the field keeps its own value.
    std::vector<FileTags> results;
    bool anyFailed = false;
    for (const FileTags& file : files_) {
        try {
            // A file whose copy the engine refuses is left out of the results rather than aborting
            // the preview.
            results.push_back(ApplyEdits(file, edits));
        } catch (const TID3Exception&) {
            anyFailed = true;
        }
    }
    for (const Field field : kSharedFields) {
        const std::size_t index = PanelFieldIndex(target, field);
        // With no results, the field shows its empty form unless a failure marks it as different
        // values.
        FieldShown shown{true, EmptyValue(index)};
        bool first = true;
        for (const FileTags& result : results) {
            if (first) {
                shown.text = result.values[index];
                first = false;
            } else if (result.values[index] != shown.text) {
                shown = FieldShown{false, std::string()};
                break;
            }
        }
        // A file the copy fails for shows no value of its own.
        if (anyFailed) shown = FieldShown{false, std::string()};
        shown_[index] = shown;
        baseline_[index] = shown.text;
    }
}

FieldEdit EditSession::EditOf(std::size_t field, const std::string& text) const {
    // The unchanged edit carries base_, so it is kKeep, or kCopy after a copy button.
    const FieldEdit unchanged{base_[field], {}};
    if (!shown_[field].same) {
        // On a "different values" field, only a non-empty text is an edit, and it sets every file;
        // it can never clear.
        if (text.empty()) return unchanged;
        return FieldEdit{FieldAction::kSet, text};
    }
    if (SameFieldText(field, text, baseline_[field])) return unchanged;
    // Example: a genre field that showed "Rock" and now holds " " gives kClear; one that now holds
    // "rock" is unchanged via SameFieldText.
    const bool empty = IsGenre(field) ? MeansNoGenre(text) : text.empty();
    if (empty) return FieldEdit{FieldAction::kClear, {}};
    return FieldEdit{FieldAction::kSet, text};
}

TagAction EditSession::ActionOf(TagKind tag, BoxState box) const {
    switch (box) {
        case BoxState::kChecked:
            return TagAction::kAdd;
        case BoxState::kUnchecked:
            // Unchecking a box that started unchecked keeps each file as it is; any other start
            // means some file has the tag to remove.
            return ShownBox(tag) == BoxState::kUnchecked ? TagAction::kKeep : TagAction::kRemove;
        case BoxState::kMixed:
            return TagAction::kKeep;
    }
    return TagAction::kKeep;
}

SessionEdits EditSession::EditsFrom(const FieldTexts& now, BoxState v1, BoxState v2) const {
    SessionEdits edits;
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) {
        edits.fields[i] = EditOf(i, now[i]);
        // A new tag gets the shared text only where the files agree; where they differ, it gets
        // nothing.
        edits.newTag[i] = shown_[i].same ? shown_[i].text : std::string();
    }
    edits.v1 = ActionOf(TagKind::V1, v1);
    edits.v2 = ActionOf(TagKind::V2, v2);
    // A checked box over files that all have the tag changes nothing.
    if (edits.v1 == TagAction::kAdd && v1Box_ == BoxState::kChecked) edits.v1 = TagAction::kKeep;
    if (edits.v2 == TagAction::kAdd && v2Box_ == BoxState::kChecked) edits.v2 = TagAction::kKeep;
    edits.lastCopy = lastCopy_;
    edits.pictures = pictures_;
    return edits;
}

EditSession::CoverShown EditSession::ShownCover() const {
    // With no files, the look is kNone with no entry.
    if (files_.empty()) return {};
    const PictureKey first = CoverAfter(files_.front().cover, pictures_).shown;
    for (const FileTags& file : files_) {
        if (CoverAfter(file.cover, pictures_).shown != first) return {CoverLook::kDifferent};
    }
    if (!first.present) return {};
    // The bytes come from the first file's pictures as loaded.
    const TagPictures::Entry* entry = pictures_.ShownEntry();
    // If the loaded pictures no longer give the key the summaries predict, the box shows
    // "different covers" rather than bytes that may not match.
    if (!entry || KeyOf(*entry) != first) return {CoverLook::kDifferent};
    return {CoverLook::kPicture, entry};
}

bool EditSession::CanRemoveCover() const {
    for (const FileTags& file : files_) {
        // Judged after the pending change, so once a removal is pending this is false unless a
        // newly set cover would be removed.
        if (CoverAfter(file.cover, pictures_).hasFrontCover) return true;
    }
    return false;
}
