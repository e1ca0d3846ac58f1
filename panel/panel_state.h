// What the panel keeps between messages: one panel per process.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "panel/panel_ids.h"

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct PanelState {
    HWND panel = nullptr;
    // Previous procedures of the subclassed controls, by identifier - IDC_V1_TAG.
    WNDPROC oldProcs[kKeyboardControlCount] = {};
    int lastFocusedControl = IDC_V1_TAG;
    FontHandle font;
    // UTF-8 path of the mp3 file the panel shows; empty when there is none.
    std::string currentFile;
    // A free-text ID3v2 genre of the current file, added to the ID3v2 genre
    // list so that it can be shown and kept; empty when there is none.
    std::wstring extraGenre;
};

PanelState& ThePanel();
