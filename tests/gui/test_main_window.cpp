// The main window: its classes, panes, resources and menu, the Tab cycle,
// and the ways the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/pane_proc.h"
#include "gui_harness.h"
#include "quendra_version.h"
#include "panel/panel_ids.h"
#include "shell/app_messages.h"
#include "test_files.h"
#include "test_panel_support.h"

namespace {

namespace fs = std::filesystem;
using gui_test::MainWindow;

// PrepareProgram gives null when it succeeds; a non-null result is a message, as
// RegisterAppClasses returns below.
TEST(AppClasses, AreRegisteredWithTheMainClassIconCursorBrushAndMenu) {
    ASSERT_EQ(gui_test::PrepareProgram(), nullptr);
    const HINSTANCE instance = gui_test::ProgramInstance();

    WNDCLASSEXW main = {};
    main.cbSize = sizeof(main);
    ASSERT_TRUE(GetClassInfoExW(instance, L"Quendra", &main));
    EXPECT_EQ(main.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(main.lpfnWndProc, &MainWndProc);
    EXPECT_NE(main.hIcon, nullptr);
    EXPECT_EQ(main.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    // The brush is the system colour index plus one, which is how window classes ask for a system
    // colour brush.
    EXPECT_EQ(main.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_NE(main.lpszMenuName, nullptr);
    EXPECT_STREQ(main.lpszMenuName, L"ID3MENU");
    EXPECT_EQ(main.cbClsExtra, 0);
    EXPECT_EQ(main.cbWndExtra, 0);

    // The other three classes only have to exist; their attributes are not checked.
    for (const wchar_t* name : {L"Splitter", L"Panel", L"HorzSplitter"}) {
        WNDCLASSEXW other = {};
        other.cbSize = sizeof(other);
        EXPECT_TRUE(GetClassInfoExW(instance, name, &other)) << name;
    }
}

TEST(AppClasses, ASecondRegistrationFailsWithTheMainClassMessage) {
    ASSERT_EQ(gui_test::PrepareProgram(), nullptr);
    // The classes are already registered by PrepareProgram, so this second registration fails and
    // returns the main class's message.
    const wchar_t* failure = RegisterAppClasses(gui_test::ProgramInstance());
    ASSERT_NE(failure, nullptr);
    EXPECT_STREQ(failure, L"This program can't run on windows 9x system!");
}

TEST(MainWindow, CreatesItsSixPanesInOrderAndSubclassesTheFirstThree) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ASSERT_TRUE(window.get());
    EXPECT_EQ(gui_test::WindowText(window.get()), L"Quendra");
    // WS_OVERLAPPEDWINDOW combines several bits, so every one of them is masked in and compared.
    EXPECT_EQ(GetWindowLongPtrW(window.get(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    const struct {
        const wchar_t* className;
        const wchar_t* text;
        int id;
        // Bits each pane must have at least; more may be set.
        LONG_PTR style;
    } panes[] = {
        {L"SysTreeView32", L"tree view", kTreePane, WS_CHILD | WS_VISIBLE},
        {L"SysListView32", L"List View", kListPane, WS_CHILD | WS_VISIBLE},
        {L"Splitter", L"MySplitter", kVertSplitterPane, WS_CHILD | WS_VISIBLE},
        {L"msctls_statusbar32", L"", kStatusBarPane, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP},
        {L"HorzSplitter", L"Horizontal Splitter", kHorzSplitterPane, WS_CHILD | WS_VISIBLE},
        {L"Panel", L"ID3Panel", kPanelPane, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    };
    // Child windows stand in the order of their creation.
    HWND pane = GetWindow(window.get(), GW_CHILD);
    for (const auto& expected : panes) {
        SCOPED_TRACE(expected.className);
        ASSERT_TRUE(pane);
        EXPECT_EQ(gui_test::ClassNameOf(pane), expected.className);
        EXPECT_EQ(gui_test::WindowText(pane), expected.text);
        EXPECT_EQ(GetDlgCtrlID(pane), expected.id);
        EXPECT_EQ(GetWindowLongPtrW(pane, GWL_STYLE) & expected.style, expected.style);
        // A pane whose id is no greater than kPanelPane must run PaneProc and keep its previous
        // procedure in Shell().oldPaneProcs under its id. Every other pane must not run PaneProc.
        const bool subclassed = expected.id <= kPanelPane;
        EXPECT_EQ(GetWindowLongPtrW(pane, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&PaneProc),
                  subclassed);
        if (subclassed) {
            EXPECT_NE(Shell().oldPaneProcs[expected.id], nullptr);
        }
        pane = GetWindow(pane, GW_HWNDNEXT);
    }
    // No seventh child follows the six.
    EXPECT_EQ(pane, nullptr);
}

TEST(Resources, HoldOne48By48IconOf32BitsThreeMenusItemsAndTheColumnTexts) {
    const HINSTANCE instance = gui_test::ProgramInstance();
    const HRSRC group = FindResourceW(instance, L"ID3ICON", RT_GROUP_ICON);
    ASSERT_TRUE(group);
    // A group icon resource holds the icon directory, and LockResource gives its bytes.
    const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
    ASSERT_TRUE(directory);
    // Icon directory: reserved, type 1, count; then one 14-byte entry.
    EXPECT_EQ(directory[2] | directory[3] << 8, 1);
    EXPECT_EQ(directory[4] | directory[5] << 8, 1);
    const BYTE* entry = directory + 6;
    EXPECT_EQ(entry[0], 48);
    EXPECT_EQ(entry[1], 48);
    // In the 14-byte entry, bytes 0 and 1 are the width and height. Bytes 6 and 7 are the bit
    // count, after the colour count, a reserved byte and two bytes of planes.
    EXPECT_EQ(entry[6] | entry[7] << 8, 32);

    const HMENU menu = LoadMenuW(instance, L"ID3MENU");
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    // Reads an item's text, ampersand included, by position or by command according to `flag`; 64
    // characters are enough here.
    const auto text = [](HMENU owner, UINT item, UINT flag) {
        wchar_t buffer[64] = {};
        GetMenuStringW(owner, item, buffer, 64, flag);
        return std::wstring(buffer);
    };
    EXPECT_EQ(text(menu, 0, MF_BYPOSITION), L"&File");
    EXPECT_EQ(text(menu, 1, MF_BYPOSITION), L"&Help");
    const HMENU file = GetSubMenu(menu, 0);
    const HMENU help = GetSubMenu(menu, 1);
    ASSERT_EQ(GetMenuItemCount(file), 1);
    ASSERT_EQ(GetMenuItemCount(help), 2);
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_EXIT));
    EXPECT_EQ(GetMenuItemID(help, 0), static_cast<UINT>(IDM_HELP));
    EXPECT_EQ(GetMenuItemID(help, 1), static_cast<UINT>(IDM_ABOUT));
    // With MF_BYCOMMAND each item is found by its id rather than by its place.
    EXPECT_EQ(text(file, IDM_EXIT, MF_BYCOMMAND), L"&Exit");
    EXPECT_EQ(text(help, IDM_HELP, MF_BYCOMMAND), L"&Help");
    EXPECT_EQ(text(help, IDM_ABOUT, MF_BYCOMMAND), L"&About");
    DestroyMenu(menu);

    const wchar_t* headers[] = {L"Name", L"Size", L"Type", L"Last Access Time"};
    // String ids 1001 to 1004 hold the four list column headers, in order.
    for (UINT id = 1001; id <= 1004; ++id) {
        wchar_t buffer[32] = {};
        LoadStringW(instance, id, buffer, 32);
        EXPECT_STREQ(buffer, headers[id - 1001]);
    }

    const HRSRC manifest = FindResourceW(instance, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_TRUE(manifest);
    const std::string xml(static_cast<const char*>(LockResource(LoadResource(instance, manifest))),
                          SizeofResource(instance, manifest));
    // The manifest must ask for version 6 of the common controls.
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(xml.find("version=\"6.0.0.0\""), std::string::npos);
}

TEST(MainWindow, CarriesTheMenuBar) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HMENU menu = GetMenu(window.get());
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    // The menu named by the class is attached to the window, and the first File item is Exit.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), static_cast<UINT>(IDM_EXIT));
}

TEST(MainWindow, HelpAndAboutShowTheirMessageBoxes) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const gui_test::MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.installed());

    // Both commands return 0 once their box is done. The catcher records the boxes instead of
    // showing them.
    EXPECT_EQ(SendMessageW(window.get(), WM_COMMAND, IDM_HELP, 0), 0);
    EXPECT_EQ(SendMessageW(window.get(), WM_COMMAND, IDM_ABOUT, 0), 0);
    // Any other command is answered and does nothing.
    EXPECT_EQ(SendMessageW(window.get(), WM_COMMAND, 2004, 0), 0);

    // Exactly two boxes, so the unknown command 2004 opened none.
    ASSERT_EQ(catcher.boxes().size(), 2u);
    const auto& help = catcher.boxes()[0];
    EXPECT_EQ(help.owner, window.get());
    EXPECT_EQ(help.caption, L"Help");
    EXPECT_EQ(help.text, L"The help file is making...");

    const auto& about = catcher.boxes()[1];
    EXPECT_EQ(about.owner, window.get());
    EXPECT_EQ(about.caption, L"About");
    // The About text ends with two rows of 30 asterisks and four blank lines between them.
    const std::wstring stars(30, L'*');
    EXPECT_EQ(about.text,
              L"Quendra\t\t" QUENDRA_VERSION_W L"\n"
              L"Copyright (c) 2026 the Quendra developers.\n"
              L"Free software under the MIT License: see LICENSE.txt.\n"
              L"How to use it: README.txt, beside quendra.exe.\n"
              L"\n\n" +
                  stars + L"\n\n\n\n\n" + stars);
}

bool FocusIsIn(HWND pane) {
    const HWND focus = GetFocus();
    // The panel holds its own controls, so the focus may sit on one of them rather than on the
    // panel window itself.
    return focus == pane || IsChild(pane, focus);
}

TEST(MainWindow, GivesTheFocusToTheTreeFirst) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    // No pane has had the focus yet, so WM_SETFOCUS on the main window hands it to the tree.
    SendMessageW(window.get(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), window.tree());
}

TEST(MainWindow, TabMovesFromTreeToListToPanel) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    SetFocus(window.tree());
    ASSERT_EQ(GetFocus(), window.tree());
    // Shell().lastFocusedPane follows each pane as it gets the focus.
    EXPECT_EQ(Shell().lastFocusedPane, kTreePane);

    // A real key press: the loop turns it into the Tab character.
    const LPARAM tabKey = 1 | (0x0F << 16);
    // Posted rather than sent, so the key passes through the queue that PumpUntil pumps and is
    // translated into WM_CHAR there. The direct WM_CHAR below skips that step.
    PostMessageW(window.tree(), WM_KEYDOWN, VK_TAB, tabKey);
    EXPECT_TRUE(gui_test::PumpUntil([&] { return GetFocus() == window.list(); }));
    EXPECT_EQ(Shell().lastFocusedPane, kListPane);

    SendMessageW(window.list(), WM_CHAR, VK_TAB, tabKey);
    EXPECT_TRUE(FocusIsIn(window.panel()));
    EXPECT_EQ(Shell().lastFocusedPane, kPanelPane);

    // The main window hands the focus back to the pane that had it last.
    SetFocus(window.get());
    // Focusing the main window again sends the focus back to the panel, not to the tree.
    EXPECT_TRUE(FocusIsIn(window.panel()));
}

TEST(MainWindow, ExitAsksToQuitWithCode0) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    EXPECT_EQ(SendMessageW(window.get(), WM_COMMAND, IDM_EXIT, 0), 0);
    MSG quit = {};
    // PM_REMOVE takes the WM_QUIT off the queue, so it cannot end a later message loop on this
    // thread; its wParam holds the exit code.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
    // Exit only asks to quit; the window itself stays.
    EXPECT_TRUE(IsWindow(window.get()));
}

