// What the panel does: show a file's tags, write them back, copy fields
// between the two halves.
#pragma once

#include <windows.h>
#include <shtypes.h>

#include <string>
#include <vector>

#include "browse/shell_memory.h"

// Shows the file an absolute item-ID list names: its path in the status
// bar and, for an mp3 file, its two tags in the two halves.
void ShowFile(HWND panel, PCIDLIST_ABSOLUTE item);
// Shows the files of a selection: one at once, several once their tags
// are read (panel_jobs.h).
void ShowFiles(HWND panel, std::vector<ItemIdListPtr> items);
// No mp3 file: both halves empty and disabled, so that nothing of an
// earlier file can be seen or written into another one.
void ShowNoFile(HWND panel);
// Before any file was handed to the panel: nothing in it can be used.
void ShowNothingSelected(HWND panel);
// "Update Tag": for one file, writes each checked tag from its half and
// strips each unchecked one, changing only what differs from the file;
// for several, starts writing what the user changed to each of them.
// False when nothing was written or started (the user was told why).
bool UpdateTags(HWND panel);
// "Copy to ID3v2" and "Copy from ID3v2": copy the shared fields whole.
void CopyToID3v2(HWND panel);
void CopyFromID3v2(HWND panel);

// Whether the file name part of `path` ends in a dot followed by "mp3" in
// any letter case (further characters are allowed, as in "song.mp3x"). A
// dot that starts the file name does not count.
bool IsMp3Path(const std::wstring& path);
// The file-system path of an absolute item-ID list; empty when the shell
// has none for it.
std::wstring PidlToPath(PCIDLIST_ABSOLUTE item);

// Message boxes of the panel: owned by it, with an OK button.
void ShowPanelMessage(HWND panel, const std::wstring& text, const wchar_t* caption);
// An engine failure: its UTF-8 text, captioned "Exception".
void ShowException(HWND panel, const std::string& utf8Text);
