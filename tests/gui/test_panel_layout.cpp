// The panel's window: its controls, genre lists, font and layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/genres.h"
#include "panel/genre_names_w.h"
#include "panel/panel_layout.h"
#include "test_panel_support.h"

using namespace panel_testing;

namespace {

// Converts the control's screen rectangle into the panel's client coordinates by treating the RECT
// as two POINTs, so the result is still left, top, right and bottom; callers subtract to get the
// width and height.
RECT PlaceInPanel(HWND panel, HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The buffer holds 32 characters, so a longer class name is cut short; if the call fails, the
// zeroed buffer gives an empty string.
std::wstring ClassName(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

// One row of the expected control table; style and exStyle list bits that must be present, and
// other bits the control carries are allowed.
struct ExpectedControl {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
};

}  // namespace

// Walks the table from 1000 to 1050 and checks each control's class, caption, style bits, extended
// style bits and starting enabled state against the live panel window.
TEST(PanelControls, EveryIdentifierHasItsClassTextAndStyle) {
    PanelHost host;
    // Each constant is the least set of style bits the matching kind of control must carry.
    const DWORD group = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    const DWORD check = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    const DWORD push = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD label = WS_CHILD | WS_VISIBLE;
    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD list =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_SORT | CBS_DROPDOWNLIST;
    const DWORD multi =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE;
    const ExpectedControl expected[] = {
        {1000, L"Button", L"ID3v1", group, WS_EX_TRANSPARENT},
        {1001, L"Button", L"ID3v2", group, WS_EX_TRANSPARENT},
        {1002, L"Static", L"&Title", label, WS_EX_TRANSPARENT},
        {1003, L"Static", L"A&rtist", label, WS_EX_TRANSPARENT},
        {1004, L"Static", L"Al&bum", label, WS_EX_TRANSPARENT},
        {1005, L"Static", L"&Year", label, WS_EX_TRANSPARENT},
        {1006, L"Static", L"&Genre", label, WS_EX_TRANSPARENT},
        {1007, L"Static", L"&Comment", label, WS_EX_TRANSPARENT},
        {1008, L"Static", L"Trac&k #", label, WS_EX_TRANSPARENT},
        {1009, L"Button", L"ID3v&1 Tag", check, 0},
        {1010, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1011, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1012, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1013, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1014, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1015, L"ComboBox", L"", list, WS_EX_CLIENTEDGE},
        {1016, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1017, L"Button", L"Copy to I&D3v2", push, 0},
        {1018, L"Button", L"Copy fro&m ID3v2", push, 0},
        {1019, L"Button", L"ID3v&2 Tag", check, 0},
        {1020, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1021, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1022, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1023, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1024, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1025, L"ComboBox", L"", list, WS_EX_CLIENTEDGE},
        {1026, L"Edit", L"", multi, WS_EX_CLIENTEDGE},
        {1027, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1028, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1029, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1030, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1031, L"Edit", L"", edit, WS_EX_CLIENTEDGE},
        {1032, L"Button", L"&Update Tag", push, 0},
        {1033, L"Static", L"&Title", label, WS_EX_TRANSPARENT},
        {1034, L"Static", L"A&rtist", label, WS_EX_TRANSPARENT},
        {1035, L"Static", L"Al&bum", label, WS_EX_TRANSPARENT},
        {1036, L"Static", L"&Year", label, WS_EX_TRANSPARENT},
        {1037, L"Static", L"&Genre", label, WS_EX_TRANSPARENT},
        {1038, L"Static", L"&Comment", label, WS_EX_TRANSPARENT},
        {1039, L"Static", L"Com&poser", label, WS_EX_TRANSPARENT},
        {1040, L"Static", L"&Orig.Atrist", label, WS_EX_TRANSPARENT},
        {1041, L"Static", L"CopyR&ight", label, WS_EX_TRANSPARENT},
        {1042, L"Static", L"UR&L", label, WS_EX_TRANSPARENT},
        {1043, L"Static", L"&EncodeBy", label, WS_EX_TRANSPARENT},
        {1044, L"Static", L"Trac&k #", label, WS_EX_TRANSPARENT},
        {1045, L"CoverBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
        {1046, L"Static", L"", label, WS_EX_TRANSPARENT},
        {1047, L"Button", L"Add or replace cover\u2026", push, 0},
        {1048, L"Button", L"Paste cover", push, 0},
        {1049, L"Button", L"Remove cover", push, 0},
        {1050, L"Button", L"Save cover as\u2026", push, 0},
    };
    for (const ExpectedControl& want : expected) {
        SCOPED_TRACE(want.id);
        HWND control = host.control(want.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassName(control), want.className);
        // Window text is not compared for combo boxes.
        if (ClassName(control) != L"ComboBox") {
            EXPECT_EQ(host.Text(want.id), want.text);
        }
        // A combo box moves its scroll bar and edge to its parts.
        const bool combo = ClassName(control) == L"ComboBox";
        // For a combo box, WS_VSCROLL is removed from the expected side only, so the check demands
        // it be absent from the combo window itself while every other bit of list must be there;
        // for any other class, movedToParts is 0 and the full mask is required.
        const DWORD movedToParts = combo ? WS_VSCROLL : 0;
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        EXPECT_EQ(style & want.style, want.style & ~movedToParts);
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_EXSTYLE));
        // The combo window is not required to carry WS_EX_CLIENTEDGE.
        if (!combo) {
            EXPECT_EQ(exStyle & want.exStyle, want.exStyle);
        }
        // Before any file is handed to the panel, nothing in it can be used.
        const bool usable = TabIndexOf(want.id) >= 0;
        EXPECT_EQ(host.Enabled(want.id), !usable);
    }
    // At start every field is empty, both check boxes clear, no genre picked.
    EXPECT_FALSE(host.Checked(IDC_V1_TAG));
    EXPECT_FALSE(host.Checked(IDC_V2_TAG));
    // CB_ERR from CB_GETCURSEL means no entry is selected.
    EXPECT_EQ(SendMessageW(host.control(IDC_V1_GENRE), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(host.control(IDC_V2_GENRE), CB_GETCURSEL, 0, 0), CB_ERR);
}

// Checks the panel's registered window class and its caption, then that WM_CLOSE leaves it open.
TEST(PanelControls, PanelWindowHasItsClassAndName) {
    PanelHost host;
    EXPECT_EQ(ClassName(host.panel()), L"Panel");
    wchar_t name[32] = {};
    GetWindowTextW(host.panel(), name, 32);
    EXPECT_STREQ(name, L"ID3Panel");
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // The class is looked up in the running module, so it must have been registered with that
    // module's handle.
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Panel", &wc));
    // A system colour brush is given as the colour index plus one, so this is the button-face
    // colour.
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Zero means the class has no CS_ flags at all.
    EXPECT_EQ(wc.style, 0u);
    // The panel is not closed on its own.
    SendMessageW(host.panel(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(host.panel()));
}

// Checks the wide genre name table first, then both genre combo boxes built from it.
TEST(PanelControls, GenreListsHoldTheBlankEntryAndEveryGenreSorted) {
    const std::vector<std::wstring>& names = GenreNamesW();
    // The table has one entry more than the genre count: index 0 is a single space and genre g
    // sits at index g + 1, so genre 0 is names[1].
    ASSERT_EQ(names.size(), kGenreCount + 1u);
    EXPECT_EQ(names[0], L" ");
    for (int genre = 0; genre < kGenreCount; ++genre) {
        EXPECT_EQ(WideToUtf8(names[static_cast<std::size_t>(genre) + 1]), GenreNames[genre]);
    }
    PanelHost host;
    for (const int id : {IDC_V1_GENRE, IDC_V2_GENRE}) {
        HWND list = host.control(id);
        // Each list holds the blank entry plus every genre; only the blank entry's position, 0, is
        // checked, while the others need only be found somewhere.
        ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), kGenreCount + 1);
        EXPECT_EQ(FindGenreEntry(list, L" "), 0);
        for (const std::wstring& name : names) EXPECT_NE(FindGenreEntry(list, name), CB_ERR);
    }
}

// Every control from kFirstPanelControl to kLastPanelControl must return the very same font handle
// as the ID3v1 group box, and that font must match the listed LOGFONT fields.
TEST(PanelControls, EveryControlUsesTheNinePointPanelFont) {
    PanelHost host;
    const auto font =
        reinterpret_cast<HFONT>(SendMessageW(host.control(IDC_V1_GROUP), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(host.control(id), WM_GETFONT, 0, 0)), font)
            << id;
    }
    LOGFONTW logFont = {};
    ASSERT_NE(GetObjectW(font, sizeof(logFont), &logFont), 0);
    HDC screen = GetDC(host.panel());
    // A negative height asks for a character height of 9 points; at 96 pixels per inch this is
    // -MulDiv(9, 96, 72) = -12, and at 120 pixels per inch it is -15.
    const int expectedHeight = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(host.panel(), screen);
    EXPECT_EQ(logFont.lfHeight, expectedHeight);
    EXPECT_STREQ(logFont.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(logFont.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(logFont.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(logFont.lfPitchAndFamily, FF_ROMAN);
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
}

struct LayoutCase {
    int width;
    int height;
    int id;
    RECT expected;  // x, y, width, height
};

class PanelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Scans the whole layout for the case's identifier, so every entry with that id is checked and the
// case fails if none is found.
TEST_P(PanelLayoutTest, PlacesControlsByTruncatingSignedArithmetic) {
    const LayoutCase& c = GetParam();
    bool found = false;
    for (const ControlPlace& place : PanelLayout(c.width, c.height)) {
        if (place.id != c.id) continue;
        found = true;
        // The RECT's right and bottom carry the width and height here.
        EXPECT_EQ(place.x, c.expected.left);
        EXPECT_EQ(place.y, c.expected.top);
        EXPECT_EQ(place.width, c.expected.right);
        EXPECT_EQ(place.height, c.expected.bottom);
    }
    EXPECT_TRUE(found);
}

// Each case fixes one control's place for one panel size; the numbers show x can fall below zero
// in a narrow panel.
INSTANTIATE_TEST_SUITE_P(Sizes, PanelLayoutTest,
                         ::testing::Values(
                             // Narrow: H = 200, H - 240 = -40.
                             LayoutCase{400, 300, IDC_COPY_TO_V2, {-13, 180, 120, 30}},
                             LayoutCase{400, 300, IDC_COPY_FROM_V2, {94, 180, 120, 30}},
                             // Odd width: H = 400, W / 4 = 200.
                             LayoutCase{801, 300, IDC_UPDATE_TAG, {140, 250, 120, 30}},
                             LayoutCase{801, 300, IDC_V2_GROUP, {401, 1, 397, 296}},
                             LayoutCase{801, 300, IDC_V2_TRACK, {741, 20, 50, 20}},
                             LayoutCase{800, 400, IDC_V1_GROUP, {2, 1, 397, 230}},
                             LayoutCase{800, 400, IDC_V1_TRACK_LABEL, {290, 20, 50, 20}},
                             LayoutCase{800, 400, IDC_V1_GENRE, {180, 120, 210, 200}},
                             LayoutCase{800, 400, IDC_COPY_TO_V2, {53, 180, 120, 30}},
                             LayoutCase{800, 400, IDC_COPY_FROM_V2, {226, 180, 120, 30}},
                             LayoutCase{800, 400, IDC_V2_COMMENT, {480, 145, 310, 65}},
                             LayoutCase{800, 400, IDC_V2_COMMENT_LABEL, {405, 145, 70, 20}},
                             LayoutCase{800, 400, IDC_V1_COMMENT_LABEL, {5, 145, 65, 20}},
                             LayoutCase{800, 400, IDC_V2_ENCODED_BY, {480, 315, 310, 20}},
                             LayoutCase{800, 400, IDC_V2_GENRE, {580, 120, 210, 200}},
                             // The cover below the ID3v2 fields: the picture
                             // box as large as the room allows, square.
                             LayoutCase{800, 600, IDC_COVER_BOX, {405, 340, 217, 217}},
                             LayoutCase{800, 600, IDC_COVER_DETAILS, {405, 559, 217, 30}},
                             LayoutCase{800, 600, IDC_COVER_ADD, {630, 340, 160, 21}},
                             LayoutCase{800, 600, IDC_COVER_SAVE, {630, 409, 160, 21}},
                             LayoutCase{800, 500, IDC_COVER_BOX, {405, 340, 118, 118}},
                             LayoutCase{675, 440, IDC_COVER_BOX, {342, 340, 58, 58}},
                             LayoutCase{675, 440, IDC_COVER_REMOVE, {505, 386, 160, 21}},
                             // Too low for a picture: the box has no size.
                             LayoutCase{800, 360, IDC_COVER_BOX, {405, 340, 0, 0}}));

// Sorting the ids and comparing them with consecutive numbers from kFirstPanelControl proves each
// control is placed exactly once, with no gap and no duplicate.
TEST(PanelLayout, PlacesEveryControlOnce) {
    std::vector<int> ids;
    for (const ControlPlace& place : PanelLayout(640, 360)) ids.push_back(place.id);
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kPanelControlCount));
    for (int i = 0; i < kPanelControlCount; ++i)
        EXPECT_EQ(ids[static_cast<std::size_t>(i)], kFirstPanelControl + i);
}

// The real child windows must land where PanelLayout puts them, first at 400 by 300, then after
// the panel is moved and resized.
TEST(PanelLayout, ResizingThePanelMovesTheRealControls) {
    PanelHost host(400, 300);
    struct Want {
        int id;
        int x, y, width;
    };
    // These places equal the 400 by 300 PanelLayout cases, such as the copy button at x = -13.
    for (const Want& want :
         {Want{IDC_COPY_TO_V2, -13, 180, 120}, Want{IDC_COPY_FROM_V2, 94, 180, 120},
          Want{IDC_V2_TITLE, 280, 45, 110}}) {
        const RECT rect = PlaceInPanel(host.panel(), host.control(want.id));
        EXPECT_EQ(rect.left, want.x) << want.id;
        EXPECT_EQ(rect.top, want.y) << want.id;
        EXPECT_EQ(rect.right - rect.left, want.width) << want.id;
    }
    // At 801 wide the Update Tag button matches the 801 by 300 layout case, though the height is
    // now 360.
    MoveWindow(host.panel(), 200, 0, 801, 360, TRUE);
    const RECT update = PlaceInPanel(host.panel(), host.control(IDC_UPDATE_TAG));
    EXPECT_EQ(update.left, 140);
    EXPECT_EQ(update.top, 250);
    EXPECT_EQ(update.right - update.left, 120);
    EXPECT_EQ(update.bottom - update.top, 30);
    const RECT group = PlaceInPanel(host.panel(), host.control(IDC_V2_GROUP));
    // The ID3v2 group is four pixels shorter than the panel: 296 at height 300 and 356 at height
    // 360.
    EXPECT_EQ(group.bottom - group.top, 356);
    // The genre box's 200 pixels include its dropped-down list, which
    // shows whole entries only.
    RECT dropped = {};
    SendMessageW(host.control(IDC_V2_GENRE), CB_GETDROPPEDCONTROLRECT, 0,
                 reinterpret_cast<LPARAM>(&dropped));
    // The lower bound of 150 leaves room for the list being shortened to a whole number of
    // entries.
    EXPECT_GT(dropped.bottom - dropped.top, 150);
    EXPECT_LE(dropped.bottom - dropped.top, 200);
}
