// Fuzz target: TID3v2 reads arbitrary bytes as an MP3 file, answers every
// getter and lists its pictures. An edit (texts and a picture) is then
// either refused with its reason and the file left as it was, or written
// so that the tag reads back with the edit, every frame read before (but
// the edited ones) is still there byte for byte, the bytes the reader kept
// as they stood are still in the tag, and every byte after the tag is
// unchanged. Removing the tag, even one that cannot be read, leaves
// exactly the bytes after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "engine/id3v2.h"
#include "engine/id3v2_versions.h"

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

// Names the broken expectation before the fuzzer reports the input.
#define CHECK(condition)                                                                    \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CHECK(static_cast<bool>(out));
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the audio starts, worked out here from the header alone: the tag
// size, and a footer only where "3DI" stands after the tag.
std::size_t TagEnd(const std::string& file) {
    if (file.size() < 10 || file.compare(0, 3, "ID3") != 0) return 0;
    std::size_t end = 10;
    for (int i = 6; i < 10; ++i) end += static_cast<std::size_t>(file[i] & 0x7F) << (7 * (9 - i));
    const bool footerFlag = file[3] == 4 && (file[5] & 0x10) != 0;
    if (footerFlag && end + 3 <= file.size() && file.compare(end, 3, "3DI") == 0) end += 10;
    return std::min(end, file.size());
}

void ReadEveryField(TID3v2& tag) {
    tag.GetVersion();
    tag.GetTitle(), tag.GetArtist(), tag.GetAlbum(), tag.GetYear(), tag.GetComment();
    tag.GetTrack(), tag.GetGenre(), tag.GetComposer(), tag.GetOrigArtist();
    tag.GetCopyright(), tag.GetEncodedBy(), tag.GetURL();
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::vector<std::uint8_t> bytes;
        CHECK(tag.GetPictureData(i, bytes) == pictures[i].readable);
        CHECK(bytes.size() == (pictures[i].readable ? pictures[i].byteSize : 0));
    }
}

// The picture the edit sets, under a type no real file uses for a cover.
constexpr std::uint8_t kFuzzPictureType = 17;
const std::vector<std::uint8_t> kFuzzPicture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R',
                                                0,    0,   0,   2,   0,    0,    0,    3};

bool HoldsFuzzPicture(const TID3v2& tag) {
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::vector<std::uint8_t> bytes;
        const bool ours = pictures[i].readable && pictures[i].type == kFuzzPictureType &&
                          pictures[i].description == "Fuzzed";
        if (ours && tag.GetPictureData(i, bytes) && bytes == kFuzzPicture) {
            return pictures[i].image.width == 2 && pictures[i].image.height == 3;
        }
    }
    return false;
}

bool IsRefusedVersion(TID3v2& tag) {
    const std::string& version = tag.GetVersion();
    return tag.HasTag() && version.compare(0, 4, "2.2.") != 0 && version.compare(0, 4, "2.3.") != 0 &&
           version.compare(0, 4, "2.4.") != 0;
}

// A frame as the check compares it: ID, the two flag bytes, the data.
using FrameKey = std::tuple<std::string, int, int, std::vector<std::uint8_t>>;

// The frames the edit below may replace or remove.
bool Edited(const std::string& id) {
    return id == "TIT2" || id == "TYER" || id == "TDRC" || id == "COMM";
}

// The frames of a tag that the edit leaves alone, counted, under the IDs
// they have once written. A v2.2 tag's date frames may join in TDRC, and
// its frames without a successor are dropped, so those are not counted.
std::map<FrameKey, int> UneditedFrames(const TID3v2& tag, bool fromV22) {
    std::map<FrameKey, int> counted;
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    std::size_t picture = 0;  // pictures come in the order of the APIC frames
    for (const auto& [key, frame] : tag.Frames()) {
        if (key == "APIC") {
            const TID3v2Picture& p = pictures.at(picture++);
            if (p.readable && p.type == kFuzzPictureType) continue;
        }
        std::string id = key;
        if (fromV22) {
            if (key == "TYER" || key == "TDAT" || key == "TIME") continue;
            id = FrameIdForV24(key);
            if (id.empty()) continue;
        }
        if (Edited(id)) continue;
        ++counted[FrameKey{id, frame.header[8], frame.header[9], frame.data}];
    }
    return counted;
}

void CheckRemoval(const std::string& name, const std::string& original) {
    TID3v2 remover(name);
    try {
        remover.RemoveTag();
    } catch (const TID3Exception&) {
        CHECK(ReadFile(name) == original);  // an unsupported version is left alone
        return;
    }
    CHECK(ReadFile(name) == original.substr(TagEnd(original)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& name = ScratchFile();
    const std::string original(reinterpret_cast<const char*>(data), size);
    const std::string afterTag = original.substr(TagEnd(original));
    WriteFile(name, original);

    TID3v2 tag(name);
    try {
        tag.Read();
    } catch (const TID3Exception&) {
        CheckRemoval(name, original);  // a footer with padding is reported, not read
        return 0;
    }
    ReadEveryField(tag);
    if (IsRefusedVersion(tag)) return 0;
    const bool fromV22 = tag.HasTag() && tag.GetVersion().compare(0, 4, "2.2.") == 0;
    const std::map<FrameKey, int> unedited = UneditedFrames(tag, fromV22);
    const std::vector<std::uint8_t> kept = tag.OpaqueBytes();

    tag.SetTitle("Fuzzed title");
    tag.SetYear("2001");
    tag.SetComment("eng", "Fuzzed comment");
    tag.SetPicture(kFuzzPicture, kFuzzPictureType, "Fuzzed");
    try {
        tag.Write();
    } catch (const TID3Exception& e) {
        // Only a refusal with its reason, and the file untouched.
        CHECK(e.message.compare(0, 22 + name.size(), "Can't write the file " + name + ":") == 0);
        CHECK(ReadFile(name) == original);
        CheckRemoval(name, original);
        return 0;
    }

    const std::string written = ReadFile(name);
    const std::size_t end = TagEnd(written);
    CHECK(written.substr(end) == afterTag);
    const std::string keptBytes(kept.begin(), kept.end());
    CHECK(written.substr(0, end).find(keptBytes) != std::string::npos);

    TID3v2 back(name);
    try {
        back.Read();
    } catch (const TID3Exception&) {
        CHECK(!"the written tag reads back");
    }
    ReadEveryField(back);
    CHECK(back.GetTitle() == "Fuzzed title" && back.GetComment() == "Fuzzed comment");
    CHECK(HoldsFuzzPicture(back));
    // The kept bytes read back as kept bytes: none of them comes to light
    // as a frame because the bytes after them changed.
    CHECK(back.OpaqueBytes() == kept);
    // The year reads back, or the year frame the edit wrote is the first of
    // its kind with data (TYER wins over TDRC).
    std::string year;
    const char* yearId = back.GetVersion().compare(0, 4, "2.3.") == 0 ? "TYER" : "TDRC";
    for (auto [it, last] = back.Frames().equal_range(yearId); it != last && year.empty(); ++it) {
        year.assign(it->second.data.begin(), it->second.data.end());
    }
    CHECK(back.GetYear() == "2001" || year == std::string("\0" "2001", 5));
    const std::map<FrameKey, int> after = UneditedFrames(back, false);
    for (const auto& [frame, count] : unedited) {
        const auto found = after.find(frame);
        CHECK(found != after.end() && found->second >= count);
    }
    CheckRemoval(name, written);
    return 0;
}
