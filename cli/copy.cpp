#include "cli/copy.h"

#include "cli/v1_limits.h"

namespace {

std::string WithoutTrailingSpaces(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The number of a track text: "3" for "3/12" and for "03"; empty when the
// text starts with no digit.
std::string TrackNumber(const std::string& track) {
    const std::string digits = track.substr(0, track.find_first_not_of("0123456789"));
    if (digits.empty()) return {};
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// True when the ID3v1 value says nothing that the ID3v2 value does not.
// Blocks written by other taggers may pad texts with spaces.
bool AddsNothing(const TID3v1& v1, Field field, const std::string& v1Value,
                 const std::string& v2Value) {
    if (v1Value.empty() || v1Value == v2Value) return true;
    switch (field) {
        case Field::Track:
            return TrackNumber(v1Value) == TrackNumber(v2Value);
        case Field::Year:
        case Field::Genre:
            return false;
        default:
            break;
    }
    const std::size_t room =
        field == Field::Comment && !v1.track.empty() ? kV1CommentRoomBesideTrack : kV1TextRoom;
    return WithoutTrailingSpaces(v1Value) == WithoutTrailingSpaces(FitV1Text(v2Value, room).stored);
}

// A block without a genre reads as " ", a file without a block as "".
std::string StoredValue(const TID3v1& tag, Field field) {
    const std::string value = GetField(tag, field);
    return field == Field::Genre && value.empty() ? " " : value;
}

}  // namespace

std::optional<std::string> CopiedToV2(const TID3v1& source, Field field,
                                      const std::string& v2Value) {
    std::string value = GetField(source, field);
    std::string current = v2Value;
    if (field == Field::Genre) {
        if (value == " ") value.clear();
        if (current == " ") current.clear();
    }
    if (AddsNothing(source, field, value, current)) return std::nullopt;
    // ID3v1 has no room for the count of "3/12"; a new number keeps it.
    const std::size_t slash = current.find('/');
    if (field == Field::Track && slash != std::string::npos) value += current.substr(slash);
    return value;
}

void StoreCopiedFromV2(TID3v1& target, Field field, const std::string& v2Value) {
    std::string value = v2Value;
    if (field == Field::Track) {
        // ID3v1 keeps the number of "3/12" alone, and only from 1 to 255.
        value = value.substr(0, value.find('/'));
        if (value.find_first_not_of("0123456789") == std::string::npos) {
            value = FitV1Track(value).stored;
        }
    }
    // A genre the table lacks cannot be stored in ID3v1: it becomes none.
    SetField(target, field, value);
}

void FitV1Texts(TID3v1& target) {
    for (std::string* text : {&target.title, &target.artist, &target.album}) {
        *text = FitV1Text(*text, kV1TextRoom).stored;
    }
    target.comment = FitV1Comment(target).stored;
}

std::vector<Field> CopyToV2(const std::string& file) {
    TID3v1 source(file);
    source.Read();
    if (!source.HasTag()) throw TID3Exception{"the file has no ID3v1 tag to copy from"};
    TID3v2 target(file);
    target.Read();
    std::vector<Field> copied;
    for (const Field field : kSharedFields) {
        const std::optional<std::string> value = CopiedToV2(source, field, GetField(target, field));
        if (!value) continue;
        SetField(target, field, *value);
        copied.push_back(field);
    }
    target.Write();
    return copied;
}

std::vector<Field> CopyFromV2(const std::string& file) {
    TID3v2 source(file);
    source.Read();
    if (!source.HasTag()) throw TID3Exception{"the file has no ID3v2 tag to copy from"};
    TID3v1 target(file);
    target.Read();
    const TID3v1 before = target;
    for (const Field field : kSharedFields) {
        StoreCopiedFromV2(target, field, GetField(source, field));
    }
    // The texts as the block stores them, so that an unchanged block is
    // not written and only what changed is reported.
    FitV1Texts(target);
    std::vector<Field> copied;
    for (const Field field : kSharedFields) {
        if (StoredValue(before, field) != StoredValue(target, field)) copied.push_back(field);
    }
    if (!copied.empty()) target.Write();
    return copied;
}

std::string CopyReport(const std::vector<Field>& copied, const char* target) {
    if (copied.empty()) return std::string("nothing to copy to ") + target;
    std::string report = "copied ";
    for (std::size_t i = 0; i < copied.size(); ++i) {
        if (i > 0) report += ", ";
        for (const FieldName& f : kFieldNames) {
            if (f.field == copied[i]) report += f.key;
        }
    }
    return report + " to " + target;
}
