// quendra-tag set, strip and copy: the editor's "Update Tag" and copy
// buttons, applied to every file named.
#include "cli/commands.h"
#include "cli/failures.h"

namespace {

bool Names(const SetArguments& arguments, TagKind kind) {
    for (const Assignment& a : arguments.assignments) {
        if (a.kind == kind) return true;
    }
    return false;
}

// Runs every assignment on tag objects that belong to no file, so that a
// value the engine refuses stops the command before any file changes.
void CheckValues(const SetArguments& arguments) {
    TID3v1 v1("");
    TID3v2 v2("");
    for (const Assignment& a : arguments.assignments) {
        if (a.kind == TagKind::V1 && a.field == Field::Genre && !CanonicalV1Genre(a.value)) {
            throw UsageError{"\"" + a.value + "\" is not an ID3v1 genre"};
        }
        try {
            if (a.kind == TagKind::V1) {
                SetField(v1, a.field, a.value);
            } else {
                SetField(v2, a.field, a.value);
            }
        } catch (const TID3Exception& e) {
            throw UsageError{e.message};
        }
    }
}

bool SameV1Fields(const TID3v1& a, const TID3v1& b) {
    for (const Field field : kSharedFields) {
        if (GetField(a, field) != GetField(b, field)) return false;
    }
    return true;
}

void SetV1(const std::string& file, const std::vector<Assignment>& assignments) {
    TID3v1 tag(file);
    tag.Read();
    TID3v1 before = tag;
    for (const Assignment& a : assignments) {
        if (a.kind == TagKind::V1) SetField(tag, a.field, a.value);
    }
    // A block that already holds these values is not written again.
    if (tag.HasTag() && SameV1Fields(before, tag)) return;
    tag.Write();
}

void SetV2(const std::string& file, const std::vector<Assignment>& assignments) {
    TID3v2 tag(file);
    tag.Read();
    for (const Assignment& a : assignments) {
        if (a.kind == TagKind::V2) SetField(tag, a.field, a.value);
    }
    tag.Write();
}

// ID3v2 keeps a track as "3/12" (number and count); ID3v1 has room for the
// number alone.
std::string V1TrackOf(const std::string& v2Track) { return v2Track.substr(0, v2Track.find('/')); }

void CopyToV2(const std::string& file) {
    TID3v1 source(file);
    source.Read();
    if (!source.HasTag()) throw TID3Exception{"the file has no ID3v1 tag to copy from"};
    TID3v2 target(file);
    target.Read();
    for (const Field field : kSharedFields) {
        std::string value = GetField(source, field);
        if (field == Field::Genre && value == " ") value.clear();
        SetField(target, field, value);
    }
    target.Write();
}

void CopyFromV2(const std::string& file) {
    TID3v2 source(file);
    source.Read();
    if (!source.HasTag()) throw TID3Exception{"the file has no ID3v2 tag to copy from"};
    TID3v1 target(file);
    target.Read();
    for (const Field field : kSharedFields) {
        std::string value = GetField(source, field);
        if (field == Field::Track) value = V1TrackOf(value);
        // A genre the table lacks cannot be stored in ID3v1: it becomes none.
        SetField(target, field, value);
    }
    target.Write();
}

}  // namespace

int SetFields(const SetArguments& arguments, std::ostream& err) {
    CheckValues(arguments);
    Failures failures(err);
    const bool v1 = Names(arguments, TagKind::V1);
    const bool v2 = Names(arguments, TagKind::V2);
    for (const std::string& file : arguments.files) {
        failures.Guard(file, [&] {
            if (v1) SetV1(file, arguments.assignments);
            if (v2) SetV2(file, arguments.assignments);
        });
    }
    return failures.ExitStatus();
}

int StripTags(bool v1, bool v2, const std::vector<std::string>& files, std::ostream& err) {
    Failures failures(err);
    for (const std::string& file : files) {
        failures.Guard(file, [&] {
            if (v1) {
                TID3v1 tag(file);
                tag.Read();
                tag.RemoveTag();
            }
            if (v2) {
                // Not read first: a tag that cannot be read is removed all the same.
                TID3v2 tag(file);
                tag.RemoveTag();
            }
        });
    }
    return failures.ExitStatus();
}

int CopyFields(CopyDirection direction, const std::vector<std::string>& files, std::ostream& err) {
    Failures failures(err);
    for (const std::string& file : files) {
        failures.Guard(file, [&] {
            if (direction == CopyDirection::ToV2) {
                CopyToV2(file);
            } else {
                CopyFromV2(file);
            }
        });
    }
    return failures.ExitStatus();
}
