// The cover in the panel's ID3v2 half: the picture box shows the cover of
// the files the panel shows (the front cover, else the first picture; for
// several files the picture they all show, else "(different covers)"),
// with its pixel size, type and byte size below it; the commands give the
// files a new front cover, remove it, or save it. A new or removed cover
// is pending like any typed field until "Update Tag".
#pragma once

#include <windows.h>

#include <string>

class EditSession;

// Shows the session's cover (nothing without a session) and enables the
// cover's controls as the ID3v2 half is enabled.
void ShowCover(HWND panel);

// The cover's controls follow the ID3v2 half: the picture box, "Add or
// replace cover…" and "Paste cover" with it; "Remove cover" only while a
// file has a front cover to remove; "Save cover as…" only while the box
// shows a picture whose bytes can be read.
void EnableCoverControls(HWND panel, bool enable);

// The pictures of a session's first file, with their bytes (read afresh;
// a file that cannot be read shows "(different covers)" for several files).
void LoadFirstFilePictures(EditSession& session);

// WM_COMMAND with IDC_COVER_ADD, IDC_COVER_PASTE, IDC_COVER_REMOVE or
// IDC_COVER_SAVE: from the buttons, the picture box's menu and Ctrl+V.
bool IsCoverCommand(int id);
void OnCoverCommand(HWND panel, int id);

// Placeholders of the picture box.
extern const wchar_t kNoCoverText[];
extern const wchar_t kDifferentCoversText[];
