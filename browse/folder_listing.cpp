#include "browse/folder_listing.h"

#include <cwchar>
#include <unordered_map>
#include <utility>

#include "browse/file_row_format.h"
#include "browse/item_id_list.h"
#include "model/shell_names.h"

namespace {

// A batch goes to the window when it is this large or this old, so that
// the first rows show at once and the window is not woken for every row.
constexpr std::size_t kBatchRows = 512;
constexpr ULONGLONG kBatchMilliseconds = 30;

// One pass over a file-system folder: the facts of each entry by name.
struct FolderPass {
    bool valid = false;
    // A desktop.ini can give files names of their own: ask for each name.
    bool namesOfTheirOwn = false;
    std::unordered_map<std::wstring, FileFacts> files;
};

FolderPass ReadFolder(const std::wstring& path, const std::atomic<bool>& cancelled) {
    FolderPass pass;
    if (path.empty()) return pass;
    std::wstring pattern = path;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW file = {};
    const FindHandle found(FindFirstFileExW(ExtendedLengthPath(pattern).c_str(), FindExInfoBasic,
                                            &file, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH));
    if (!found.valid()) return pass;
    pass.valid = true;
    do {
        const std::wstring name = file.cFileName;
        if (name == L"." || name == L"..") continue;
        if (_wcsicmp(file.cFileName, L"desktop.ini") == 0) pass.namesOfTheirOwn = true;
        pass.files.emplace(name, FileFactsOf(file));
    } while (!cancelled && FindNextFileW(found.get(), &file));
    return pass;
}

// The name the shell shows for a file. A kind whose rule is known needs no
// question; the first file of a kind that is asked about sets the rule.
std::wstring ShownName(IShellFolder* folder, PCUITEMID_CHILD child, const std::wstring& fileName,
                       NameRule* rule) {
    if (rule) {
        if (auto byRule = NameByRule(*rule, fileName)) return *byRule;
    }
    std::wstring shown = DisplayNameOf(folder, child, SHGDN_NORMAL);
    if (rule && *rule == NameRule::kUnknown) *rule = NameRuleFrom(fileName, shown);
    return shown;
}

using NameRules = std::unordered_map<std::wstring, NameRule>;

ListedFile Describe(IShellFolder* folder, PCIDLIST_ABSOLUTE folderList, ItemIdListPtr child,
                    FolderPass& pass, NameRules& rules) {
    ListedFile file;
    if (pass.valid) {
        const std::wstring fileName =
            DisplayNameOf(folder, child.get(), SHGDN_INFOLDER | SHGDN_FORPARSING);
        const auto found = pass.files.find(fileName);
        if (found != pass.files.end()) {
            file.row.facts = found->second;
            // Each name comes once: what is matched leaves the pass, so
            // that its memory serves the rows.
            pass.files.erase(found);
            // The extension as written: the shell's type name of an
            // unregistered type can repeat it ("MP3 file", "mp3 file").
            file.kind = ExtensionOf(fileName);
            file.byKind = true;
            NameRule* rule = pass.namesOfTheirOwn ? nullptr : &rules[file.kind];
            file.row.name = ShownName(folder, child.get(), fileName, rule);
            file.item = std::move(child);
            return file;
        }
    }
    // Not in the pass (an item of a virtual folder, or a file that came
    // after the pass): the shell's answers for this item itself.
    file.row.name = DisplayNameOf(folder, child.get(), SHGDN_NORMAL);
    const ItemIdListPtr absolute(ConcatItemIdLists(folderList, child.get()));
    file.row.facts = FileFactsAt(ParsingPathOf(absolute.get()));
    file.item = std::move(child);
    return file;
}

}  // namespace

std::shared_ptr<FolderListing> FolderListing::Start(PCIDLIST_ABSOLUTE folder, HWND owner,
                                                    HWND window, UINT message) {
    ItemIdListPtr copy(folder ? ILClone(folder) : nullptr);
    if (folder && !copy) return nullptr;
    return Launch(std::shared_ptr<FolderListing>(
        new FolderListing(std::move(copy), owner, window, message)));
}

void FolderListing::Work(IShellFolder* folder) {
    const PCIDLIST_ABSOLUTE folderList = this->folder();
    const bool desktop = !folderList || folderList->mkid.cb == 0;
    // The desktop merges several folders: each of its items is asked about.
    FolderPass pass = desktop ? FolderPass{} : ReadFolder(ParsingPathOf(folderList), cancelFlag());
    ComPtr<IEnumIDList> items;
    if (FAILED(folder->EnumObjects(owner(), SHCONTF_NONFOLDERS, items.put())) || !items) return;
    NameRules rules;
    std::vector<ListedFile> batch;
    ULONGLONG published = GetTickCount64();
    while (!cancelled()) {
        PITEMID_CHILD next = nullptr;
        ULONG fetched = 0;
        const HRESULT result = items->Next(1, &next, &fetched);
        ItemIdListPtr child(next);
        if (result != S_OK || fetched != 1 || !child) break;
        batch.push_back(Describe(folder, folderList, std::move(child), pass, rules));
        const ULONGLONG now = GetTickCount64();
        if (batch.size() >= kBatchRows || now - published >= kBatchMilliseconds) {
            Publish(batch);
            published = now;
        }
    }
    Publish(batch);
}
