/*
 * Splits a set's arguments into files and tag assignments. Arguments starting with v1. or v2. that
 * hold an = are parsed into a field and a value, and v2.cover becomes a cover change. An unknown
 * field throws a usage error that lists that tag's fields.
 */
#include "cli/arguments.h"

namespace {

std::string FieldList(TagKind kind) {
    std::string list;
    for (const FieldName& f : kFieldNames) {
        if (!HasField(kind, f.field)) continue;
        if (!list.empty()) list += ", ";
        list += f.key;
    }
    // Cover is not among the field names, so it is added by hand for ID3v2.
    if (kind == TagKind::V2) list += ", cover";
    return list;
}

CoverAssignment CoverFrom(const std::string& value) {
    if (value.empty()) return CoverAssignment{};
    // A lone @ is refused, as is anything not starting with @.
    if (value.size() < 2 || value[0] != '@') {
        throw UsageError{"v2.cover takes @FILE, an image file to make the front cover, or "
                         "nothing to remove the front cover"};
    }
    return CoverAssignment{value.substr(1)};
}

}  // namespace

bool LooksLikeAssignment(const std::string& argument) {
    // rfind at position 0 tests only the prefix.
    const bool prefixed = argument.rfind("v1.", 0) == 0 || argument.rfind("v2.", 0) == 0;
    return prefixed && argument.find('=') != std::string::npos;
}

SetArguments SplitSetArguments(const std::vector<std::string>& arguments) {
    SetArguments result;
    for (const std::string& argument : arguments) {
        if (!LooksLikeAssignment(argument)) {
            result.files.push_back(argument);
            continue;
        }
        const TagKind kind = argument[1] == '1' ? TagKind::V1 : TagKind::V2;
        const std::size_t equals = argument.find('=');
        // Example: "v2.title=X" has its = at 8, giving the name "title" and the value "X"; only
        // the first = splits, so a value may hold more.
        const std::string name = argument.substr(3, equals - 3);
        const std::string value = argument.substr(equals + 1);
        if (kind == TagKind::V2 && name == "cover") {
            result.cover = CoverFrom(value);
            continue;
        }
        const std::optional<Field> field = FieldFromName(name);
        if (!field || !HasField(kind, *field)) {
            const char* tag = kind == TagKind::V1 ? "ID3v1" : "ID3v2";
            throw UsageError{"unknown field \"" + argument.substr(0, equals) + "\"; " + tag +
                             " fields are " + FieldList(kind) +
                             " (put -- before files whose names look like assignments)"};
        }
        result.assignments.push_back({kind, *field, value});
    }
    return result;
}
