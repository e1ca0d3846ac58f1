#include "engine/both_tags.h"

#include <fstream>

#include "engine/file_access.h"

void ReadBothTags(const std::string& fileName, TID3v1& v1, TID3v2& v2) {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    std::ifstream file(PathFromUtf8(fileName), std::ios::in | std::ios::binary);
    if (!file) throw TID3Exception{OpenFailureMessage(fileName)};
    v2.ReadFrom(file);
    v1.ReadFrom(file);
}
