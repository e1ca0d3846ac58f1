#include "model/tag_files.h"

#include <exception>

#include "engine/both_tags.h"

namespace {

// The member behind a field of the ID3v1 block.
std::string& V1Member(TID3v1& v1, Field field) {
    switch (field) {
        case Field::Title: return v1.title;
        case Field::Artist: return v1.artist;
        case Field::Album: return v1.album;
        case Field::Year: return v1.year;
        case Field::Comment: return v1.comment;
        case Field::Track: return v1.track;
        default: return v1.genre;
    }
}

// Writes or cuts off the ID3v1 block. A block whose fields all stay is not
// rewritten; a file given a new block gets one even with empty fields, as
// "Update Tag" does for one file. The values went through the engine's
// rules in ApplyEdits (or are another file's own, for a new block).
bool UpdateV1(TID3v1& v1, const FileTags& before, const FileTags& after) {
    if (!after.hasV1) {
        if (!before.hasV1) return false;
        v1.RemoveTag();
        return true;
    }
    bool changed = !before.hasV1;
    for (std::size_t i = 0; i < kV1FieldTotal; ++i) {
        if (after.values[i] == before.values[i]) continue;
        V1Member(v1, PanelFieldAt(i).field) = after.values[i];
        changed = true;
    }
    if (changed) v1.Write();
    return changed;
}

// Writes or removes the ID3v2 tag; only the frames of changed fields are
// replaced, the cover only when the user gave one or removed it, and an
// unchanged tag is not written.
bool UpdateV2(TID3v2& v2, const FileTags& before, const FileTags& after,
              const TagPictures& pictures) {
    if (!after.hasV2) {
        if (!before.hasV2) return false;
        v2.RemoveTag();
        return true;
    }
    for (std::size_t i = kV1FieldTotal; i < kPanelFieldCount; ++i) {
        if (after.values[i] == before.values[i]) continue;
        const Field field = PanelFieldAt(i).field;
        const bool noGenre = field == Field::Genre && after.values[i] == " ";
        SetField(v2, field, noGenre ? std::string() : after.values[i]);
    }
    pictures.ApplyTo(v2);
    if (!v2.IsModified()) return false;
    v2.Write();
    return true;
}

}  // namespace

FileTags ReadFileTags(const std::string& path) {
    TID3v1 v1(path);
    TID3v2 v2(path);
    ReadBothTags(path, v1, v2);
    return TagsOf(path, v1, v2);
}

FileOutcome WriteFileEdits(const std::string& path, const SessionEdits& edits) {
    FileOutcome outcome;
    outcome.handled = true;
    bool v1Finished = false;
    try {
        TID3v1 v1(path);
        TID3v2 v2(path);
        ReadBothTags(path, v1, v2);
        const FileTags before = TagsOf(path, v1, v2);
        const FileTags after = ApplyEdits(before, edits);
        outcome.v1Changed = UpdateV1(v1, before, after);
        v1Finished = true;
        outcome.v2Changed = UpdateV2(v2, before, after, edits.pictures);
    } catch (const TID3Exception& failure) {
        outcome.failure = failure.message;
    } catch (const std::exception& failure) {
        outcome.failure = failure.what();
    }
    outcome.failedInV2 = !outcome.failure.empty() && v1Finished;
    return outcome;
}
