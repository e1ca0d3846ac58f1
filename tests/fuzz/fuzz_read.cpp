// Fuzz target: TID3v2 reads arbitrary bytes as an MP3 file, answers every
// getter, and after an edit writes a tag that reads back with that edit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/id3v2.h"

namespace {

// One scratch file per process, in memory when the system offers it.
const std::string& ScratchFile() {
    static const std::string name = [] {
        std::error_code error;
        std::filesystem::path folder = "/dev/shm";
        if (!std::filesystem::is_directory(folder, error)) {
            folder = std::filesystem::temp_directory_path();
        }
        return (folder / ("quendra-fuzz-" + std::to_string(getpid()) + ".mp3")).string();
    }();
    return name;
}

void ReadEveryField(TID3v2& tag) {
    tag.GetVersion();
    tag.GetTitle(), tag.GetArtist(), tag.GetAlbum(), tag.GetYear(), tag.GetComment();
    tag.GetTrack(), tag.GetGenre(), tag.GetComposer(), tag.GetOrigArtist();
    tag.GetCopyright(), tag.GetEncodedBy(), tag.GetURL();
}

bool IsRefusedVersion(TID3v2& tag) {
    const std::string& version = tag.GetVersion();
    return tag.HasTag() && version.compare(0, 4, "2.2.") != 0 && version.compare(0, 4, "2.3.") != 0 &&
           version.compare(0, 4, "2.4.") != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& name = ScratchFile();
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    TID3v2 tag(name);
    try {
        tag.Read();
    } catch (const TID3Exception&) {
        return 0;  // a footer with padding is reported, not read
    }
    ReadEveryField(tag);
    if (IsRefusedVersion(tag)) return 0;

    // Every tag Write produces must read back with the edit in it.
    tag.SetTitle("Fuzzed title");
    tag.SetYear("2001");
    tag.SetComment("eng", "Fuzzed comment");
    try {
        tag.Write();
    } catch (const TID3Exception&) {
        std::abort();
    }
    TID3v2 back(name);
    try {
        back.Read();
    } catch (const TID3Exception&) {
        std::abort();
    }
    ReadEveryField(back);
    if (back.GetTitle() != "Fuzzed title" || back.GetYear() != "2001" ||
        back.GetComment() != "Fuzzed comment") {
        std::abort();
    }
    return 0;
}
