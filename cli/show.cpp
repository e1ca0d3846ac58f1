// quendra-tag show: both tags of every file, as readable lines or as JSON.
#include <nlohmann/json.hpp>

#include <optional>

#include "cli/commands.h"
#include "cli/failures.h"

namespace {

using Json = nlohmann::ordered_json;

struct TagView {
    bool present = false;
    std::string version;
    std::vector<std::pair<const FieldName*, std::string>> fields;
};

struct FileView {
    std::optional<TagView> v1;
    std::optional<TagView> v2;
};

TagView ReadV1(const std::string& file) {
    TID3v1 tag(file);
    tag.Read();
    TagView view;
    view.present = tag.HasTag();
    view.version = tag.GetVersion();
    for (const FieldName& name : kFieldNames) {
        if (HasField(TagKind::V1, name.field)) view.fields.emplace_back(&name, GetField(tag, name.field));
    }
    return view;
}

TagView ReadV2(const std::string& file) {
    TID3v2 tag(file);
    tag.Read();
    TagView view;
    view.present = tag.HasTag();
    // Without a tag there is no header to take a version from.
    if (view.present) view.version = tag.GetVersion();
    for (const FieldName& name : kFieldNames) view.fields.emplace_back(&name, GetField(tag, name.field));
    return view;
}

Json TagJson(const TagView& view) {
    Json tag;
    tag["present"] = view.present;
    tag["version"] = view.version;
    for (const auto& [name, value] : view.fields) tag[name->key] = value;
    return tag;
}

void PrintJson(std::ostream& out, const std::string& file, const FileView& view,
               const std::string& error, bool first) {
    Json object;
    object["file"] = file;
    if (view.v1) object["id3v1"] = TagJson(*view.v1);
    if (view.v2) object["id3v2"] = TagJson(*view.v2);
    if (!error.empty()) object["error"] = error;
    // Texts are UTF-8 from the engine; a file name that is not is shown
    // with replacement characters rather than failing the whole listing.
    out << (first ? "\n" : ",\n")
        << object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void PrintPlainTag(std::ostream& out, const char* title, const TagView& view) {
    if (!view.present) {
        out << "  " << title << ": none\n";
        return;
    }
    out << "  " << title << ' ' << view.version << '\n';
    for (const auto& [name, value] : view.fields) {
        const std::string label = std::string(name->label) + ":";
        out << "    " << label << std::string(label.size() < 14 ? 14 - label.size() : 1, ' ')
            << value << '\n';
    }
}

void PrintPlain(std::ostream& out, const std::string& file, const FileView& view, bool& printed) {
    if (!view.v1 && !view.v2) return;
    if (printed) out << '\n';
    printed = true;
    out << file << '\n';
    if (view.v1) PrintPlainTag(out, "ID3v1", *view.v1);
    if (view.v2) PrintPlainTag(out, "ID3v2", *view.v2);
}

}  // namespace

int ShowTags(const std::vector<std::string>& files, bool json, std::ostream& out,
             std::ostream& err) {
    Failures failures(err);
    if (json) out << '[';
    bool first = true;
    bool printed = false;
    for (const std::string& file : files) {
        FileView view;
        const std::string error = failures.Guard(file, [&] {
            view.v1 = ReadV1(file);
            view.v2 = ReadV2(file);
        });
        if (json) {
            PrintJson(out, file, view, error, first);
        } else {
            PrintPlain(out, file, view, printed);
        }
        first = false;
    }
    out << (json ? (files.empty() ? "]\n" : "\n]\n") : "");
    out.flush();
    return failures.ExitStatus();
}
