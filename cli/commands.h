// The commands of quendra-tag. Each works through every file it is
// given, reports a file it cannot handle on `err` and goes on with the
// next; the result is the exit status (0 when every file succeeded).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/arguments.h"

int ShowTags(const std::vector<std::string>& files, bool json, std::ostream& out,
             std::ostream& err);

// Checks every value first (UsageError, with the engine's message for a
// year or track it refuses, or saying what ID3v1 cannot hold), then sets
// the fields file by file: the ID3v1 side is written before the ID3v2
// side. With `truncate`, an ID3v1 value that does not fit is stored as far
// as it fits and the change is reported on `err`.
int SetFields(const SetArguments& arguments, bool truncate, std::ostream& err);

int StripTags(bool v1, bool v2, const std::vector<std::string>& files, std::ostream& err);

enum class CopyDirection { ToV2, FromV2 };
// Says on `out`, for each file, which fields it copied.
int CopyFields(CopyDirection direction, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err);

// Writes the bytes of the first front cover of `file` into `target` ("-":
// the standard output). An existing target is replaced only when
// `replace`.
int SaveCover(const std::string& file, const std::string& target, bool replace, std::ostream& out,
              std::ostream& err);
