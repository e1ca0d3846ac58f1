// The benchmark's TagLib peer: the same work as quendra-tag, done with
// Debian's TagLib, over every file named.
//   taglib_peer read FILE...        all fields of both tags
//   taglib_peer edit TITLE FILE...  the ID3v2 title
//   taglib_peer grow TEXT FILE...   the ID3v2 comment (larger than the padding)
//   taglib_peer strip FILE...       remove the ID3v2 tag
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Sums the lengths of the fields, so that no read can be skipped.
std::size_t ReadAll(const char* path) {
    TagLib::MPEG::File file(path, false);
    std::size_t total = 0;
    if (TagLib::ID3v2::Tag* tag = file.ID3v2Tag()) {
        total += tag->title().size() + tag->artist().size() + tag->album().size() +
                 tag->comment().size() + tag->genre().size() + tag->year() + tag->track();
        for (const char* id : {"TCOM", "TOPE", "TCOP", "TENC", "WXXX"}) {
            const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[id];
            if (!frames.isEmpty()) total += frames.front()->toString().size();
        }
    }
    if (TagLib::ID3v1::Tag* tag = file.ID3v1Tag()) {
        total += tag->title().size() + tag->artist().size() + tag->album().size() +
                 tag->comment().size() + tag->genre().size() + tag->year() + tag->track();
    }
    return total;
}

bool SaveV2(TagLib::MPEG::File& file) {
    // Keep the tag's version and leave ID3v1 alone, as quendra-tag does.
    const auto version = file.ID3v2Tag()->header()->majorVersion() == 3 ? TagLib::ID3v2::v3
                                                                          : TagLib::ID3v2::v4;
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version,
                     TagLib::File::DoNotDuplicate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: taglib_peer read|edit TEXT|grow TEXT|strip FILE...\n");
        return 2;
    }
    const std::string task = argv[1];
    const bool withText = task == "edit" || task == "grow";
    const int first = withText ? 3 : 2;
    int failures = 0;
    std::size_t total = 0;
    for (int i = first; i < argc; ++i) {
        if (task == "read") {
            total += ReadAll(argv[i]);
            continue;
        }
        TagLib::MPEG::File file(argv[i], false);
        bool ok = file.isValid();
        if (ok && task == "strip") {
            ok = file.strip(TagLib::MPEG::File::ID3v2);
        } else if (ok) {
            const TagLib::String text(argv[2], TagLib::String::UTF8);
            if (task == "edit") file.ID3v2Tag(true)->setTitle(text);
            if (task == "grow") file.ID3v2Tag(true)->setComment(text);
            ok = SaveV2(file);
        }
        if (!ok) ++failures;
    }
    std::printf("%zu\n", total);
    return failures == 0 ? 0 : 1;
}
