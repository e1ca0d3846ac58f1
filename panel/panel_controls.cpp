/*
 * Creates the panel's child controls from one table. Each row gives the identifier, window class,
 * text, styles and extended styles. CreatePanelControls walks the table in order, creating each
 * control at zero size for the layout to place, and fills the two genre combo boxes.
 * CreatePanelFont makes the panel font, scaled to the display's DPI. The "CoverBox" class must be
 * registered before this runs, or that row's window cannot be created.
 */
#include "panel/panel_controls.h"

#include "panel/cover_box.h"
#include "panel/genre_names_w.h"
#include "panel/panel_ids.h"

namespace {

// The identifier also serves as the child's HMENU, so GetDlgItem(panel, id) finds the control
// later.
struct ControlDefinition {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
};

constexpr DWORD kGroupStyle = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
// BS_AUTOCHECKBOX lets the check boxes toggle themselves on click, without the panel setting the
// check.
constexpr DWORD kCheckStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPushStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
// ES_WANTRETURN with ES_MULTILINE lets Enter insert a line break in the ID3v2 comment.
constexpr DWORD kMultiLineStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE;
constexpr DWORD kCoverBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// CBS_DROPDOWNLIST allows only listed entries to be chosen. CBS_SORT keeps the list alphabetical,
// so entries are not in genre-number order, and the genre helpers look entries up by text rather
// than by index.
constexpr DWORD kGenreStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST;

// In creation order.
constexpr ControlDefinition kControls[] = {
    {IDC_V1_GROUP, L"Button", L"ID3v1", kGroupStyle, WS_EX_TRANSPARENT},
    {IDC_V2_GROUP, L"Button", L"ID3v2", kGroupStyle, WS_EX_TRANSPARENT},
    {IDC_V1_TAG, L"Button", L"ID3v&1 Tag", kCheckStyle, 0},
    {IDC_V2_TAG, L"Button", L"ID3v&2 Tag", kCheckStyle, 0},
    {IDC_COPY_TO_V2, L"Button", L"Copy to I&D3v2", kPushStyle, 0},
    {IDC_COPY_FROM_V2, L"Button", L"Copy fro&m ID3v2", kPushStyle, 0},
    {IDC_V1_TITLE_LABEL, L"Static", L"&Title", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_ARTIST_LABEL, L"Static", L"A&rtist", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_ALBUM_LABEL, L"Static", L"Al&bum", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_YEAR_LABEL, L"Static", L"&Year", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_GENRE_LABEL, L"Static", L"&Genre", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_COMMENT_LABEL, L"Static", L"&Comment", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_TRACK_LABEL, L"Static", L"Trac&k #", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_TITLE_LABEL, L"Static", L"&Title", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_ARTIST_LABEL, L"Static", L"A&rtist", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_ALBUM_LABEL, L"Static", L"Al&bum", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_YEAR_LABEL, L"Static", L"&Year", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_GENRE_LABEL, L"Static", L"&Genre", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_COMMENT_LABEL, L"Static", L"&Comment", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_TRACK_LABEL, L"Static", L"Trac&k #", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_COMPOSER_LABEL, L"Static", L"Com&poser", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_ORIG_ARTIST_LABEL, L"Static", L"&Orig.Atrist", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_COPYRIGHT_LABEL, L"Static", L"CopyR&ight", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_URL_LABEL, L"Static", L"UR&L", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V2_ENCODED_BY_LABEL, L"Static", L"&EncodeBy", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_V1_TITLE, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_ARTIST, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_ALBUM, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_YEAR, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_GENRE, L"ComboBox", L"", kGenreStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_COMMENT, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V1_TRACK, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_TITLE, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_ARTIST, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_ALBUM, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_YEAR, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_GENRE, L"ComboBox", L"", kGenreStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_COMMENT, L"Edit", L"", kMultiLineStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_TRACK, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_COMPOSER, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_ORIG_ARTIST, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_COPYRIGHT, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_URL, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_V2_ENCODED_BY, L"Edit", L"", kEditStyle, WS_EX_CLIENTEDGE},
    {IDC_UPDATE_TAG, L"Button", L"&Update Tag", kPushStyle, 0},
    {IDC_COVER_BOX, L"CoverBox", L"", kCoverBoxStyle, WS_EX_CLIENTEDGE},
    {IDC_COVER_DETAILS, L"Static", L"", kLabelStyle, WS_EX_TRANSPARENT},
    {IDC_COVER_ADD, L"Button", kAddCoverText, kPushStyle, 0},
    {IDC_COVER_PASTE, L"Button", kPasteCoverText, kPushStyle, 0},
    {IDC_COVER_REMOVE, L"Button", kRemoveCoverText, kPushStyle, 0},
    {IDC_COVER_SAVE, L"Button", kSaveCoverText, kPushStyle, 0},
};
// The table must have exactly kPanelControlCount rows; adding or dropping a row without changing
// that count stops the build.
static_assert(sizeof(kControls) / sizeof(kControls[0]) == kPanelControlCount,
              "every identifier of the panel is created exactly once");

// Adds every name of GenreNamesW with CB_ADDSTRING; because of CBS_SORT, each one, the blank entry
// included, lands at its sorted place.
void FillGenreList(HWND list) {
    for (const std::wstring& name : GenreNamesW()) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

}  // namespace

void CreatePanelControls(HWND panel) {
    // The controls share the panel's module instance, read from the panel window itself.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(panel, GWLP_HINSTANCE));
    for (const ControlDefinition& definition : kControls) {
        // Creation order sets the children's Z-order, which is also the order in which Tab moves
        // through the WS_TABSTOP controls, so reordering rows changes keyboard navigation.
        HWND control = CreateWindowExW(
            definition.exStyle, definition.className, definition.text, definition.style, 0, 0, 0, 0,
            panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(definition.id)), instance, nullptr);
        // Only the two genre combo boxes need items at creation; every other control starts with
        // the table's text.
        if (definition.id == IDC_V1_GENRE || definition.id == IDC_V2_GENRE) FillGenreList(control);
    }
}

// A negative height asks for a character height in pixels: 9 points at 96 dpi is -MulDiv(9, 96,
// 72) = -12, and at 144 dpi it is -18. The caller owns the returned HFONT and must delete it when
// replacing it.
HFONT CreatePanelFont(int dpi) {
    return CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                       FF_ROMAN, L"MS Sans Serif");
}
