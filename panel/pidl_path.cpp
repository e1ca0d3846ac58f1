#include "browse/item_id_list.h"
#include "panel/panel_commands.h"

// The desktop folder names any absolute list by its parsing name, which
// for a file is its path.
std::wstring PidlToPath(PCIDLIST_ABSOLUTE item) {
    return ParsingPathOf(item);
}
