// The fields the tool names on its command line and in its output, and how
// each one maps onto the two tag classes of the engine.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/id3v1.h"
#include "engine/id3v2.h"

enum class TagKind { V1, V2 };

enum class Field {
    Title, Artist, Album, Year, Comment, Track, Genre,
    Composer, OrigArtist, Copyright, Url, EncodedBy,
};

struct FieldName {
    Field field;
    const char* key;    // the name in assignments and in JSON
    const char* label;  // the name in the plain listing
};

// The seven fields both tags have, then the five only ID3v2 has; this is
// the order of every listing.
inline constexpr std::array<FieldName, 12> kFieldNames = {{
    {Field::Title, "title", "Title"},
    {Field::Artist, "artist", "Artist"},
    {Field::Album, "album", "Album"},
    {Field::Year, "year", "Year"},
    {Field::Comment, "comment", "Comment"},
    {Field::Track, "track", "Track"},
    {Field::Genre, "genre", "Genre"},
    {Field::Composer, "composer", "Composer"},
    {Field::OrigArtist, "orig_artist", "Orig. artist"},
    {Field::Copyright, "copyright", "Copyright"},
    {Field::Url, "url", "URL"},
    {Field::EncodedBy, "encoded_by", "Encoded by"},
}};

inline constexpr std::size_t kV1FieldCount = 7;

// The fields that copy moves between the two tags: those both tags have.
inline constexpr std::array<Field, kV1FieldCount> kSharedFields = {
    Field::Title, Field::Artist, Field::Album, Field::Year,
    Field::Comment, Field::Track, Field::Genre,
};

bool HasField(TagKind kind, Field field);

// The field called `name`; dashes and underscores are the same.
std::optional<Field> FieldFromName(const std::string& name);

std::string GetField(const TID3v1& tag, Field field);
std::string GetField(TID3v2& tag, Field field);

// Stores `value` the way the editor does: plain members for texts, the
// validating setters for year and track (which throw TID3Exception). An
// empty value clears the field. `value` for the genre must be empty, " "
// or a name of the genre table (see CanonicalV1Genre).
void SetField(TID3v1& tag, Field field, const std::string& value);

// Stores `value` through the tag's setter; an empty value removes the
// field's frame. A value equal to the current one changes nothing, so an
// unchanged tag is not rewritten.
void SetField(TID3v2& tag, Field field, const std::string& value);

// The genre table's spelling of `name` (compared without regard to ASCII
// case), " " for an empty or blank name, nothing when the table lacks it.
std::optional<std::string> CanonicalV1Genre(const std::string& name);
