// The state of the main window that outlives a message: one per process.
#pragma once

#include <windows.h>

#include <memory>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "shell/list_selection.h"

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
};

ShellState& Shell();
