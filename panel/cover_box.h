// The panel's picture box (window class "CoverBox"): draws a cover scaled
// to fit with its aspect kept, or a text in its place; takes the focus
// when clicked; Ctrl+V pastes and a right click (or Shift+F10) opens the
// cover's menu. Its commands go to the parent as WM_COMMAND with the
// identifiers of the cover's buttons, and each menu item is enabled as
// its button is.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/wic_image.h"

bool RegisterCoverBoxClass(HINSTANCE instance);
LRESULT CALLBACK CoverBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the picture of `bytes`, decoded here (bytes shown already are not
// decoded again); false when it cannot be decoded, and the box then shows
// nothing until it is given a text.
bool ShowCoverPicture(HWND box, std::shared_ptr<const std::vector<std::uint8_t>> bytes);
// Shows a text, centred, in place of a picture (empty: nothing); it is
// the box's window text.
void ShowCoverText(HWND box, const std::wstring& text);
// The picture shown; null when the box shows a text.
const DecodedImage* ShownCoverPicture(HWND box);

// Where a picture of `width` by `height` is drawn in `area`: as large as
// fits with its aspect kept, centred.
RECT FitPicture(const RECT& area, UINT width, UINT height);

// The menu's texts, which are the buttons' texts too.
extern const wchar_t kAddCoverText[];
extern const wchar_t kPasteCoverText[];
extern const wchar_t kRemoveCoverText[];
extern const wchar_t kSaveCoverText[];

// For tests: runs the cover's menu in place of TrackPopupMenuEx and
// returns the command chosen, 0 for none (null: the real menu again).
using CoverMenuRunner = std::function<UINT(HWND box, HMENU menu, POINT screen)>;
void SetCoverMenuRunner(CoverMenuRunner runner);
