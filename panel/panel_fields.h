// Reading and setting the panel's controls: texts, check boxes, genre
// lists, and the helpers that enable or clear one half of the panel.
#pragma once

#include <windows.h>

#include <string>

// The whole text of a control, however long.
std::wstring ControlText(HWND panel, int id);
void SetControlText(HWND panel, int id, const std::wstring& text);

bool IsChecked(HWND panel, int id);
void SetChecked(HWND panel, int id, bool checked);

// Enables or disables the ID3v1 fields and "Copy to ID3v2".
void EnableID3v1Fields(HWND panel, bool enable);
// Enables or disables the ID3v2 fields, then "Copy from ID3v2", then the
// cover's controls (panel_cover.h).
void EnableID3v2Fields(HWND panel, bool enable);
// Clears "ID3v1 Tag", empties the ID3v1 fields and selects the blank genre,
// so that nothing of a previous file stays in that half.
void ClearID3v1Fields(HWND panel);
// The same for the ID3v2 half; a free-text genre added to its list goes too.
void ClearID3v2Fields(HWND panel);

// Whether two genre texts name the same genre: the whole texts equal
// without regard to letter case; the blank entry and an empty text both
// mean no genre.
bool SameGenre(const std::wstring& a, const std::wstring& b);
// Position of the entry whose whole text equals `text` without regard to
// case, or CB_ERR.
int FindGenreEntry(HWND list, const std::wstring& text);
// Text of the selected entry, or empty text when none is selected.
std::wstring SelectedGenre(HWND list);
// Selects the entry `text` names, or the blank entry when the list has none.
void SelectGenre(HWND list, const std::wstring& text);
// Shows an ID3v2 genre: a text the list does not hold is added to it for
// this file and selected.
void ShowID3v2Genre(HWND panel, const std::wstring& text);
// Takes a free-text genre added by ShowID3v2Genre out of the list again.
void RemoveExtraGenre(HWND panel);