TEST(MessageLoop, EndsWithCode0OnExit) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    PostMessageW(window.get(), WM_COMMAND, IDM_EXIT, 0);
    // RunMessageLoop returns the code carried by WM_QUIT.
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_TRUE(IsWindow(window.get()));
}

TEST(MessageLoop, EndsWithCode0WhenTheWindowIsClosed) {
    for (const auto& [message, wParam] :
         {std::pair<UINT, WPARAM>{WM_CLOSE, 0}, std::pair<UINT, WPARAM>{WM_SYSCOMMAND, SC_CLOSE}}) {
        SCOPED_TRACE(message);
        const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
        PostMessageW(window.get(), message, wParam, 0);
        EXPECT_EQ(RunMessageLoop(), 0);
        EXPECT_FALSE(IsWindow(window.get()));
    }
}

// quendra.exe itself, run as a child process: its exit code. The program
// keeps its layout under HKEY_CURRENT_USER\Software\Quendra; the key is
// removed before and after, so that each run starts as a first one and no
// other test finds it.
class ProgramProcess : public ::testing::Test {
protected:
    // Deleted in both SetUp and TearDown, since each run of the program writes its layout under
    // this key.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quendra"); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quendra"); }

    static fs::path ProgramPath() {
        std::wstring module(MAX_PATH, L'\0');
        for (;;) {
            // GetModuleFileNameW returns the buffer size when it had to cut the path, so the
            // buffer doubles until the length comes back smaller.
            const DWORD length =
                GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
            if (length < module.size()) {
                module.resize(length);
                break;
            }
            module.resize(module.size() * 2);
        }
        // build/win/tests/gui/gui_tests.exe beside build/win/quendra.exe
        return fs::path(module).parent_path().parent_path().parent_path() / L"quendra.exe";
    }

