// Reading both tags of a file with one opening of it, for callers that
// read many files: each opening of a file costs a look-up of its path.
#pragma once

#include <string>

#include "engine/id3v1.h"
#include "engine/id3v2.h"

// Opens `fileName` once and reads its ID3v2 tag, then its ID3v1 block,
// into `v2` and `v1`, which must have been made for that file. Throws
// TID3Exception as their Read does, before or after the first tag was read.
void ReadBothTags(const std::string& fileName, TID3v1& v1, TID3v2& v2);
