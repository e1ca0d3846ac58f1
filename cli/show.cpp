// quendra-tag show: both tags of every file, as readable lines or as JSON.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/failures.h"
#include "cli/plain_text.h"

namespace {

using Json = nlohmann::ordered_json;

// What was read of one tag. A listing of thousands of files refills the
// same views, so that their strings keep their room from file to file.
struct TagView {
    bool read = false;  // false when reading failed before this tag
    bool present = false;
    std::string version;
    std::array<std::string, kFieldNames.size()> values;  // in kFieldNames order
    std::vector<TID3v2Picture> pictures;                  // ID3v2 only
};

void ReadV1(const std::string& file, TagView& view) {
    TID3v1 tag(file);
    tag.Read();
    view.read = true;
    view.present = tag.HasTag();
    view.version = tag.GetVersion();
    for (std::size_t i = 0; i < kV1FieldCount; ++i) view.values[i] = GetField(tag, kFieldNames[i].field);
}

void ReadV2(const std::string& file, TagView& view) {
    TID3v2 tag(file);
    tag.Read();
    view.read = true;
    view.present = tag.HasTag();
    // Without a tag there is no header to take a version from.
    view.version = view.present ? tag.GetVersion() : std::string();
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) view.values[i] = GetField(tag, kFieldNames[i].field);
    view.pictures = tag.GetPictures();
}

// One picture in the JSON listing. A picture that cannot be read says why;
// a pixel size the image's header does not give is null.
Json PictureJson(const TID3v2Picture& p) {
    Json picture;
    picture["readable"] = p.readable;
    if (!p.readable) {
        picture["problem"] = p.problem;
        picture["bytes"] = p.byteSize;
        return picture;
    }
    picture["type"] = p.type;
    picture["type_name"] = PictureTypeName(p.type);
    picture["mime_type"] = p.mimeType;
    picture["description"] = p.description;
    picture["bytes"] = p.byteSize;
    picture["width"] = p.image.HasPixelSize() ? Json(p.image.width) : Json(nullptr);
    picture["height"] = p.image.HasPixelSize() ? Json(p.image.height) : Json(nullptr);
    return picture;
}

// One picture in the plain listing, on one line.
std::string PictureLine(const TID3v2Picture& p) {
    if (!p.readable) {
        return "unreadable (" + p.problem + "), " + std::to_string(p.byteSize) + " bytes";
    }
    std::string line = std::string(PictureTypeName(p.type)) + ", " + p.mimeType;
    if (p.image.HasPixelSize()) {
        line += ", " + std::to_string(p.image.width) + "x" + std::to_string(p.image.height);
    }
    line += ", " + std::to_string(p.byteSize) + " bytes";
    if (!p.description.empty()) line += ", \"" + p.description + "\"";
    return line;
}

std::size_t FieldCount(TagKind kind) { return kind == TagKind::V1 ? kV1FieldCount : kFieldNames.size(); }

// The JSON listing: one array, one object per file. The object of a file
// that was read completely is filled into the same tree every time.
class JsonListing {
public:
    explicit JsonListing(std::ostream& out) : out_(out) {
        full_["file"] = "";
        full_["id3v1"] = TagTemplate(TagKind::V1);
        full_["id3v2"] = TagTemplate(TagKind::V2);
        out_ << '[';
    }

    void Add(const std::string& file, const TagView& v1, const TagView& v2, const std::string& error) {
        out_ << (first_ ? "\n" : ",\n");
        first_ = false;
        const bool utf8Name = IsUtf8(file);
        if (error.empty() && utf8Name) {
            full_["file"].get_ref<std::string&>() = file;
            Fill(full_["id3v1"], v1, TagKind::V1);
            Fill(full_["id3v2"], v2, TagKind::V2);
            Write(full_);
            return;
        }
        Json object;
        object["file"] = file;
        // JSON holds only Unicode texts: a name that is not UTF-8 is shown
        // with replacement characters, and its bytes are given beside it.
        if (!utf8Name) object["file_bytes"] = std::vector<unsigned char>(file.begin(), file.end());
        if (v1.read) Fill(object["id3v1"] = TagTemplate(TagKind::V1), v1, TagKind::V1);
        if (v2.read) Fill(object["id3v2"] = TagTemplate(TagKind::V2), v2, TagKind::V2);
        if (!error.empty()) object["error"] = error;
        Write(object);
    }

    void Finish() { out_ << (first_ ? "]\n" : "\n]\n"); }

private:
    static Json TagTemplate(TagKind kind) {
        Json tag;
        tag["present"] = false;
        tag["version"] = "";
        for (std::size_t i = 0; i < FieldCount(kind); ++i) tag[kFieldNames[i].key] = "";
        if (kind == TagKind::V2) tag["pictures"] = Json::array();
        return tag;
    }

    static void Fill(Json& tag, const TagView& view, TagKind kind) {
        tag["present"] = view.present;
        tag["version"].get_ref<std::string&>() = view.version;
        for (std::size_t i = 0; i < FieldCount(kind); ++i) {
            tag[kFieldNames[i].key].get_ref<std::string&>() = view.values[i];
        }
        if (kind == TagKind::V2) {
            Json& pictures = tag["pictures"];
            pictures.clear();
            for (const TID3v2Picture& p : view.pictures) pictures.push_back(PictureJson(p));
        }
    }

    void Write(const Json& object) {
        // A text that is not UTF-8 (a file name, a frame that claims to be
        // UTF-8) is shown with replacement characters rather than failing
        // the listing.
        out_ << object.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    std::ostream& out_;
    Json full_;
    bool first_ = true;
};

void PrintPlainTag(std::ostream& out, const char* title, const TagView& view, TagKind kind) {
    if (!view.present) {
        out << "  " << title << ": none\n";
        return;
    }
    out << "  " << title << ' ' << view.version << '\n';
    for (std::size_t i = 0; i < FieldCount(kind); ++i) {
        const std::string label = std::string(kFieldNames[i].label) + ":";
        out << "    " << label << std::string(label.size() < 14 ? 14 - label.size() : 1, ' ')
            << Printable(view.values[i]) << '\n';
    }
    if (kind != TagKind::V2) return;
    for (const TID3v2Picture& p : view.pictures) {
        out << "    Picture:      " << Printable(PictureLine(p)) << '\n';
    }
}

void PrintPlain(std::ostream& out, const std::string& file, const TagView& v1, const TagView& v2,
                bool& printed) {
    if (!v1.read) return;
    if (printed) out << '\n';
    printed = true;
    out << Printable(file) << '\n';
    PrintPlainTag(out, "ID3v1", v1, TagKind::V1);
    if (v2.read) PrintPlainTag(out, "ID3v2", v2, TagKind::V2);
}

}  // namespace

int ShowTags(const std::vector<std::string>& files, bool json, std::ostream& out,
             std::ostream& err) {
    Failures failures(err);
    std::optional<JsonListing> listing;
    if (json) listing.emplace(out);
    bool printed = false;
    TagView v1;
    TagView v2;
    for (const std::string& file : files) {
        // Nobody reads what cannot be written out.
        if (!out) break;
        v1.read = v2.read = false;
        const std::string error = failures.Guard(file, [&] {
            ReadV1(file, v1);
            ReadV2(file, v2);
        });
        if (listing) {
            listing->Add(file, v1, v2, error);
        } else {
            PrintPlain(out, file, v1, v2, printed);
        }
    }
    if (listing) listing->Finish();
    out.flush();
    return failures.ExitStatus();
}
