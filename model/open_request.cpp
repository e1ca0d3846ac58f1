/*
 * Turns paths given at start or dropped on the window into a folder to show and files to select.
 * Each path is split with its root kept whole, so a parent never goes above the root. Separators
 * may be "\" or "/", and trailing ones are dropped except inside the root.
 */
#include "model/open_request.h"

#include <cwctype>

namespace {

bool IsSeparator(wchar_t character) {
    return character == L'\\' || character == L'/';
}

// Where the path's root ends: "C:\" is 3 long, "\\server\share\" ends before
// the separator after the share, "\" is 1 long; 0 for a relative path.
std::size_t RootLength(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share: the server and the share belong to the root.
        std::size_t at = 2;
        // For "\\server\share\a" the first part steps past "server" and its separator, and the
        // second stops at the separator after "share", giving 14.
        for (int part = 0; part < 2; ++part) {
            while (at < path.size() && !IsSeparator(path[at])) ++at;
            if (part == 0 && at < path.size()) ++at;
        }
        return at;
    }
    if (path.size() >= 2 && path[1] == L':') {
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

std::wstring WithoutTrailingSeparators(const std::wstring& path) {
    std::wstring trimmed = path;
    // Measured on the untrimmed path so that "C:\" keeps its separator and stays a root.
    const std::size_t root = RootLength(path);
    while (trimmed.size() > root && IsSeparator(trimmed.back())) trimmed.pop_back();
    return trimmed;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Either separator matches the other, and letters match in any case; paths of different
        // lengths never match, so both sides must come already trimmed.
        if (IsSeparator(a[i]) && IsSeparator(b[i])) continue;
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::wstring ParentFolderOf(const std::wstring& path) {
    const std::wstring trimmed = WithoutTrailingSeparators(path);
    const std::size_t root = RootLength(trimmed);
    // A bare root such as "C:\" has no parent.
    if (trimmed.size() <= root) return {};
    std::size_t end = trimmed.size();
    while (end > root && !IsSeparator(trimmed[end - 1])) --end;
    // Reached only by a relative path with no separator, such as "a.mp3".
    if (end == 0) return {};
    std::wstring parent = trimmed.substr(0, end);
    return WithoutTrailingSeparators(parent);
}

std::wstring LastPartOf(const std::wstring& path) {
    const std::wstring trimmed = WithoutTrailingSeparators(path);
    const std::size_t root = RootLength(trimmed);
    std::size_t start = trimmed.size();
    while (start > root && !IsSeparator(trimmed[start - 1])) --start;
    return trimmed.substr(start);
}

std::optional<OpenRequest> RequestForPaths(
    const std::vector<std::wstring>& paths,
    const std::function<PathKind(const std::wstring&)>& kindOf) {
    std::optional<OpenRequest> request;
    for (const std::wstring& given : paths) {
        const std::wstring path = WithoutTrailingSeparators(given);
        if (path.empty()) continue;
        const PathKind kind = kindOf(path);
        if (kind == PathKind::kMissing) continue;
        // The first existing path decides. A folder ends the search, so every later path is
        // ignored, while a file with no folder part lets the next path decide.
        if (!request) {
            if (kind == PathKind::kFolder) return OpenRequest{path, {}};
            const std::wstring folder = ParentFolderOf(path);
            if (folder.empty()) continue;
            request = OpenRequest{folder, {LastPartOf(path)}};
            continue;
        }
        // Further files of the same folder are selected with the first.
        if (kind == PathKind::kFile && SameFolder(ParentFolderOf(path), request->folder)) {
            request->files.push_back(LastPartOf(path));
        }
    }
    return request;
}
