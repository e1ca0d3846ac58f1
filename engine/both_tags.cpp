/*
 * Opens the file once and reads its ID3v2 tag, then its ID3v1 block, from that one stream.
 */
#include "engine/both_tags.h"

#include <istream>
#include <memory>

#include "engine/regular_file.h"

void ReadBothTags(const std::string& fileName, TID3v1& v1, TID3v2& v2) {
    if (fileName.empty()) throw TID3Exception{kNoFileMessage};
    const std::unique_ptr<std::istream> file = OpenRegularFile(fileName);
    v2.ReadFrom(*file);
    v1.ReadFrom(*file);
}
