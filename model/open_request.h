// What to open when the program is started with paths (the command line,
// or Explorer's "Edit tags with") or when paths are dropped on its window:
// a folder to show, and the files in it to select.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class PathKind { kMissing, kFolder, kFile };

struct OpenRequest {
    std::wstring folder;              // an absolute path
    std::vector<std::wstring> files;  // names within the folder, in the order given
};

// The folder that holds `path` ("C:\music\a.mp3" gives "C:\music", "C:\a.mp3"
// gives "C:\", "\\server\share\a.mp3" gives "\\server\share"); empty when the
// path has no folder part.
std::wstring ParentFolderOf(const std::wstring& path);

// The last part of a path: "a.mp3" of "C:\music\a.mp3".
std::wstring LastPartOf(const std::wstring& path);

// The request for absolute paths whose kinds `kindOf` tells. The first path
// that exists decides: a folder is shown as it is; a file's folder is shown
// with that file selected, and so is every other file given that lies in
// the same folder. Paths that do not exist are passed over; nothing when
// none exists.
std::optional<OpenRequest> RequestForPaths(
    const std::vector<std::wstring>& paths,
    const std::function<PathKind(const std::wstring&)>& kindOf);
