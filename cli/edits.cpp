// quendra-tag set, strip and copy: the editor's "Update Tag" and copy
// buttons, applied to every file named.
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/copy.h"
#include "cli/failures.h"
#include "cli/plain_text.h"
#include "cli/v1_limits.h"
#include "engine/image_file.h"

namespace {

bool Names(const SetArguments& arguments, TagKind kind) {
    for (const Assignment& a : arguments.assignments) {
        if (a.kind == kind) return true;
    }
    return false;
}

bool NamesV1(const SetArguments& arguments, Field field) {
    for (const Assignment& a : arguments.assignments) {
        if (a.kind == TagKind::V1 && a.field == field) return true;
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

// What set does to the front cover of every file. The image is read and
// recognised before any file is touched.
struct CoverChange {
    bool remove = false;
    std::vector<std::uint8_t> image;
};

std::optional<CoverChange> LoadCover(const SetArguments& arguments) {
    if (!arguments.cover) return std::nullopt;
    CoverChange change;
    if (arguments.cover->imageFile.empty()) {
        change.remove = true;
        return change;
    }
    try {
        change.image = ReadImageFile(arguments.cover->imageFile).bytes;
    } catch (const TID3Exception& e) {
        throw UsageError{"v2.cover: " + e.message};
    }
    return change;
}

std::string KeyOf(Field field) {
    for (const FieldName& f : kFieldNames) {
        if (f.field == field) return f.key;
    }
    return {};
}

// Puts each ID3v1 value in the form the block stores. A value the block
// cannot hold stops the command, unless `truncate`: then what fits is
// stored and the change is reported on `err`. The comment's room beside a
// track number depends on each file and is looked at in SetV1.
SetArguments FitV1Values(SetArguments arguments, bool truncate, std::ostream& err) {
    for (Assignment& a : arguments.assignments) {
        if (a.kind != TagKind::V1 || a.field == Field::Year || a.field == Field::Genre) continue;
        const V1Value fit =
            a.field == Field::Track ? FitV1Track(a.value) : FitV1Text(a.value, kV1TextRoom);
        if (fit.problem.empty()) {
            a.value = fit.stored;
            continue;
        }
        const std::string what = "v1." + KeyOf(a.field) + " \"" + a.value + "\" ";
        if (!truncate) throw UsageError{what + fit.problem + " (--truncate stores what fits)"};
        err << "quendra-tag: " << Printable(what + fit.change) << "\n";
        a.value = fit.stored;
    }
    return arguments;
}

void ApplyV1(TID3v1& tag, const std::vector<Assignment>& assignments) {
    for (const Assignment& a : assignments) {
        if (a.kind == TagKind::V1) SetField(tag, a.field, a.value);
    }
}

// A new track number takes two bytes of the comment, a new comment may
// need them: each file's block is looked at before any file is written.
void CheckV1CommentsBesideTracks(const SetArguments& arguments) {
    if (!NamesV1(arguments, Field::Comment) && !NamesV1(arguments, Field::Track)) return;
    for (const std::string& file : arguments.files) {
        // A file that cannot be read is reported when its turn comes.
        if (KindOfFile(PathFromUtf8(file)) != FileKind::Regular) continue;
        TID3v1 tag(file);
        try {
            tag.Read();
        } catch (const TID3Exception&) {
            continue;
        }
        ApplyV1(tag, arguments.assignments);
        const V1Value fit = FitV1Comment(tag);
        if (!fit.problem.empty()) {
            throw UsageError{file + ": the ID3v1 comment \"" + tag.comment + "\" " + fit.problem +
                             " beside a track number (--truncate stores what fits)"};
        }
    }
}

bool SameV1Fields(const TID3v1& a, const TID3v1& b) {
    for (const Field field : kSharedFields) {
        if (GetField(a, field) != GetField(b, field)) return false;
    }
    return true;
}

void SetV1(const std::string& file, const std::vector<Assignment>& assignments, bool truncate,
           std::ostream& err) {
    TID3v1 tag(file);
    tag.Read();
    TID3v1 before = tag;
    ApplyV1(tag, assignments);
    const V1Value comment = FitV1Comment(tag);
    if (!comment.problem.empty()) {
        // The file changed since it was checked.
        if (!truncate) {
            throw TID3Exception{"the ID3v1 comment " + comment.problem +
                                " beside a track number (--truncate stores what fits)"};
        }
        err << "quendra-tag: "
            << Printable(file + ": ID3v1 comment \"" + tag.comment + "\" " + comment.change +
                         " beside the track number")
            << '\n';
        tag.comment = comment.stored;
    }
    // A block that already holds these values is not written again.
    if (tag.HasTag() && SameV1Fields(before, tag)) return;
    tag.Write();
}

void SetV2(const std::string& file, const std::vector<Assignment>& assignments,
           const std::optional<CoverChange>& cover) {
    TID3v2 tag(file);
    tag.Read();
    for (const Assignment& a : assignments) {
        if (a.kind == TagKind::V2) SetField(tag, a.field, a.value);
    }
    if (cover && cover->remove) tag.RemovePictures(kFrontCover);
    if (cover && !cover->remove) tag.SetPicture(cover->image, kFrontCover);
    tag.Write();
}

}  // namespace

int SetFields(const SetArguments& given, bool truncate, std::ostream& err) {
    CheckValues(given);
    const std::optional<CoverChange> cover = LoadCover(given);
    const SetArguments arguments = FitV1Values(given, truncate, err);
    if (!truncate) CheckV1CommentsBesideTracks(arguments);
    Failures failures(err);
    const bool v1 = Names(arguments, TagKind::V1);
    const bool v2 = Names(arguments, TagKind::V2) || cover;
    for (const std::string& file : arguments.files) {
        failures.Guard(file, [&] {
            if (v1) SetV1(file, arguments.assignments, truncate, err);
            if (v2) SetV2(file, arguments.assignments, cover);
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

int CopyFields(CopyDirection direction, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err) {
    Failures failures(err);
    for (const std::string& file : files) {
        failures.Guard(file, [&] {
            const bool toV2 = direction == CopyDirection::ToV2;
            const std::vector<Field> copied = toV2 ? CopyToV2(file) : CopyFromV2(file);
            out << Printable(file) << ": " << CopyReport(copied, toV2 ? "ID3v2" : "ID3v1") << '\n';
        });
    }
    return failures.ExitStatus();
}
