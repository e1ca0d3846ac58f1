/*
 * Turns paths from the command line, a drop or the kept layout into a folder for the tree to open
 * down to, plus files to select there. OpenPaths makes each path full, lets RequestForPaths decide
 * the folder and the files by kind, and parses the folder into an item-ID list. Reveal then starts
 * the tree's opening, and its callback selects the files once the folder is reached and listed.
 */
#include "shell/open_paths.h"

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "browse/file_list.h"
#include "browse/item_id_list.h"
#include "browse/shell_memory.h"
#include "browse/tree_reveal.h"
#include "model/open_request.h"
#include "shell/shell_state.h"

namespace {

struct LocalMemoryFree {
    void operator()(wchar_t** block) const { LocalFree(block); }
};

// Both calls use the first call's length, which includes the terminator; a failure or a longer
// result keeps the path as it was given.
std::wstring FullPathOf(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return full;
}

PathKind KindOf(const std::wstring& path) {
    // A path whose attributes cannot be read counts as missing.
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

ItemIdListPtr ItemOfPath(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return nullptr;
    return ItemIdListPtr(item);
}

void Reveal(ItemIdListPtr folder, std::vector<std::wstring> files) {
    ShellState& shell = Shell();
    if (!shell.reveal) return;
    shell.reveal->Start(std::move(folder), [files = std::move(files)](bool reached) mutable {
        // Files are selected only when the opening reached its folder and the file list still
        // exists.
        if (reached && !files.empty() && Shell().files) {
            Shell().files->SelectFilesWhenListed(std::move(files), false);
        }
    });
}

}  // namespace

std::vector<std::wstring> CommandLinePaths(const wchar_t* commandLine) {
    std::vector<std::wstring> paths;
    if (!commandLine || !*commandLine) return paths;
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalMemoryFree> arguments(CommandLineToArgvW(commandLine, &count));
    if (!arguments) return paths;
    // Argument 0, the program itself, is skipped.
    for (int index = 1; index < count; ++index) paths.emplace_back(arguments.get()[index]);
    return paths;
}

bool OpenPaths(HWND, const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> full;
    for (const std::wstring& path : paths) {
        // Empty paths are dropped before they are resolved.
        if (!path.empty()) full.push_back(FullPathOf(path));
    }
    const auto request = RequestForPaths(full, KindOf);
    if (!request) return false;
    ItemIdListPtr folder = ItemOfPath(request->folder);
    if (!folder) return false;
    Reveal(std::move(folder), request->files);
    return true;
}

void OpenKeptFolder(HWND, const std::wstring& folder) {
    if (folder.empty()) {
        // An empty kept folder starts an opening with a null folder and no files.
        Reveal(nullptr, {});
        return;
    }
    ItemIdListPtr item = ItemOfPath(folder);
    // Gone since the last run: the desktop.
    Reveal(std::move(item), {});
}
