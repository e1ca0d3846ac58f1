// quendra-tag copy: the editor's two copy buttons for one file.
#pragma once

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

// "copied title, artist to ID3v2", or "nothing to copy to ID3v2".
std::string CopyReport(const std::vector<Field>& copied, const char* target);
