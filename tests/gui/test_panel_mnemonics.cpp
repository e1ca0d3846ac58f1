// Access keys: Alt and a letter reach the panel's fields and buttons from
// anywhere in the main window, and leave the menu's own keys to the menu.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "layout_memory_helpers.h"
#include "menu_probe.h"
#include "model/mnemonics.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "test_files.h"
#include "test_panel_support.h"

namespace {

using gui_test::StartedWindow;
using namespace panel_testing;

// The main window showing one tagged file, with the focus in the tree.
class AccessKeys : public ::testing::Test {
protected:
    void SetUp() override {
        V1Fields fields;
        fields.title = "Keyed";
        // Both tags: both halves take the focus.
        const std::string v2 = Id3v2Tag(3, {Frame(3, "TIT2", Latin1Text("Keyed v2"))}, 64);
        file_ = folder_.Write("keyed.mp3", v2 + AudioBytes() + Id3v1Block(fields));
        window_ = std::make_unique<StartedWindow>(L"", std::vector<std::wstring>{Utf8ToWide(file_)});
        ASSERT_TRUE(window_->Settle());
        ASSERT_TRUE(gui_test::PumpUntil([] {
            return ControlText(Shell().panel, IDC_V1_TITLE) == L"Keyed";
        }));
        SetForegroundWindow(window_->get());
        SetFocus(Shell().tree);
    }

    static int FocusedId() {
        const HWND focus = GetFocus();
        return focus && GetParent(focus) == Shell().panel ? GetDlgCtrlID(focus) : 0;
    }

    testing_files::TempDir folder_;
    std::string file_;
    std::unique_ptr<StartedWindow> window_;
};

struct KeyStep {
    const char* what;
    std::vector<wchar_t> letters;  // pressed one after the other, each with Alt
    int focused;                   // the control that has the focus after the last
};

std::ostream& operator<<(std::ostream& out, const KeyStep& step) {
    return out << step.what;
}

class AccessKey : public AccessKeys, public ::testing::WithParamInterface<KeyStep> {};

TEST_P(AccessKey, GoesToTheFieldOfItsLabel) {
    for (const wchar_t letter : GetParam().letters) {
        gui_test::PressKeys({VK_MENU, static_cast<WORD>(letter)});
        gui_test::PumpPending();
    }
    EXPECT_TRUE(gui_test::PumpUntil([] { return FocusedId() != 0; }, 200));
    gui_test::PumpPending();
    EXPECT_EQ(FocusedId(), GetParam().focused);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AccessKey,
    ::testing::Values(KeyStep{"Alt+T: the first title", {L'T'}, IDC_V1_TITLE},
                      KeyStep{"Alt+T twice: the other half's title", {L'T', L'T'}, IDC_V2_TITLE},
                      KeyStep{"Alt+T three times: round again", {L'T', L'T', L'T'}, IDC_V1_TITLE},
                      KeyStep{"Alt+K: the track", {L'K'}, IDC_V1_TRACK},
                      KeyStep{"Alt+R: the artist", {L'R'}, IDC_V1_ARTIST},
                      KeyStep{"Alt+G: the genre list", {L'G'}, IDC_V1_GENRE},
                      KeyStep{"Alt+P: the composer", {L'P'}, IDC_V2_COMPOSER},
                      KeyStep{"Alt+I: the copyright", {L'I'}, IDC_V2_COPYRIGHT},
                      KeyStep{"Alt+L: the URL", {L'L'}, IDC_V2_URL},
                      KeyStep{"Alt+E: encoded by", {L'E'}, IDC_V2_ENCODED_BY}));

TEST_F(AccessKeys, ABoxIsFocusedAndSwitched) {
    ASSERT_TRUE(IsChecked(Shell().panel, IDC_V1_TAG));
    gui_test::PressKeys({VK_MENU, '1'});
    EXPECT_TRUE(gui_test::PumpUntil([] { return FocusedId() == IDC_V1_TAG; }, 200));
    EXPECT_FALSE(IsChecked(Shell().panel, IDC_V1_TAG));
    // The box's half follows it.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Shell().panel, IDC_V1_TITLE)));
}

TEST_F(AccessKeys, AltUPressesUpdateTag) {
    SetControlText(Shell().panel, IDC_V1_TITLE, L"Written by Alt+U");
    const gui_test::MessageBoxCatcher boxes;
    gui_test::PressKeys({VK_MENU, 'U'});
    ASSERT_TRUE(gui_test::PumpUntil([&] { return !boxes.boxes().empty(); }));
    EXPECT_EQ(boxes.boxes().front().text, L"Update ID3 tag successfully");
    EXPECT_NE(testing_files::TempDir::ReadFile(file_).find("Written by Alt+U"), std::string::npos);
}

// The menu's keys (its pop-ups' and their items') are no panel control's:
// Alt+F and Alt+H still open the menu.
TEST_F(AccessKeys, LeaveTheMenusKeysToTheMenu) {
    const HMENU menu = GetMenu(window_->get());
    ASSERT_TRUE(menu);
    std::set<wchar_t> menuKeys;
    for (const std::wstring& text : gui_test::MenuProbe::ItemsOf(menu)) menuKeys.insert(MnemonicOf(text));
    ASSERT_EQ(menuKeys, (std::set<wchar_t>{L'F', L'H'}));
    std::set<wchar_t> panelKeys;
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        const wchar_t key = MnemonicOf(ControlText(Shell().panel, id));
        if (key) panelKeys.insert(key);
        EXPECT_EQ(menuKeys.count(key), 0u) << id;
    }
    // Nor the letters of Ctrl+S and Ctrl+A, so that no one mistakes them.
    EXPECT_EQ(panelKeys.count(L'S'), 0u);
    EXPECT_EQ(panelKeys.count(L'A'), 0u);

    for (const WORD key : {WORD{'F'}, WORD{'H'}}) {
        SetFocus(Shell().tree);
        const gui_test::MenuProbe probe;
        gui_test::PressKeys({VK_MENU, key});
        EXPECT_TRUE(gui_test::PumpUntil([&] { return probe.showings() > 0; })) << key;
        gui_test::PumpPending();
    }
}

}  // namespace
