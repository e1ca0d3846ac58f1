// The state of the main window that outlives a message: one per process.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_change_watch.h"
#include "browse/tree_reveal.h"
#include "model/dpi_scale.h"
#include "shell/list_selection.h"

struct ShellFontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using ShellFont = std::unique_ptr<std::remove_pointer_t<HFONT>, ShellFontDeleter>;

struct ShellState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    HWND tree = nullptr;
    HWND list = nullptr;
    HWND vertSplitter = nullptr;
    HWND statusBar = nullptr;
    HWND horzSplitter = nullptr;
    HWND panel = nullptr;
    std::unique_ptr<FileList> files;  // the rows of the list pane
    std::unique_ptr<FolderTree> folders;  // the expansions of the tree pane
    WNDPROC oldPaneProcs[3] = {};  // indexed by pane identifier 0..2
    int lastFocusedPane = 0;
    bool firstLayout = true;
    HandedSelection handed;   // what the panel was handed of the list's selection
    bool destroying = false;  // the window is going: nothing more is asked
    int dpi = kBaseDpi;         // of the display the main window is on
    ShellFont paneFont;         // of the tree, the list and the status bar, for that resolution
    std::wstring settingsKey;   // under HKEY_CURRENT_USER; empty: the layout is not kept
    std::unique_ptr<TreeReveal> reveal;  // opens the tree down to a folder
    std::unique_ptr<ShellChangeWatch> treeWatch;  // folders created, removed, renamed
};

ShellState& Shell();
