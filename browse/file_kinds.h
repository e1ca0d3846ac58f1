// The type names and icons of the files of a file-system folder, asked of
// the shell once for each kind (extension as written): for files, the shell
// answers both from the extension alone. Kinds whose icon is each file's own (a
// program's, a shortcut's) are asked about each file.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <unordered_map>
#include <vector>

struct KindAnswers {
    std::wstring type;     // the shell's type name
    int icon = 0;          // index in the system image list; see ownIcon
    bool ownIcon = false;  // each file has its own icon: ask for each
};

class FileKinds {
  public:
    // Forgets every kind, so that a folder shows what the shell says now.
    void Clear();
    // The number that stands for a kind from now on.
    int NumberOf(const std::wstring& kind);
    // The answers for a kind, null until the shell was asked.
    const KindAnswers* Known(int number) const;
    // Asks the shell about `sample`, the absolute list of a file of that
    // kind, and keeps the answers for the kind.
    const KindAnswers& Ask(int number, PCIDLIST_ABSOLUTE sample);

  private:
    struct Entry {
        std::wstring kind;
        bool asked = false;
        KindAnswers answers;
    };
    std::unordered_map<std::wstring, int> numbers_;
    std::vector<Entry> entries_;
};

// Whether the files of a kind show icons of their own: programs, icons,
// cursors, shortcuts and the like, and any type whose icon the registry
// takes from the file itself ("%1") or from an icon handler.
bool IconIsTheFilesOwn(const std::wstring& kind);
