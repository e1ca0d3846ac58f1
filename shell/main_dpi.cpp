/*
 * Moves the main window to a display with a different DPI. OnDpiChanged measures the tree's width
 * and the list's height at the old DPI before it stores the new one. It then rebuilds the pane
 * fonts, rescales the list columns, tells the panel, applies the system's suggested rectangle and
 * sets the rescaled pane sizes. SetPaneFonts keeps the font it created in the shell state, where
 * it stays as long as the panes use it.
 */
#include "shell/main_dpi.h"

#include <commctrl.h>

#include "model/saved_layout.h"
#include "panel/panel.h"
#include "shell/dpi.h"
#include "shell/layout_memory.h"
#include "shell/window_size.h"

namespace {

// Each column's width is read back from the control and set again, converted by RescaleDpi from
// the old DPI to the new one.
void RescaleColumns(HWND list, int fromDpi, int toDpi) {
    for (int column = 0; column < kListColumnCount; ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, RescaleDpi(width, fromDpi, toDpi));
    }
}

}  // namespace

void SetPaneFonts(ShellState& shell) {
    ShellFont font(CreateMessageFont(shell.dpi));
    // When no font can be created, the panes keep the font they had and paneFont is left alone.
    if (!font) return;
    for (const HWND pane : {shell.tree, shell.list, shell.statusBar}) {
        if (pane) SendMessageW(pane, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    // The panes use the new font now: the old one can go.
    shell.paneFont = std::move(font);
}

void OnDpiChanged(HWND main, int dpi, const RECT* suggested) {
    ShellState& shell = Shell();
    const int previous = shell.dpi;
    if (dpi > 0 && dpi != previous) {
        // Both sizes are taken before the window moves, while the panes still have their sizes at
        // the old DPI.
        const int treeWidth = RescaleDpi(WidthOf(shell.tree), previous, dpi);
        const int listHeight = RescaleDpi(HeightOf(shell.list), previous, dpi);
        shell.dpi = dpi;
        SetPaneFonts(shell);
        if (shell.list) RescaleColumns(shell.list, previous, dpi);
        SetPanelDpi(shell.panel, dpi);
        if (suggested) {
            SetWindowPos(main, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The move above sends WM_SIZE, which keeps the old pixel sizes; this call then gives the
        // panes the rescaled ones.
        SetPaneSizes(main, treeWidth, listHeight);
    } else if (suggested) {
        SetWindowPos(main, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The caption and the frame are drawn for the new resolution.
    SetWindowPos(main, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
