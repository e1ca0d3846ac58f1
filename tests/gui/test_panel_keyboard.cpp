// Tab, Shift+Tab and Esc inside the panel.
#include <vector>

#include "panel/panel_keyboard.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

int FocusedId() {
    return GetDlgCtrlID(GetFocus());
}

void TypeChar(wchar_t character) {
    SendMessageW(GetFocus(), WM_CHAR, character, 1);
    PumpPending();
}

// The identifiers Tab visits, starting from "ID3v1 Tag", until it is back.
std::vector<int> TabCycle(const PanelHost& host) {
    SetFocus(host.control(IDC_V1_TAG));
    std::vector<int> visited;
    for (int step = 0; step < 40; ++step) {
        TypeChar(L'\t');
        visited.push_back(FocusedId());
        if (visited.back() == IDC_V1_TAG) break;
    }
    return visited;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(PanelTest, TabVisitsTheEnabledControlsInTabOrder) {
    // Before any file is handed to the panel, nothing in it takes the focus.
    EXPECT_EQ(NextEnabledControl(host.panel(), IDC_V1_TAG), 0);

    // Everything enabled: "ID3v1 Tag" to the encoded-by field, the picture
    // box and the cover's commands that apply (no cover to remove or save),
    // "Update Tag", then round again.
    const std::vector<int> cover = {IDC_COVER_BOX, IDC_COVER_ADD, IDC_COVER_PASTE, IDC_UPDATE_TAG,
                                    IDC_V1_TAG};
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    EXPECT_EQ(TabCycle(host), Join(Range(IDC_V1_TRACK, IDC_V2_ENCODED_BY), cover));

    // Only an ID3v2 tag: the ID3v1 fields and "Copy to ID3v2" are skipped.
    ShowQuietly(Write("v2.mp3", SampleV2Tag() + AudioBytes()));
    EXPECT_EQ(TabCycle(host), Join(Range(IDC_COPY_FROM_V2, IDC_V2_ENCODED_BY), cover));

    // Only an ID3v1 tag.
    ShowQuietly(Write("v1.mp3", AudioBytes() + Id3v1Block(SampleV1())));
    EXPECT_EQ(TabCycle(host),
              Join(Range(IDC_V1_TRACK, IDC_COPY_TO_V2), {IDC_V2_TAG, IDC_UPDATE_TAG, IDC_V1_TAG}));

    // No tag at all: the check boxes and "Update Tag" remain.
    ShowQuietly(Write("none.mp3", AudioBytes()));
    EXPECT_EQ(TabCycle(host), (std::vector<int>{IDC_V2_TAG, IDC_UPDATE_TAG, IDC_V1_TAG}));
    EXPECT_EQ(NextEnabledControl(host.panel(), IDC_V1_TAG), IDC_V2_TAG);
    EXPECT_EQ(NextEnabledControl(host.panel(), IDC_UPDATE_TAG), IDC_V1_TAG);
}

// The identifiers Shift+Tab visits, from "ID3v1 Tag" back round to it.
std::vector<int> BackTabCycle(const PanelHost& host) {
    SetFocus(host.control(IDC_V1_TAG));
    std::vector<int> visited;
    const BYTE shift = 0x80;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE before = keys[VK_SHIFT];
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
    for (int step = 0; step < 40; ++step) {
        TypeChar(L'\t');
        visited.push_back(FocusedId());
        if (visited.back() == IDC_V1_TAG) break;
    }
    keys[VK_SHIFT] = before;
    SetKeyboardState(keys);
    return visited;
}

TEST_F(PanelTest, ShiftTabVisitsTheEnabledControlsBackwards) {
    // Everything enabled: "Update Tag", the cover's commands that apply and
    // its picture box, then the fields down to "ID3v1 Tag".
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    std::vector<int> backwards = {IDC_UPDATE_TAG, IDC_COVER_PASTE, IDC_COVER_ADD, IDC_COVER_BOX};
    for (int id = IDC_V2_ENCODED_BY; id >= IDC_V1_TRACK; --id) backwards.push_back(id);
    backwards.push_back(IDC_V1_TAG);
    EXPECT_EQ(BackTabCycle(host), backwards);

    // Only an ID3v1 tag: the ID3v2 fields and "Copy from ID3v2" are skipped.
    ShowQuietly(Write("v1.mp3", AudioBytes() + Id3v1Block(SampleV1())));
    std::vector<int> v1Only = {IDC_UPDATE_TAG, IDC_V2_TAG};
    for (int id = IDC_COPY_TO_V2; id >= IDC_V1_TRACK; --id) v1Only.push_back(id);
    v1Only.push_back(IDC_V1_TAG);
    EXPECT_EQ(BackTabCycle(host), v1Only);
    EXPECT_EQ(PreviousEnabledControl(host.panel(), IDC_V1_TAG), IDC_UPDATE_TAG);
    EXPECT_EQ(PreviousEnabledControl(host.panel(), IDC_V2_TAG), IDC_COPY_TO_V2);
}

TEST_F(PanelTest, TabInTheCommentMovesOnAndInsertsNothing) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    SetFocus(host.control(IDC_V2_COMMENT));
    TypeChar(L'\t');
    EXPECT_EQ(FocusedId(), IDC_V2_COMPOSER);
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), L"V2 comment");
}

TEST_F(PanelTest, EditEnteredByTabSelectsItsWholeText) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    SetFocus(host.control(IDC_V1_TRACK));
    TypeChar(L'\t');
    ASSERT_EQ(FocusedId(), IDC_V1_TITLE);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(host.control(IDC_V1_TITLE), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);  // "V1 Title"
}

TEST_F(PanelTest, EscGivesTheFocusToTheFolderTree) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    for (const int id : {IDC_V1_TITLE, IDC_V2_COMMENT, IDC_V2_GENRE, IDC_UPDATE_TAG, IDC_V1_TAG}) {
        SetFocus(host.control(id));
        ASSERT_EQ(FocusedId(), id);
        TypeChar(L'\x1B');
        EXPECT_EQ(GetFocus(), host.tree()) << id;
    }
}

TEST_F(PanelTest, PanelHandsItsFocusToTheControlFocusedLast) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    SetFocus(host.control(IDC_V2_URL));
    SetFocus(host.tree());
    SetFocus(host.panel());
    EXPECT_EQ(FocusedId(), IDC_V2_URL);

    // When that control has been disabled since, the next enabled one.
    ShowQuietly(Write("v1.mp3", AudioBytes() + Id3v1Block(SampleV1())));
    SetFocus(host.tree());
    SetFocus(host.panel());
    EXPECT_EQ(FocusedId(), IDC_UPDATE_TAG);
}

TEST_F(PanelTest, RealKeystrokesMoveTheFocus) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    SetForegroundWindow(host.window());
    SetFocus(host.control(IDC_V1_TITLE));
    ASSERT_EQ(FocusedId(), IDC_V1_TITLE);
    gui_test::PressKeys({VK_TAB});
    EXPECT_TRUE(PumpUntil([] { return FocusedId() == IDC_V1_ARTIST; }));
    // Shift+Tab goes back.
    gui_test::PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(PumpUntil([] { return FocusedId() == IDC_V1_TITLE; }));
    gui_test::PressKeys({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == host.tree(); }));
}
