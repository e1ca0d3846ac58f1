// quendra-tag cover save: the front cover's bytes, as the tag holds them,
// written to a file or to the standard output.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/failures.h"
#include "engine/id3v2.h"
#include "engine/image_file.h"

namespace {

std::vector<std::uint8_t> FrontCover(const std::string& file) {
    TID3v2 tag(file);
    tag.Read();
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    std::string others;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::vector<std::uint8_t> bytes;
        if (pictures[i].readable && pictures[i].type == kFrontCover &&
            tag.GetPictureData(i, bytes)) {
            return bytes;
        }
        others += others.empty() ? " (its pictures: " : ", ";
        others += pictures[i].readable ? PictureTypeName(pictures[i].type) : "an unreadable one";
    }
    throw TID3Exception{"no front cover" + (others.empty() ? std::string() : others + ")")};
}

}  // namespace

int SaveCover(const std::string& file, const std::string& target, bool replace, std::ostream& out,
              std::ostream& err) {
    Failures failures(err);
    const bool toOutput = target == "-";
    // Looked at first, so that the file is not read in vain.
    if (!toOutput && !replace && KindOfFile(PathFromUtf8(target)) == FileKind::Regular) {
        failures.Report(target, "it already exists; --force replaces it");
        return failures.ExitStatus();
    }
    failures.Guard(file, [&] {
        const std::vector<std::uint8_t> cover = FrontCover(file);
        if (toOutput) {
            out.write(reinterpret_cast<const char*>(cover.data()),
                      static_cast<std::streamsize>(cover.size()));
        } else {
            SaveImageFile(target, cover.data(), cover.size(), replace);
        }
    });
    return failures.ExitStatus();
}
