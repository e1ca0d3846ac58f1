#include <shlobj.h>

#include <memory>
#include <utility>
#include <vector>

#include "panel/cover_box.h"
#include "panel/panel.h"
#include "panel/panel_commands.h"
#include "panel/panel_controls.h"
#include "panel/panel_cover.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_jobs.h"
#include "panel/panel_keyboard.h"
#include "panel/panel_layout.h"
#include "panel/panel_leave.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/app_messages.h"
#include "shell/dpi.h"
#include "shell/shell_state.h"
#include "shell/window_class.h"

namespace {

// Gives every control the panel font for the panel's resolution.
void SetControlFonts(HWND panel) {
    PanelState& state = ThePanel();
    FontHandle font(CreatePanelFont(state.dpi));
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        SendMessageW(GetDlgItem(panel, id), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    // The controls have the new font now: the old one can go.
    state.font = std::move(font);
}

// The panel's resolution: the main window's, which hears when it changes.
int PanelDpi(HWND panel) {
    const ShellState& shell = Shell();
    return shell.mainWindow && GetParent(panel) == shell.mainWindow ? shell.dpi : WindowDpi(panel);
}

void OnCreate(HWND panel) {
    PanelState& state = ThePanel();
    state = PanelState{};
    state.panel = panel;
    state.dpi = PanelDpi(panel);
    CreatePanelControls(panel);
    SetControlFonts(panel);
    SubclassPanelControls(panel);
    ShowNothingSelected(panel);
}

void OnSize(HWND panel, int width, int height) {
    for (const ControlPlace& place : PanelLayout(width, height, ThePanel().dpi)) {
        MoveWindow(GetDlgItem(panel, place.id), place.x, place.y, place.width, place.height, TRUE);
    }
}

// A tag box of several files follows the session's cycle (BS_3STATE); one
// file's box checks and clears itself (BS_AUTOCHECKBOX).
void OnTagBoxClicked(HWND panel, TagKind tag) {
    PanelState& state = ThePanel();
    BoxState now = TagBoxState(panel, tag);
    if (state.several && state.session) {
        now = state.session->AfterClick(tag, now);
        SetTagBoxState(panel, tag, now);
    }
    const bool enable = now != BoxState::kUnchecked;
    if (tag == TagKind::V1) {
        EnableID3v1Fields(panel, enable);
    } else {
        EnableID3v2Fields(panel, enable);
    }
}

void OnCommand(HWND panel, int id) {
    switch (id) {
        case IDC_V1_TAG:
            OnTagBoxClicked(panel, TagKind::V1);
            break;
        case IDC_V2_TAG:
            OnTagBoxClicked(panel, TagKind::V2);
            break;
        case IDC_COPY_TO_V2:
            CopyToID3v2(panel);
            break;
        case IDC_COPY_FROM_V2:
            CopyFromID3v2(panel);
            break;
        case IDC_UPDATE_TAG:
            UpdateTags(panel);
            break;
        default:
            if (IsCoverCommand(id)) OnCoverCommand(panel, id);
            break;
    }
}

// The posted message owns its item-ID list.
void OnShowFile(HWND panel, LPARAM lParam) {
    std::vector<ItemIdListPtr> items;
    items.emplace_back(reinterpret_cast<ITEMIDLIST*>(lParam));
    HandleShowRequest(panel, std::move(items));
}

// The posted message owns its selection.
void OnShowFiles(HWND panel, LPARAM lParam) {
    const std::unique_ptr<FileSelection> selection(reinterpret_cast<FileSelection*>(lParam));
    if (selection) HandleShowRequest(panel, std::move(selection->items));
}

// A field showing a grey "(different values)" (where its control has no
// cue text of its own).
LRESULT OnEditColour(HWND panel, WPARAM wParam, LPARAM lParam) {
    const LRESULT brush = DefWindowProcW(panel, WM_CTLCOLOREDIT, wParam, lParam);
    if (ShowsPlaceholder(reinterpret_cast<HWND>(lParam))) {
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_GRAYTEXT));
    }
    return brush;
}

void OnDestroyed(HWND panel) {
    PanelState& state = ThePanel();
    if (state.panel != panel) return;
    // A worker ends after the file it is writing; nothing is left half done.
    StopPanelJob();
    state.waiting.reset();
    state.session.reset();
    state.items.clear();
    state.several = false;
    state.usesPlaceholder = {};
    state.placeholderShown = {};
    state.afterUpdateMessage = 0;
    state.font.reset();
    state.panel = nullptr;
    state.currentFile.clear();
    state.extraGenre.clear();
}

}  // namespace

void SetPanelDpi(HWND panel, int dpi) {
    PanelState& state = ThePanel();
    if (!panel || state.panel != panel || dpi <= 0 || dpi == state.dpi) return;
    state.dpi = dpi;
    SetControlFonts(panel);
    RECT client = {};
    GetClientRect(panel, &client);
    OnSize(panel, client.right, client.bottom);
}

bool RegisterPanelClass(HINSTANCE instance) {
    return RegisterWindowClass(instance, {L"Panel", PanelProc, IDC_ARROW, COLOR_BTNFACE}) &&
           RegisterCoverBoxClass(instance);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(panel);
            return 0;
        case WM_SIZE:
            OnSize(panel, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            FocusLastControl(panel);
            return 0;
        case WM_COMMAND:
            OnCommand(panel, LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            // The panel lives as long as the main window; it is not closed alone.
            return 0;
        case WM_NCDESTROY:
            OnDestroyed(panel);
            break;
        case WM_CTLCOLOREDIT:
            return OnEditColour(panel, wParam, lParam);
        case PM_SHOWFILE:
            OnShowFile(panel, lParam);
            return 0;
        case PM_SHOWFILES:
            OnShowFiles(panel, lParam);
            return 0;
        case PM_PANELWORK:
            OnPanelWork(panel);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}
