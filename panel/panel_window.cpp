#include <shlobj.h>

#include <memory>

#include "panel/panel.h"
#include "panel/panel_commands.h"
#include "panel/panel_controls.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_keyboard.h"
#include "panel/panel_layout.h"
#include "panel/panel_state.h"
#include "shell/app_messages.h"
#include "shell/window_class.h"

namespace {

struct ItemIdListFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using OwnedItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListFree>;

void OnCreate(HWND panel) {
    PanelState& state = ThePanel();
    state = PanelState{};
    state.panel = panel;
    CreatePanelControls(panel);
    state.font.reset(CreatePanelFont(panel));
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        SendMessageW(GetDlgItem(panel, id), WM_SETFONT, reinterpret_cast<WPARAM>(state.font.get()),
                     TRUE);
    }
    SubclassPanelControls(panel);
}

void OnSize(HWND panel, int width, int height) {
    for (const ControlPlace& place : PanelLayout(width, height)) {
        MoveWindow(GetDlgItem(panel, place.id), place.x, place.y, place.width, place.height, TRUE);
    }
}

void OnCommand(HWND panel, int id) {
    switch (id) {
        case IDC_V1_TAG:
            EnableID3v1Fields(panel, IsChecked(panel, IDC_V1_TAG));
            break;
        case IDC_V2_TAG:
            EnableID3v2Fields(panel, IsChecked(panel, IDC_V2_TAG));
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
            break;
    }
}

// The posted message owns its item-ID list.
void OnShowFile(HWND panel, LPARAM lParam) {
    const OwnedItemIdList item(reinterpret_cast<ITEMIDLIST*>(lParam));
    ShowFile(panel, item.get());
}

void OnDestroyed(HWND panel) {
    PanelState& state = ThePanel();
    if (state.panel != panel) return;
    state.font.reset();
    state.panel = nullptr;
    state.currentFile.clear();
    state.extraGenre.clear();
}

}  // namespace

bool RegisterPanelClass(HINSTANCE instance) {
    return RegisterWindowClass(instance, {L"Panel", PanelProc, IDC_ARROW, COLOR_BTNFACE});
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
        case PM_SHOWFILE:
            OnShowFile(panel, lParam);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}