    struct FindData {
        DWORD processId;
        HWND window;
    };

    static BOOL CALLBACK FindMainWindow(HWND window, LPARAM data) {
        auto* find = reinterpret_cast<FindData*>(data);
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == find->processId && gui_test::ClassNameOf(window) == L"Quendra") {
            find->window = window;
            // FALSE stops EnumWindows once this process's main window is found; TRUE moves on to
            // the next top-level window.
            return FALSE;
        }
        return TRUE;
    }

    // Starts the program with `arguments`, lets `whileUp` look at its
    // window, sends the window `message`, and expects the exit code 0.
    static void RunAndEndWith(UINT message, WPARAM wParam, const std::wstring& arguments = L"",
                              const std::function<void(HWND, HANDLE)>& whileUp = nullptr) {
        const fs::path program = ProgramPath();
        // Without a built program beside the tests, the test is skipped rather than failed.
        if (!fs::exists(program)) GTEST_SKIP() << "no quendra.exe beside the tests";
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        if (!arguments.empty()) commandLine += L" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, so it gets a mutable buffer; the line
        // starts with the quoted program path.
        ASSERT_TRUE(CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr,
                                   FALSE, 0, nullptr, nullptr, &startup, &process));
        // Only the process handle is needed, for the waits and the exit code.
        CloseHandle(process.hThread);

        // Waits up to 30 seconds for the program to go idle, then looks for its window up to 300
        // times, 100 ms apart. Waiting on the process handle returns early if the program ends.
        WaitForInputIdle(process.hProcess, 30000);
        FindData find = {process.dwProcessId, nullptr};
        for (int attempt = 0; attempt < 300 && !find.window; ++attempt) {
            EnumWindows(&ProgramProcess::FindMainWindow, reinterpret_cast<LPARAM>(&find));
            if (!find.window) WaitForSingleObject(process.hProcess, 100);
        }
        EXPECT_TRUE(find.window);
        // whileUp runs before the ending message is posted, while the window still answers.
        if (find.window && whileUp) whileUp(find.window, process.hProcess);
        if (find.window) PostMessageW(find.window, message, wParam, 0);

        const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
        // A program still running after 60 seconds is ended with code 99, which fails the
        // exit-code check. exitCode starts at 99, so a failed query fails that check too.
        if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
        DWORD exitCode = 99;
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);
        EXPECT_EQ(waited, WAIT_OBJECT_0);
        EXPECT_EQ(exitCode, 0u);
    }
};

