/*
 * Maps each tag field to its control through one table, and moves texts both ways between the
 * controls and the EditSession. In a session of several files, a field whose files differ shows
 * "(different values)". It uses the control's cue banner where the control takes one. Otherwise an
 * edit gets grey text and a genre list gets an extra entry. PanelState's usesPlaceholder and
 * placeholderShown record which way was taken, so clearing, reading back and focus handling can
 * undo it. ShowSession switches the tag boxes to three-state and ShowSingleLook switches them
 * back; both first remove every field's placeholder.
 */
#include "panel/panel_session_view.h"

#include <commctrl.h>

#include "panel/panel_cover.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "shell/wide_text.h"

const wchar_t kDifferentValues[] = L"(different values)";

namespace {

// By field index: the seven ID3v1 fields, then the twelve ID3v2 fields.
constexpr int kFieldControls[kPanelFieldCount] = {
    IDC_V1_TITLE,       IDC_V1_ARTIST,    IDC_V1_ALBUM, IDC_V1_YEAR,       IDC_V1_COMMENT,
    IDC_V1_TRACK,       IDC_V1_GENRE,     IDC_V2_TITLE, IDC_V2_ARTIST,     IDC_V2_ALBUM,
    IDC_V2_YEAR,        IDC_V2_COMMENT,   IDC_V2_TRACK, IDC_V2_GENRE,      IDC_V2_COMPOSER,
    IDC_V2_ORIG_ARTIST, IDC_V2_COPYRIGHT, IDC_V2_URL,   IDC_V2_ENCODED_BY,
};

// Only the button-type bits of a style are compared, so the box's other style bits never force a
// BM_SETSTYLE.
constexpr DWORD kBoxStyles = BS_TYPEMASK;

bool IsGenreControl(int id) {
    return id == IDC_V1_GENRE || id == IDC_V2_GENRE;
}

// Linear search of the table; gives -1 for a control that shows no field, and callers use that to
// ignore the control.
int FieldOfControl(int id) {
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) {
        if (kFieldControls[i] == id) return static_cast<int>(i);
    }
    return -1;
}

int BoxOf(TagKind tag) {
    return tag == TagKind::V1 ? IDC_V1_TAG : IDC_V2_TAG;
}

// BM_SETSTYLE, with a redraw, is sent only when the type bits differ, so a box already of that
// type is left alone.
void SetBoxStyle(HWND panel, int id, DWORD style) {
    HWND box = GetDlgItem(panel, id);
    const auto current = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE));
    if ((current & kBoxStyles) != style) SendMessageW(box, BM_SETSTYLE, style, TRUE);
}

// Searches the whole list for the exact text (-1 starts from the top); nothing happens when the
// entry is absent.
void RemovePlaceholderEntry(HWND list) {
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(kDifferentValues));
    if (index != CB_ERR) SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// Takes away the "(different values)" of a field: cue text, grey text, or
// list entry.
void ClearDifferent(HWND panel, std::size_t field) {
    PanelState& state = ThePanel();
    const int id = kFieldControls[field];
    HWND control = GetDlgItem(panel, id);
    if (IsGenreControl(id)) {
        // An empty cue banner takes away any cue text, whether or not one was set.
        SendMessageW(control, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(L""));
        // The list entry is deleted only when ShowDifferent added it.
        if (state.usesPlaceholder[field]) RemovePlaceholderEntry(control);
    } else {
        SendMessageW(control, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L""));
        // The text is cleared only while it is the grey placeholder, so what the user typed stays.
        if (state.placeholderShown[field]) SetControlText(panel, id, L"");
    }
    // With both flags false, CurrentTexts and the focus handlers treat the field as an ordinary
    // one.
    state.usesPlaceholder[field] = false;
    state.placeholderShown[field] = false;
}

