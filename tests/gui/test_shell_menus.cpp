// Shell context menus: submenus that their handlers fill when they open,
// and the menus of the tree and the list opened from the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/shell_context_menu.h"
#include "browse_helpers.h"
#include "gui_harness.h"
#include "menu_probe.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gui_test::MainWindow;
using gui_test::MenuProbe;
using gui_test::ShownMenu;

// A context-menu handler like "Send to": its submenu is empty until it
// opens, and the handler fills it on WM_INITMENUPOPUP. It offers the
// second or the third form of the interface.
class FakeContextMenu : public IContextMenu3 {
public:
    // form is 2 or 3 and decides whether IContextMenu3 is given out.
    explicit FakeContextMenu(int form) : form_(form) {}
    virtual ~FakeContextMenu() = default;

    // Hands out the same pointer for each interface asked for, since IContextMenu3 derives from
    // IContextMenu2 and IContextMenu; IContextMenu3 itself only for form 3.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IContextMenu || iid == IID_IContextMenu2 ||
            (iid == IID_IContextMenu3 && form_ == 3)) {
            *object = static_cast<IContextMenu3*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the object lives on the test's stack and never deletes itself.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Adds an empty "Send to" popup and "Open" with id first. The success code 2 tells the caller
    // ids first and first + 1 are used.
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT index, UINT first, UINT,
                                               UINT) override {
        first_ = first;
        submenu_ = CreatePopupMenu();
        InsertMenuW(menu, index, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu_),
                    L"Send &to");
        InsertMenuW(menu, index + 1, MF_BYPOSITION | MF_STRING, first, L"&Open");
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2);
    }
    // Records only numeric verbs, each an offset from first; string verbs are ignored.
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* invoke) override {
        if (IS_INTRESOURCE(invoke->lpVerb)) {
            invoked_.push_back(static_cast<int>(reinterpret_cast<UINT_PTR>(invoke->lpVerb)));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT) override {
        return E_NOTIMPL;
    }
    // Forwards to HandleMenuMsg2, so each form records the messages it is sent.
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override {
        return HandleMenuMsg2(message, wParam, lParam, nullptr);
    }
    // Every message is recorded; the first WM_INITMENUPOPUP for the empty submenu adds "Mail
    // recipient" with id first_ + 1. The count check stops a second opening from adding it twice.
    HRESULT STDMETHODCALLTYPE HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM,
                                             LRESULT* result) override {
        messages_.push_back(message);
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == submenu_ &&
            GetMenuItemCount(submenu_) == 0) {
            AppendMenuW(submenu_, MF_STRING, first_ + 1, L"Mail recipient");
        }
        if (result) *result = 0;
        return S_OK;
    }

    const std::vector<UINT>& messages() const { return messages_; }
    const std::vector<int>& invoked() const { return invoked_; }

private:
    int form_;
    UINT first_ = 0;
    HMENU submenu_ = nullptr;  // destroyed with the menu it is in
    std::vector<UINT> messages_;
    std::vector<int> invoked_;
};

// The parameter is the interface form given to FakeContextMenu.
class ShellMenuForm : public ::testing::TestWithParam<int> {};

// The menu opens, the keyboard goes down to the submenu and opens it: the
// handler must be asked to fill it, through the owner window.
TEST_P(ShellMenuForm, FillsASubmenuWhenItOpensAndRunsItsCommand) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    FakeContextMenu handler(GetParam());
    int keysSent = 0;
    // Called with the menus open: the first showing gets Down and Right once, as keysSent records,
    // and the submenu gets Enter.
    MenuProbe probe([&](const std::vector<ShownMenu>& open) {
        if (open.size() == 1 && keysSent == 0) {
            // Down to "Send to", then into it.
            keysSent = 1;
            PostMessageW(open[0].window, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(open[0].window, WM_KEYDOWN, VK_RIGHT, 0);
            return false;
        }
        if (open.size() == 2) {
            PostMessageW(open[1].window, WM_KEYDOWN, VK_RETURN, 0);
            return false;
        }
        return false;
    });
    RECT client = {};
    GetClientRect(window.get(), &client);
    POINT point = {100, 100};
    // The point is turned into screen coordinates before being passed.
    ClientToScreen(window.get(), &point);
    TrackShellMenu(&handler, point, window.get());

    ASSERT_GE(probe.menus().size(), 2u) << "the submenu did not open";
    EXPECT_EQ(probe.menus()[0].items, (std::vector<std::wstring>{L"Send &to", L"&Open"}));
    EXPECT_EQ(probe.menus()[1].items, (std::vector<std::wstring>{L"Mail recipient"}));
    // The handler saw WM_INITMENUPOPUP, which reaches it only through the owner window passing it
    // on.
    EXPECT_NE(std::count(handler.messages().begin(), handler.messages().end(),
                         static_cast<UINT>(WM_INITMENUPOPUP)),
              0);
    // "Mail recipient" is the handler's second command.
    EXPECT_EQ(handler.invoked(), (std::vector<int>{1}));
}

// Runs the test once for each form of the interface.
INSTANTIATE_TEST_SUITE_P(Forms, ShellMenuForm, ::testing::Values(2, 3));

// After the menu is dismissed no command runs, and menu messages later sent to the window are no
// longer passed to the handler.
TEST(ShellMenu, DismissingRunsNothingAndMessagesGoToNoHandlerAfterwards) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    FakeContextMenu handler(3);
    {
        // A probe with no callback: the menu closes without a command, as the empty invoked()
        // shows.
        const MenuProbe probe;
        POINT point = {50, 50};
        ClientToScreen(window.get(), &point);
        TrackShellMenu(&handler, point, window.get());
        EXPECT_EQ(probe.showings(), 1);
    }
    EXPECT_TRUE(handler.invoked().empty());
    const std::size_t seen = handler.messages().size();
    SendMessageW(window.get(), WM_INITMENUPOPUP, 0, 0);
    EXPECT_EQ(handler.messages().size(), seen);
}