// Either way of ending keeps the layout for the next run.
void ExpectLayoutKept() {
    for (const wchar_t* name : {L"Window", L"Maximized", L"ColumnWidths", L"ColumnOrder"}) {
        // Null type and buffers ask only whether the value exists, whatever its type.
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Quendra", name, RRF_RT_ANY, nullptr,
                               nullptr, nullptr),
                  ERROR_SUCCESS)
            << name;
    }
}

TEST_F(ProgramProcess, ExitsWithCode0AfterTheExitCommand) {
    RunAndEndWith(WM_COMMAND, IDM_EXIT);
    ExpectLayoutKept();
}

TEST_F(ProgramProcess, ExitsWithCode0WhenItsWindowIsClosed) {
    RunAndEndWith(WM_CLOSE, 0);
    ExpectLayoutKept();
}

// The text of a window of the program, asked across the processes.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    // The system carries WM_GETTEXT's buffer across the processes. SMTO_ABORTIFHUNG and the
    // 5-second limit keep a hung program from blocking the tests.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &copied)) {
        // This text never equals a title, so a waiting loop goes on trying.
        return L"<no answer>";
    }
    return text;
}

// As Explorer starts it for "Edit tags with": a file's path, with spaces,
// in quotes. Its folder is listed and its tags are in the panel.
TEST_F(ProgramProcess, ShowsTheTagsOfAFileGivenOnTheCommandLine) {
    const testing_files::TempDir folder;
    panel_testing::V1Fields fields;
    fields.title = "Given on the command line";
    folder.Write("my song.mp3", panel_testing::AudioBytes() + panel_testing::Id3v1Block(fields));
    // other.mp3 has no tag; it is there so that the list must count two files.
    folder.Write("other.mp3", panel_testing::AudioBytes());
    const std::wstring path = (folder.path() / L"my song.mp3").wstring();
    RunAndEndWith(WM_CLOSE, 0, L"\"" + path + L"\"", [](HWND main, HANDLE program) {
        // The panes are found by their ids, which are the program's own kListPane and kPanelPane.
        const HWND list = GetDlgItem(main, kListPane);
        const HWND title = GetDlgItem(GetDlgItem(main, kPanelPane), IDC_V1_TITLE);
        bool shown = false;
        for (int attempt = 0; attempt < 300 && !shown; ++attempt) {
            // The listed folder and the loaded tag must both show before the checks. 300 tries of
            // 20 ms wait about six seconds, plus the time the messages take.
            shown = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2 &&
                    TextOf(title) == L"Given on the command line";
            // Another process: wait on it, which ends early if it ends.
            if (!shown) WaitForSingleObject(program, 20);
        }
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(TextOf(title), L"Given on the command line");
    });
}

}  // namespace