// "(different values)": the control's own cue text where it has one; a
// multi-line edit has none, and a drop-down list may not, so there it is
// grey text, or an entry of the list that means "leave each file's genre".
void ShowDifferent(HWND panel, std::size_t field) {
    PanelState& state = ThePanel();
    const int id = kFieldControls[field];
    HWND control = GetDlgItem(panel, id);
    if (IsGenreControl(id)) {
        // CB_SETCUEBANNER gives 1 when the list takes the cue text; the selection is then cleared
        // so that the cue can show.
        if (SendMessageW(control, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(kDifferentValues)) ==
            1) {
            SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            return;
        }
        // Without a cue banner the placeholder becomes an entry and is selected by the index
        // CB_ADDSTRING gives, which in a sorted list need not be the last.
        const LRESULT index =
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDifferentValues));
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        state.usesPlaceholder[field] = true;
        return;
    }
    // The edit is emptied first so that the cue banner shows; TRUE keeps it visible even while the
    // control has focus.
    SetControlText(panel, id, L"");
    if (SendMessageW(control, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(kDifferentValues))) {
        return;
    }
    // No cue banner here: the flag lets the focus and blur handlers remove the text and put it
    // back.
    state.usesPlaceholder[field] = true;
    // A focused control stays empty so the placeholder never mixes with typing; OnFieldBlur fills
    // it in once focus leaves the control empty.
    if (GetFocus() != control) {
        SetControlText(panel, id, kDifferentValues);
        state.placeholderShown[field] = true;
    }
}

void ShowCommon(HWND panel, std::size_t field, const std::string& text) {
    const int id = kFieldControls[field];
    const std::wstring wide = Utf8ToWide(text);
    // The genre lists are set by selecting a genre rather than by window text; the ID3v2 list goes
    // through its own helper.
    if (id == IDC_V1_GENRE) {
        SelectGenre(GetDlgItem(panel, id), wide);
    } else if (id == IDC_V2_GENRE) {
        ShowID3v2Genre(panel, wide);
    } else {
        SetControlText(panel, id, wide);
    }
}

}  // namespace

// There is no range check: field must be below kPanelFieldCount.
int ControlOfField(std::size_t field) {
    return kFieldControls[field];
}

FieldTexts CurrentTexts(HWND panel) {
    const PanelState& state = ThePanel();
    FieldTexts texts;
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) {
        const int id = kFieldControls[i];
        std::wstring text;
        if (IsGenreControl(id)) {
            text = SelectedGenre(GetDlgItem(panel, id));
            // A selected placeholder entry reads as empty text, not as a genre named "(different
            // values)".
            if (state.usesPlaceholder[i] && text == kDifferentValues) text.clear();
        } else if (!state.placeholderShown[i]) {
            text = ControlText(panel, id);
        }
        texts[i] = WideToUtf8(text);
    }
    return texts;
}

BoxState TagBoxState(HWND panel, TagKind tag) {
    // Any value other than checked or indeterminate counts as unchecked.
    switch (SendMessageW(GetDlgItem(panel, BoxOf(tag)), BM_GETCHECK, 0, 0)) {
        case BST_CHECKED:
            return BoxState::kChecked;
        case BST_INDETERMINATE:
            return BoxState::kMixed;
        default:
            return BoxState::kUnchecked;
    }
}

void SetTagBoxState(HWND panel, TagKind tag, BoxState state) {
    const WPARAM check = state == BoxState::kChecked ? BST_CHECKED
                         : state == BoxState::kMixed ? BST_INDETERMINATE
                                                     : BST_UNCHECKED;
    SendMessageW(GetDlgItem(panel, BoxOf(tag)), BM_SETCHECK, check, 0);
}

