/*
 * Puts one file's tags, or no file, into the panel. ShowFiles reads a single file at once through
 * ShowFile and hands several to StartReading. ShowFile writes the path to the status bar and
 * resets the panel through ShowNoFile. For an mp3 path it then reads the ID3v1 and ID3v2 tags into
 * the controls, builds a one-file EditSession and keeps a clone of the item. ShowNoFile leaves the
 * fields cleared and disabled but the tag boxes and Update Tag enabled; ShowNothingSelected
 * disables the controls in kTabOrder.
 */
#include <shlobj.h>

#include <exception>

#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "panel/panel_commands.h"
#include "panel/panel_cover.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_jobs.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/shell_state.h"
#include "shell/wide_text.h"

namespace {

void SetText(HWND panel, int id, const std::string& utf8) {
    SetControlText(panel, id, Utf8ToWide(utf8));
}

// This is called only for a file that has the tag: the half is enabled and its box checked before
// the fields are filled.
void ShowID3v1(HWND panel, const TID3v1& tag) {
    EnableID3v1Fields(panel, true);
    SetChecked(panel, IDC_V1_TAG, true);
    SetText(panel, IDC_V1_TITLE, tag.title);
    SetText(panel, IDC_V1_ARTIST, tag.artist);
    SetText(panel, IDC_V1_ALBUM, tag.album);
    SetText(panel, IDC_V1_YEAR, tag.year);
    SetText(panel, IDC_V1_COMMENT, tag.comment);
    SetText(panel, IDC_V1_TRACK, tag.track);
    SelectGenre(GetDlgItem(panel, IDC_V1_GENRE), Utf8ToWide(tag.genre));
}

// The tag is taken non-const because its getters are non-const members.
void ShowID3v2(HWND panel, TID3v2& tag) {
    EnableID3v2Fields(panel, true);
    SetChecked(panel, IDC_V2_TAG, true);
    SetText(panel, IDC_V2_TITLE, tag.GetTitle());
    SetText(panel, IDC_V2_ARTIST, tag.GetArtist());
    SetText(panel, IDC_V2_ALBUM, tag.GetAlbum());
    SetText(panel, IDC_V2_YEAR, tag.GetYear());
    SetText(panel, IDC_V2_COMMENT, tag.GetComment());
    SetText(panel, IDC_V2_TRACK, tag.GetTrack());
    SetText(panel, IDC_V2_COMPOSER, tag.GetComposer());
    SetText(panel, IDC_V2_ORIG_ARTIST, tag.GetOrigArtist());
    SetText(panel, IDC_V2_COPYRIGHT, tag.GetCopyright());
    SetText(panel, IDC_V2_ENCODED_BY, tag.GetEncodedBy());
    SetText(panel, IDC_V2_URL, tag.GetURL());
    ShowID3v2Genre(panel, Utf8ToWide(tag.GetGenre()));
}

void ShowPath(const std::wstring& path) {
    HWND statusBar = Shell().statusBar;
    if (statusBar) {
        SendMessageW(statusBar, WM_SETTEXT, 255, reinterpret_cast<LPARAM>(path.c_str()));
    }
}

}  // namespace

void ShowNoFile(HWND panel) {
    PanelState& state = ThePanel();
    // Everything the panel held for a file is dropped, so nothing from the previous file can be
    // updated.
    state.currentFile.clear();
    state.session.reset();
    state.items.clear();
    ShowSingleLook(panel);
    ClearID3v1Fields(panel);
    ClearID3v2Fields(panel);
    EnableID3v1Fields(panel, false);
    EnableID3v2Fields(panel, false);
    ShowCover(panel);
    // A file was handed to the panel: the boxes and "Update Tag" answer.
    for (const int id : {IDC_V1_TAG, IDC_V2_TAG, IDC_UPDATE_TAG}) {
        EnableWindow(GetDlgItem(panel, id), TRUE);
    }
}

void ShowNothingSelected(HWND panel) {
    // Disables each control listed in kTabOrder.
    for (const int id : kTabOrder) EnableWindow(GetDlgItem(panel, id), FALSE);
}

// Accepts only a name whose last dot lies inside the file name and not at its start, followed by
// mp3 with m and p in either case: "a.MP3" passes, while ".mp3" and "dir.x\file" fail.
bool IsMp3Path(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot <= nameStart) return false;
    const std::wstring extension = path.substr(dot + 1, 3);
    return extension.size() == 3 && (extension[0] == L'm' || extension[0] == L'M') &&
           (extension[1] == L'p' || extension[1] == L'P') && extension[2] == L'3';
}

void ShowFile(HWND panel, PCIDLIST_ABSOLUTE item) {
    const std::wstring path = PidlToPath(item);
    // The path reaches the status bar before the reset, so it shows even for a file that is not
    // mp3 or cannot be read.
    ShowPath(path);
    ShowNoFile(panel);
    // A path that is not mp3 leaves the panel as ShowNoFile left it.
    if (!IsMp3Path(path)) return;

    // The file is current only once both of its tags could be read: a file
    // the panel cannot show is never updated from whatever the halves hold.
    const std::string file = WideToUtf8(path);
    PanelState& state = ThePanel();
    try {
        TID3v1 v1(file);
        v1.Read();
        // A tag the file lacks leaves its half cleared and disabled.
        if (v1.HasTag()) ShowID3v1(panel, v1);
        TID3v2 v2(file);
        v2.Read();
        if (v2.HasTag()) ShowID3v2(panel, v2);
        state.currentFile = file;
        state.session = std::make_unique<EditSession>(std::vector<FileTags>{TagsOf(file, v1, v2)});
        // The pictures come from the ID3v2 tag just read.
        state.session->LoadPictures(v2);
        // A clone is stored, so the panel owns its item list apart from the caller's.
        if (item) state.items.emplace_back(ILClone(item));
        // The texts are noted after the controls are filled, as the session's unchanged texts.
        NoteShownTexts(panel);
        ShowCover(panel);
    } catch (const TID3Exception& failure) {
        // ShowNoFile runs again to drop whatever of the first tag was shown before the failure.
        ShowNoFile(panel);
        ShowException(panel, failure.message);
    } catch (const std::exception& failure) {
        ShowNoFile(panel);
        ShowException(panel, failure.what());
    }
}

void ShowFiles(HWND panel, std::vector<ItemIdListPtr> items) {
    // An empty list changes nothing in the panel.
    if (items.size() == 1) {
        ShowFile(panel, items.front().get());
    } else if (!items.empty()) {
        StartReading(panel, std::move(items));
    }
}
