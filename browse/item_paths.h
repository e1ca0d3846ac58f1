// File-system paths of many items of one folder. The desktop names any
// absolute item-ID list, but it walks the list from the top each time;
// the items of a selection share their folder, which is bound once and
// asked for each item's name.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "browse/shell_memory.h"

class ItemPaths {
  public:
    // The path of an absolute item-ID list, as ParsingPathOf gives it;
    // empty when the shell has none. Call on one thread, in a COM apartment.
    std::wstring PathOf(PCIDLIST_ABSOLUTE item);

  private:
    ItemIdListPtr parent_;
    ComPtr<IShellFolder> folder_;
};
