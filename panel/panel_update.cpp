#include <shlobj.h>

#include <array>
#include <exception>

#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "panel/panel_commands.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/wide_text.h"

namespace {

std::string TextOf(HWND panel, int id) {
    return WideToUtf8(ControlText(panel, id));
}

std::array<std::string, 7> FieldsOf(const TID3v1& tag) {
    return {tag.title, tag.artist, tag.album, tag.year, tag.comment, tag.track, tag.genre};
}

// The ID3v1 block is written from the whole half. A year or track left as
// the file holds it stays, whatever it is; an emptied one is cleared; any
// other text goes through the validating setter.
void StoreYear(TID3v1& tag, const std::string& text) {
    if (text == tag.year) return;
    if (text.empty()) {
        tag.year.clear();
    } else {
        tag.SetYear(text);
    }
}

void StoreTrack(TID3v1& tag, const std::string& text) {
    if (text == tag.track) return;
    if (text.empty()) {
        tag.track.clear();
    } else {
        tag.SetTrack(text);
    }
}

void StoreID3v1Fields(HWND panel, TID3v1& tag) {
    tag.title = TextOf(panel, IDC_V1_TITLE);
    tag.artist = TextOf(panel, IDC_V1_ARTIST);
    tag.album = TextOf(panel, IDC_V1_ALBUM);
    StoreYear(tag, TextOf(panel, IDC_V1_YEAR));
    tag.comment = TextOf(panel, IDC_V1_COMMENT);
    StoreTrack(tag, TextOf(panel, IDC_V1_TRACK));
    const std::wstring genre = SelectedGenre(GetDlgItem(panel, IDC_V1_GENRE));
    tag.genre = genre.empty() ? std::string(" ") : WideToUtf8(genre);
}

// Writes or strips the ID3v1 block; a block whose fields all stay as they
// are is not rewritten.
void UpdateID3v1(HWND panel, const std::string& file) {
    TID3v1 tag(file);
    tag.Read();
    if (!IsChecked(panel, IDC_V1_TAG)) {
        tag.RemoveTag();
        return;
    }
    const auto before = FieldsOf(tag);
    StoreID3v1Fields(panel, tag);
    if (tag.HasTag() && FieldsOf(tag) == before) return;
    tag.Write();
}

using Getter = const std::string& (TID3v2::*)();
using Setter = void (TID3v2::*)(const std::string&);

// Calls the setter only when the control's text differs from the tag's, so
// that untouched frames keep their bytes; an emptied control removes its frame.
void UpdateTextField(HWND panel, TID3v2& tag, int id, Getter get, Setter set) {
    const std::string text = TextOf(panel, id);
    if (text != (tag.*get)()) (tag.*set)(text);
}

void StoreID3v2Fields(HWND panel, TID3v2& tag) {
    UpdateTextField(panel, tag, IDC_V2_TITLE, &TID3v2::GetTitle, &TID3v2::SetTitle);
    UpdateTextField(panel, tag, IDC_V2_ARTIST, &TID3v2::GetArtist, &TID3v2::SetArtist);
    UpdateTextField(panel, tag, IDC_V2_ALBUM, &TID3v2::GetAlbum, &TID3v2::SetAlbum);
    UpdateTextField(panel, tag, IDC_V2_YEAR, &TID3v2::GetYear, &TID3v2::SetYear);
    const std::string comment = TextOf(panel, IDC_V2_COMMENT);
    if (comment != tag.GetComment()) tag.SetComment("", comment);
    UpdateTextField(panel, tag, IDC_V2_TRACK, &TID3v2::GetTrack, &TID3v2::SetTrack);
    const std::wstring genre = SelectedGenre(GetDlgItem(panel, IDC_V2_GENRE));
    if (!SameGenre(genre, Utf8ToWide(tag.GetGenre()))) {
        tag.SetGenre(genre == L" " ? std::string() : WideToUtf8(genre));
    }
    UpdateTextField(panel, tag, IDC_V2_COMPOSER, &TID3v2::GetComposer, &TID3v2::SetComposer);
    UpdateTextField(panel, tag, IDC_V2_ORIG_ARTIST, &TID3v2::GetOrigArtist, &TID3v2::SetOrigArtist);
    UpdateTextField(panel, tag, IDC_V2_COPYRIGHT, &TID3v2::GetCopyright, &TID3v2::SetCopyright);
    UpdateTextField(panel, tag, IDC_V2_URL, &TID3v2::GetURL, &TID3v2::SetURL);
    UpdateTextField(panel, tag, IDC_V2_ENCODED_BY, &TID3v2::GetEncodedBy, &TID3v2::SetEncodedBy);
}

// The fields, then the cover when the user gave a new one or removed it.
void UpdateID3v2(HWND panel, const std::string& file) {
    TID3v2 tag(file);
    tag.Read();
    if (!IsChecked(panel, IDC_V2_TAG)) {
        tag.RemoveTag();
        return;
    }
    StoreID3v2Fields(panel, tag);
    if (const EditSession* session = ThePanel().session.get()) session->ApplyCoverTo(tag);
    if (tag.IsModified()) tag.Write();
}

}  // namespace

bool UpdateTags(HWND panel) {
    PanelState& state = ThePanel();
    if (state.several) return StartUpdate(panel);
    const std::string file = state.currentFile;
    if (file.empty()) {
        ShowPanelMessage(panel, L"Please select a mp3 file first!", L"Error");
        return false;
    }
    try {
        // The ID3v1 half is finished before the ID3v2 half begins.
        UpdateID3v1(panel, file);
        UpdateID3v2(panel, file);
    } catch (const TID3Exception& failure) {
        ShowException(panel, failure.message);
        return false;
    } catch (const std::exception& failure) {
        ShowException(panel, failure.what());
        return false;
    }
    // The panel shows what the file holds now: a text the ID3v1 block cut,
    // or a character it could not hold, is seen at once.
    if (!state.items.empty() && state.items.front()) {
        const ItemIdListPtr item(ILClone(state.items.front().get()));
        ShowFile(panel, item.get());
    } else {
        NoteShownTexts(panel);
    }
    ShowPanelMessage(panel, L"Update ID3 tag successfully", L"OK");
    return true;
}
