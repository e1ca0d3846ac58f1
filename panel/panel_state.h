// What the panel keeps between messages: one panel per process.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "browse/shell_memory.h"
#include "model/edit_session.h"
#include "panel/panel_ids.h"
#include "panel/panel_jobs.h"
#include "shell/app_messages.h"

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct PanelState {
    HWND panel = nullptr;
    // Previous procedures of the subclassed controls, by place in kTabOrder.
    WNDPROC oldProcs[kKeyboardControlCount] = {};
    int lastFocusedControl = IDC_V1_TAG;
    FontHandle font;  // for the panel's resolution
    int dpi = 96;     // of the display the panel is on
    // UTF-8 path of the mp3 file the panel shows when it shows one; empty
    // when it shows none or several.
    std::string currentFile;
    // A free-text ID3v2 genre of the current file, added to the ID3v2 genre
    // list so that it can be shown and kept; empty when there is none.
    std::wstring extraGenre;

    // The files the panel shows and what the user did since; null when it
    // shows no mp3 file.
    std::unique_ptr<EditSession> session;
    // Their item-ID lists, to put the list's selection back when the user
    // keeps the edits.
    std::vector<ItemIdListPtr> items;
    // Several files: three-state tag boxes and "(different values)".
    bool several = false;
    // Fields whose control cannot show a cue text (the multi-line comment,
    // a drop-down list on some systems) show "(different values)" as grey
    // text, or as an entry of the genre list, instead.
    std::array<bool, kPanelFieldCount> usesPlaceholder{};
    std::array<bool, kPanelFieldCount> placeholderShown{};
    // Reading or writing the files of a selection; null when idle.
    std::unique_ptr<PanelJob> job;
    // Files handed to the panel while an update ran: shown when it ends.
    std::unique_ptr<FileSelection> waiting;
    // A close or an exit asked for while an update ran: asked for again
    // when every file was written (0: none).
    UINT afterUpdateMessage = 0;
    WPARAM afterUpdateWParam = 0;
};

PanelState& ThePanel();
