// quendra-tag copy: the editor's two copy buttons for one file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/fields.h"

// Copies the ID3v1 fields into the ID3v2 tag, except where ID3v1 has
// nothing the ID3v2 tag lacks: an empty field, the same track number ("3"
// against "3/12"), or the ID3v2 text as ID3v1 holds it (cut to the
// field's room, characters outside ISO-8859-1 as "?"). Returns the fields
// it copied.
std::vector<Field> CopyToV2(const std::string& file);

// Copies the ID3v2 fields into the ID3v1 block (the track's number alone,
// a genre the table lacks as none). Returns the fields that changed.
std::vector<Field> CopyFromV2(const std::string& file);

// The same rules one field at a time, for tags held in memory (the
// editor's copy buttons with several files selected).

// The value the ID3v2 field takes when the field of `source` is copied over
// `v2Value` (the field as the ID3v2 tag holds it, GetField's text); nothing
// where ID3v1 adds nothing to it.
std::optional<std::string> CopiedToV2(const TID3v1& source, Field field,
                                      const std::string& v2Value);

// Stores an ID3v2 value in the ID3v1 field as CopyFromV2 does: the track's
// number alone, a genre the table lacks as none. Throws TID3Exception as
// SetField does (a year that is not 4 digits).
void StoreCopiedFromV2(TID3v1& target, Field field, const std::string& v2Value);

// Cuts the texts of `target` as the block stores them.
void FitV1Texts(TID3v1& target);

// "copied title, artist to ID3v2", or "nothing to copy to ID3v2".
std::string CopyReport(const std::vector<Field>& copied, const char* target);
