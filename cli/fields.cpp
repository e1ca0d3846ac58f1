#include "cli/fields.h"

#include "engine/genres.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// The text member behind a field of the ID3v1 tag (null for the fields it
// lacks); works for const and non-const tags alike.
template <typename Tag>
auto V1Member(Tag& tag, Field field) -> decltype(&tag.title) {
    switch (field) {
        case Field::Title: return &tag.title;
        case Field::Artist: return &tag.artist;
        case Field::Album: return &tag.album;
        case Field::Year: return &tag.year;
        case Field::Comment: return &tag.comment;
        case Field::Track: return &tag.track;
        case Field::Genre: return &tag.genre;
        default: return nullptr;
    }
}

void CallV2Setter(TID3v2& tag, Field field, const std::string& value) {
    switch (field) {
        case Field::Title: tag.SetTitle(value); break;
        case Field::Artist: tag.SetArtist(value); break;
        case Field::Album: tag.SetAlbum(value); break;
        case Field::Year: tag.SetYear(value); break;
        // The editor passes no language; the tool writes what the editor writes.
        case Field::Comment: tag.SetComment("", value); break;
        case Field::Track: tag.SetTrack(value); break;
        case Field::Genre: tag.SetGenre(value); break;
        case Field::Composer: tag.SetComposer(value); break;
        case Field::OrigArtist: tag.SetOrigArtist(value); break;
        case Field::Copyright: tag.SetCopyright(value); break;
        case Field::Url: tag.SetURL(value); break;
        case Field::EncodedBy: tag.SetEncodedBy(value); break;
    }
}

}  // namespace

bool HasField(TagKind kind, Field field) {
    if (kind == TagKind::V2) return true;
    for (const Field shared : kSharedFields) {
        if (shared == field) return true;
    }
    return false;
}

std::optional<Field> FieldFromName(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c == '-') c = '_';
    }
    for (const FieldName& f : kFieldNames) {
        if (key == f.key) return f.field;
    }
    return std::nullopt;
}

std::string GetField(const TID3v1& tag, Field field) {
    const std::string* member = V1Member(tag, field);
    return member != nullptr ? *member : std::string();
}

std::string GetField(TID3v2& tag, Field field) {
    switch (field) {
        case Field::Title: return tag.GetTitle();
        case Field::Artist: return tag.GetArtist();
        case Field::Album: return tag.GetAlbum();
        case Field::Year: return tag.GetYear();
        case Field::Comment: return tag.GetComment();
        case Field::Track: return tag.GetTrack();
        case Field::Genre: return tag.GetGenre();
        case Field::Composer: return tag.GetComposer();
        case Field::OrigArtist: return tag.GetOrigArtist();
        case Field::Copyright: return tag.GetCopyright();
        case Field::Url: return tag.GetURL();
        case Field::EncodedBy: return tag.GetEncodedBy();
    }
    return {};
}

void SetField(TID3v1& tag, Field field, const std::string& value) {
    // The validating setters keep the old value for an empty text; clearing
    // is an explicit request here, so it bypasses them.
    if (field == Field::Year && !value.empty()) {
        tag.SetYear(value);
    } else if (field == Field::Track && !value.empty()) {
        tag.SetTrack(value);
    } else if (field == Field::Genre) {
        tag.genre = CanonicalV1Genre(value).value_or(" ");
    } else if (std::string* member = V1Member(tag, field)) {
        *member = value;
    }
}

void SetField(TID3v2& tag, Field field, const std::string& value) {
    // Reading first fills the field's cache: a setter given the text it
    // already holds then leaves the frames alone, and one given empty text
    // finds the frame it has to remove.
    const std::string current = GetField(tag, field);
    if (!value.empty()) {
        CallV2Setter(tag, field, value);
        return;
    }
    const bool absent = field == Field::Genre ? current == " " : current.empty();
    if (absent) return;
    if (field == Field::Genre) {
        // A numeric genre such as "(17)" reads as its name while the cache
        // stays empty, and an empty text would then equal the cache. Storing
        // a text first makes the removal take effect.
        CallV2Setter(tag, field, " ");
    }
    CallV2Setter(tag, field, "");
}

std::optional<std::string> CanonicalV1Genre(const std::string& name) {
    if (name.empty() || name == " ") return std::string(" ");
    for (const char* genre : GenreNames) {
        if (EqualIgnoringAsciiCase(name, genre)) return std::string(genre);
    }
    return std::nullopt;
}
