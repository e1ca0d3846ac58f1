/*
 * Reads and writes the panel's controls by identifier: texts, check boxes, enabling and clearing
 * of each tag half, and the genre combo boxes. Genres are matched by text, ignoring case, because
 * the lists are sorted. An ID3v2 genre the list lacks is added as a single extra entry. That entry
 * is remembered in the panel state and removed again before another genre is shown or the half is
 * cleared.
 */
#include "panel/panel_fields.h"

#include "panel/panel_cover.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"

namespace {

// Both ends are included, so each range relies on every identifier between its ends belonging to
// that half.
void EnableRange(HWND panel, int first, int last, bool enable) {
    for (int id = first; id <= last; ++id) EnableWindow(GetDlgItem(panel, id), enable);
}

// The genre is skipped because a drop-down list has no editable text; callers reset it by
// selecting the blank entry.
void EmptyTexts(HWND panel, int first, int last, int genreId) {
    for (int id = first; id <= last; ++id) {
        if (id != genreId) SetControlText(panel, id, L"");
    }
}

std::wstring EntryText(HWND list, int index) {
    // The length excludes the terminator, hence the extra slot; the resize drops it, and a failed
    // copy gives an empty text.
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR || length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    // Two empty texts are equal without calling CompareStringOrdinal; TRUE makes the comparison
    // ignore case, so "Rock" equals "rock".
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The empty text and the blank entry " " both mean no genre.
bool MeansNoGenre(const std::wstring& text) {
    return text.empty() || text == L" ";
}

}  // namespace

std::wstring ControlText(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    // An empty control, or a failed length query, gives an empty text.
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void SetControlText(HWND panel, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(panel, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsChecked(HWND panel, int id) {
    return SendMessageW(GetDlgItem(panel, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND panel, int id, bool checked) {
    SendMessageW(GetDlgItem(panel, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void EnableID3v1Fields(HWND panel, bool enable) {
    EnableRange(panel, kFirstV1EnableControl, kLastV1EnableControl, enable);
}

void EnableID3v2Fields(HWND panel, bool enable) {
    EnableRange(panel, kFirstV2Field, kLastV2Field, enable);
    EnableWindow(GetDlgItem(panel, IDC_COPY_FROM_V2), enable);
    // Enabling the ID3v2 half also enables "Copy from ID3v2" and the cover controls, which follow
    // this half.
    EnableCoverControls(panel, enable);
}

void ClearID3v1Fields(HWND panel) {
    SetChecked(panel, IDC_V1_TAG, false);
    EmptyTexts(panel, kFirstV1Field, kLastV1Field, IDC_V1_GENRE);
    SelectGenre(GetDlgItem(panel, IDC_V1_GENRE), L" ");
}

void ClearID3v2Fields(HWND panel) {
    SetChecked(panel, IDC_V2_TAG, false);
    EmptyTexts(panel, kFirstV2Field, kLastV2Field, IDC_V2_GENRE);
    // The extra genre is removed before the blank entry is selected, so a cleared list holds only
    // the standard names.
    RemoveExtraGenre(panel);
    SelectGenre(GetDlgItem(panel, IDC_V2_GENRE), L" ");
}

bool SameGenre(const std::wstring& a, const std::wstring& b) {
    // "" and " " count as the same genre, and a blank genre never equals a named one; named genres
    // otherwise compare ignoring case.
    if (MeansNoGenre(a) || MeansNoGenre(b)) return MeansNoGenre(a) && MeansNoGenre(b);
    return EqualIgnoringCase(a, b);
}

int FindGenreEntry(HWND list, const std::wstring& text) {
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    // A linear search in which the first match, ignoring case, wins.
    for (int index = 0; index < count; ++index) {
        if (EqualIgnoringCase(EntryText(list, index), text)) return index;
    }
    return CB_ERR;
}

std::wstring SelectedGenre(HWND list) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    return EntryText(list, static_cast<int>(index));
}

void SelectGenre(HWND list, const std::wstring& text) {
    // A blank or unknown text selects the " " entry; if even that is missing, CB_ERR clears the
    // selection.
    int index = MeansNoGenre(text) ? CB_ERR : FindGenreEntry(list, text);
    if (index == CB_ERR) index = FindGenreEntry(list, L" ");
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ShowID3v2Genre(HWND panel, const std::wstring& text) {
    HWND list = GetDlgItem(panel, IDC_V2_GENRE);
    RemoveExtraGenre(panel);
    // A genre not in the list, such as a custom name from a tag, is added at its sorted place,
    // remembered as the extra entry and selected. If adding fails, SelectGenre falls back to the
    // blank entry.
    if (!MeansNoGenre(text) && FindGenreEntry(list, text) == CB_ERR) {
        const LRESULT index =
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (index >= 0) {
            ThePanel().extraGenre = text;
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return;
        }
    }
    SelectGenre(list, text);
}

void RemoveExtraGenre(HWND panel) {
    std::wstring& extra = ThePanel().extraGenre;
    if (extra.empty()) return;
    HWND list = GetDlgItem(panel, IDC_V2_GENRE);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (int index = 0; index < count; ++index) {
        // An exact, case-sensitive match on the remembered text; only the first match is deleted.
        if (EntryText(list, index) == extra) {
            SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
            break;
        }
    }
    // extra is cleared even when no entry matched, so the next call returns at once.
    extra.clear();
}