void ShowSessionField(HWND panel, std::size_t field) {
    const EditSession& session = *ThePanel().session;
    // The old placeholder is removed first, because the field may change between same and
    // different.
    ClearDifferent(panel, field);
    const FieldShown& shown = session.Shown(field);
    if (shown.same) {
        ShowCommon(panel, field, shown.text);
    } else {
        ShowDifferent(panel, field);
    }
    // Only this field's unchanged text is replaced, and it is read back from the control; the
    // other fields keep what was noted before.
    const FieldTexts texts = CurrentTexts(panel);
    ThePanel().session->NoteShownText(field, texts[field]);
}

void ShowSession(HWND panel) {
    PanelState& state = ThePanel();
    const EditSession& session = *state.session;
    // ShowSingleLook clears every placeholder and sets several to false, so several is set true
    // only after it.
    ShowSingleLook(panel);
    ClearID3v1Fields(panel);
    ClearID3v2Fields(panel);
    state.several = true;
    // The boxes take their states from the panel (BS_3STATE): a click goes
    // through EditSession::AfterClick.
    SetBoxStyle(panel, IDC_V1_TAG, BS_3STATE);
    SetBoxStyle(panel, IDC_V2_TAG, BS_3STATE);
    for (const TagKind tag : {TagKind::V1, TagKind::V2}) {
        SetTagBoxState(panel, tag, session.ShownBox(tag));
        EnableWindow(GetDlgItem(panel, BoxOf(tag)), TRUE);
    }
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) {
        const FieldShown& shown = session.Shown(i);
        if (shown.same) {
            ShowCommon(panel, i, shown.text);
        } else {
            ShowDifferent(panel, i);
        }
    }
    // A mixed box leaves its fields enabled; only an unchecked box disables them.
    EnableID3v1Fields(panel, session.ShownBox(TagKind::V1) != BoxState::kUnchecked);
    EnableID3v2Fields(panel, session.ShownBox(TagKind::V2) != BoxState::kUnchecked);
    EnableWindow(GetDlgItem(panel, IDC_UPDATE_TAG), TRUE);
    // This is noted after every field is filled, so the session's unchanged texts are what the
    // controls hold.
    NoteShownTexts(panel);
    // The cover is shown only after the session has its pictures.
    LoadFirstFilePictures(*state.session);
    ShowCover(panel);
}

void ShowSingleLook(HWND panel) {
    PanelState& state = ThePanel();
    // Every field's placeholder is removed before the boxes become two-state again.
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) ClearDifferent(panel, i);
    SetBoxStyle(panel, IDC_V1_TAG, BS_AUTOCHECKBOX);
    SetBoxStyle(panel, IDC_V2_TAG, BS_AUTOCHECKBOX);
    state.several = false;
}

void NoteShownTexts(HWND panel) {
    if (ThePanel().session) ThePanel().session->NoteShownTexts(CurrentTexts(panel));
}

void OnFieldFocus(HWND control, int id) {
    PanelState& state = ThePanel();
    const int field = FieldOfControl(id);
    if (field < 0 || !state.placeholderShown[static_cast<std::size_t>(field)]) return;
    // The flag is cleared before the text, so from here on the control's content counts as the
    // user's.
    state.placeholderShown[static_cast<std::size_t>(field)] = false;
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

void OnFieldBlur(HWND control, int id) {
    PanelState& state = ThePanel();
    const int field = FieldOfControl(id);
    // Genre lists never get grey text, so leaving one changes nothing.
    if (field < 0 || IsGenreControl(id)) return;
    const auto index = static_cast<std::size_t>(field);
    if (!state.usesPlaceholder[index] || state.placeholderShown[index]) return;
    // Any typed text stays; only an empty control gets the placeholder back.
    if (GetWindowTextLengthW(control) != 0) return;
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDifferentValues));
    state.placeholderShown[index] = true;
}

bool ShowsPlaceholder(HWND control) {
    // The ID comes from the window itself, so any control may be asked; a control showing no field
    // gives false.
    const int field = FieldOfControl(GetDlgCtrlID(control));
    return field >= 0 && ThePanel().placeholderShown[static_cast<std::size_t>(field)];
}