// A folder of three files shown in the list of a window with the focus.
class PaneMenus : public ::testing::Test {
protected:
    // Three small files in one folder, shown in the list; any failed ASSERT here stops the test
    // before its body.
    void SetUp() override {
        for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin"}) {
            gui_test::WriteBytes(folder_.path() / name, 10);
        }
        ASSERT_TRUE(window_.get());
        folderItem_ = gui_test::InsertFolderAtTop(window_.tree(), folder_.path().wstring());
        ASSERT_TRUE(folderItem_);
        ASSERT_TRUE(gui_test::SelectFolder(window_.tree(), folderItem_));
        ASSERT_EQ(SendMessageW(window_.list(), LVM_GETITEMCOUNT, 0, 0), 3);
    }

    // Selects and focuses one row, leaving the others as they are.
    void SelectRow(int row) {
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(window_.list(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    }

    // LVIR_BOUNDS in left asks for the whole row; the two corners are then mapped to screen
    // coordinates.
    RECT ScreenRectOfRow(int row) const {
        RECT rect = {};
        rect.left = LVIR_BOUNDS;
        SendMessageW(window_.list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        MapWindowPoints(window_.list(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The menu's top-left corner within the rectangle, give or take the
    // pixel that a menu's border may move it.
    static bool OpensAt(const ShownMenu& menu, RECT where) {
        // Two pixels on each side allow for the menu's border.
        InflateRect(&where, 2, 2);
        return PtInRect(&where, POINT{menu.rect.left, menu.rect.top}) != FALSE;
    }

    testing_files::TempDir folder_;
    MainWindow window_{900, 600, gui_test::Focus::kTaken};
    HTREEITEM folderItem_ = nullptr;
};

struct MenuKey {
    const char* name;
    std::vector<WORD> keys;
};

// Lets gtest print a parameter by its name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const MenuKey& key) {
    return out << key.name;
}

class KeyboardMenu : public PaneMenus, public ::testing::WithParamInterface<MenuKey> {};

TEST_P(KeyboardMenu, OpensTheSelectedRowsMenuAtTheRow) {
    SetForegroundWindow(window_.get());
    SetFocus(window_.list());
    SelectRow(1);
    const MenuProbe probe;
    gui_test::PressKeys(GetParam().keys);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return probe.showings() > 0; }));
    EXPECT_EQ(probe.showings(), 1);
    EXPECT_GT(probe.menus()[0].items.size(), 0u);
    // The menu opens at row 1 rather than at the pointer.
    EXPECT_TRUE(OpensAt(probe.menus()[0], ScreenRectOfRow(1)));
    // Closing the menu runs nothing.
    EXPECT_TRUE(fs::exists(folder_.path() / L"b.bin"));
}

TEST_P(KeyboardMenu, OpensTheSelectedFoldersMenuAtTheFolder) {
    SetForegroundWindow(window_.get());
    SetFocus(window_.tree());
    const MenuProbe probe;
    gui_test::PressKeys(GetParam().keys);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return probe.showings() > 0; }));
    EXPECT_EQ(probe.showings(), 1);
    RECT item = {};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT; TRUE asks for the
    // rectangle of the text only.
    std::memcpy(&item, &folderItem_, sizeof(folderItem_));
    ASSERT_TRUE(SendMessageW(window_.tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&item)));
    MapWindowPoints(window_.tree(), nullptr, reinterpret_cast<POINT*>(&item), 2);
    // Below the folder's name.
    EXPECT_NEAR(probe.menus()[0].rect.top, item.bottom, 2);
    EXPECT_NEAR(probe.menus()[0].rect.left, item.left, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMenu,
                         ::testing::Values(MenuKey{"Shift+F10", {VK_SHIFT, VK_F10}},
                                           MenuKey{"the context-menu key", {VK_APPS}}));

TEST_F(PaneMenus, NoSelectedRowOpensNoMenu) {
    SetFocus(window_.list());
    // state is zero, so both bits are cleared, and index -1 applies that to every row.
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window_.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    const MenuProbe probe;
    // An lParam of -1 is what WM_CONTEXTMENU carries when the keyboard opened it.
    SendMessageW(window_.list(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.list()), -1);
    gui_test::PumpPending();
    EXPECT_EQ(probe.showings(), 0);
}

// The mouse: the list passes its right click on as WM_CONTEXTMENU with the
// pointer's place; one menu opens there, none below the last row.
TEST_F(PaneMenus, ARightClickOpensOneMenuAtThePointer) {
    const RECT row = ScreenRectOfRow(2);
    // 15 pixels into row 2, halfway down it.
    const POINT pointer = {row.left + 15, (row.top + row.bottom) / 2};
    {
        const MenuProbe probe;
        SendMessageW(window_.list(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.list()),
                     MAKELPARAM(pointer.x, pointer.y));
        EXPECT_EQ(probe.showings(), 1);
        ASSERT_FALSE(probe.menus().empty());
        EXPECT_NEAR(probe.menus()[0].rect.left, pointer.x, 2);
        EXPECT_NEAR(probe.menus()[0].rect.top, pointer.y, 2);
    }
    RECT client = {};
    GetClientRect(window_.list(), &client);
    // Five pixels above the bottom of the list, below the last of its three rows.
    POINT below = {10, client.bottom - 5};
    ClientToScreen(window_.list(), &below);
    const MenuProbe probe;
    SendMessageW(window_.list(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.list()),
                 MAKELPARAM(below.x, below.y));
    gui_test::PumpPending();
    EXPECT_EQ(probe.showings(), 0);
}

}  // namespace
