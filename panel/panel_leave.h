// Files handed to the panel by the list: shown once the edits the panel
// holds are written, dropped or kept, as the user answers.
#pragma once

#include <windows.h>

#include <vector>

#include "browse/shell_memory.h"

// PM_SHOWFILE and PM_SHOWFILES.
void HandleShowRequest(HWND panel, std::vector<ItemIdListPtr> items);
