/*
 * Creates and runs the program's main window. OnCreate builds the panes, the folder and file
 * models, the shell-change watches and the tree opener, all kept in the shared state that Shell()
 * returns. MainWndProc first offers each message to an open shell context menu and, for caption
 * and frame messages, to the frame code. Notifications go to HandleMainNotify, and the private PM_
 * messages from workers and watches go to the models, whose outcomes go on to PassOnFolderChanges.
 * WM_NCDESTROY resets the shared state except the instance.
 */
#include "shell/main_window.h"

#include <commctrl.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_context_menu.h"
#include "panel/panel.h"
#include "panel/panel_ids.h"
#include "quendra_version.h"
#include "shell/app_messages.h"
#include "shell/dpi.h"
#include "shell/layout_memory.h"
#include "shell/list_selection.h"
#include "shell/live_folders.h"
#include "shell/main_dpi.h"
#include "shell/main_layout.h"
#include "shell/main_notify.h"
#include "shell/open_paths.h"
#include "shell/pane_menus.h"
#include "shell/pane_proc.h"
#include "shell/shell_state.h"
#include "shell/window_class.h"
#include "shell/window_frame.h"

namespace {

// RegisterMainWindowClass and CreateMainWindow both use this name, so the two must agree.
constexpr wchar_t kMainClassName[] = L"Quendra";
constexpr wchar_t kMainTitle[] = L"Quendra";

constexpr wchar_t kHelpCaption[] = L"Help";
constexpr wchar_t kHelpText[] = L"The help file is making...";
constexpr wchar_t kAboutCaption[] = L"About";
// The version comes from the build; the licence and the read-me ship
// beside the program in both packages.
constexpr wchar_t kAboutText[] =
    L"Quendra\t\t" QUENDRA_VERSION_W L"\n"
    L"Copyright (c) 2026 the Quendra developers.\n"
    L"Free software under the MIT License: see LICENSE.txt.\n"
    L"How to use it: README.txt, beside quendra.exe.\n"
    L"\n"
    L"\n"
    L"******************************\n"
    L"\n"
    L"\n"
    L"\n"
    L"\n"
    L"******************************";

constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_TRACKSELECT;
// The rows live in the file list's model, not in the control (LVS_OWNERDATA).
// Several rows can be selected: the panel edits the files together.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                             LVS_SHAREIMAGELISTS | LVS_OWNERDATA;
constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP;
constexpr DWORD kPanelStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kListExtendedStyle = LVS_EX_HEADERDRAGDROP | LVS_EX_ONECLICKACTIVATE;

// Each child starts with zero size at the origin, or with all four values CW_USEDEFAULT for the
// status bar, and WM_SIZE places it later. The id goes in as the HMENU, which for a child window
// is its control id; GetDlgItem relies on it.
HWND CreatePane(HWND main, HINSTANCE instance, const wchar_t* className, const wchar_t* name,
                DWORD style, int id, int position = 0) {
    return CreateWindowExW(0, className, name, style, position, position, position, position, main,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Panes 0 to 2 get the pane procedure, which chains to the one they had.
void SubclassPanes(HWND main) {
    ShellState& shell = Shell();
    // oldPaneProcs is indexed by the control id itself, so the ids from kTreePane to kPanelPane
    // must be usable as indices. Ids with no window are skipped and get no saved procedure.
    for (int id = kTreePane; id <= kPanelPane; ++id) {
        const HWND pane = GetDlgItem(main, id);
        if (!pane) continue;
        // The old procedure is saved before it is replaced, so PaneProc always has something to
        // chain to.
        shell.oldPaneProcs[id] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(pane, GWLP_WNDPROC));
        SetWindowLongPtrW(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaneProc));
    }
}

void OnCreate(HWND main, const CREATESTRUCTW& create) {
    ShellState& shell = Shell();
    const HINSTANCE instance = create.hInstance;
    // With no start, as from CreateMainWindow without one, no layout is kept and the list keeps
    // the columns SetupListColumns gives it.
    const auto* start = static_cast<const MainWindowStart*>(create.lpCreateParams);
    shell.mainWindow = main;
    // The next WM_SIZE lays the panes out by thirds instead of keeping their sizes.
    shell.firstLayout = true;
    shell.lastFocusedPane = kTreePane;
    // The DPI is read before any pane exists, so the column widths and fonts below are set for it
    // from the start.
    shell.dpi = WindowDpi(main);
    if (start) shell.settingsKey = start->settingsKey;

    shell.tree = CreatePane(main, instance, WC_TREEVIEWW, L"tree view", kTreeStyle, kTreePane);
    SetupTreeImages(shell.tree);
    InsertTreeRoot(shell.tree);
    // The tree model is created after the root item is inserted; it reports worker results to this
    // window as PM_FOLDERTREEWORK.
    shell.folders = std::make_unique<FolderTree>(shell.tree, main, main, PM_FOLDERTREEWORK);

    shell.list = CreatePane(main, instance, WC_LISTVIEWW, L"List View", kListStyle, kListPane);
    SendMessageW(shell.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kListExtendedStyle);
    SetupListImages(shell.list);
    SetupListColumns(shell.list, instance, shell.dpi);

    shell.vertSplitter =
        CreatePane(main, instance, L"Splitter", L"MySplitter", kSplitterStyle, kVertSplitterPane);
    shell.statusBar = CreatePane(main, instance, STATUSCLASSNAMEW, nullptr, kStatusBarStyle,
                                 kStatusBarPane, CW_USEDEFAULT);
    shell.horzSplitter = CreatePane(main, instance, L"HorzSplitter", L"Horizontal Splitter",
                                    kSplitterStyle, kHorzSplitterPane);
    shell.panel = CreatePane(main, instance, L"Panel", L"ID3Panel", kPanelStyle, kPanelPane);
    // The file list needs the status bar's handle, so it is created after the status bar.
    shell.files = std::make_unique<FileList>(shell.list, shell.statusBar, main, PM_FILELISTWORK);
    // The list and the tree follow what changes on the disk.
    shell.files->WatchChanges(PM_FOLDERSHELLCHANGE);
    // A separate watch reports kTreeEvents to this window as PM_TREESHELLCHANGE.
    shell.treeWatch =
        std::make_unique<ShellChangeWatch>(main, PM_TREESHELLCHANGE, nullptr, true, kTreeEvents);
    // The tree finds subfolders on a worker: an opening waits for those of
    // the level it needs.
    shell.reveal = std::make_unique<TreeReveal>(shell.tree, [](HTREEITEM item) {
        // The lambda looks up the state on each call instead of capturing it, so once the state is
        // reset it answers false.
        return Shell().folders && Shell().folders->Expanding(item);
    });
    // Subclassing comes after every pane exists, because GetDlgItem would find none earlier.
    SubclassPanes(main);
    SetPaneFonts(shell);
    if (start) {
        // The kept column layout can be applied only after SetupListColumns has created the
        // columns.
        ApplyListColumns(shell.list, start->layout, shell.dpi);
        shell.files->SetSortOrder(start->layout.sort);
    }
    // Folders and files dropped on the window are opened as from the
    // command line.
    DragAcceptFiles(main, TRUE);
}

// The handles die with the window; the instance stays for a next one.
void ForgetPanes() {
    ShellState& shell = Shell();
    const HINSTANCE instance = shell.instance;
    // Every handle and model is dropped by assigning the defaults; only the instance is copied
    // back.
    shell = ShellState{};
    shell.instance = instance;
}

int ClientHeight(HWND window) {
    // A client rectangle always starts at 0, so its bottom is the height.
    RECT client = {};
    GetClientRect(window, &client);
    return client.bottom;
}

void MovePane(HWND pane, const PaneRect& rect) {
    if (pane) MoveWindow(pane, rect.x, rect.y, rect.width, rect.height, TRUE);
}

HDWP DeferPane(HDWP batch, HWND pane, const PaneRect& rect, UINT flags) {
    // A null batch, from a failed BeginDeferWindowPos or DeferWindowPos, passes through unchanged,
    // and every later pane is then skipped.
    if (!batch || !pane) return batch;
    return DeferWindowPos(batch, pane, nullptr, rect.x, rect.y, rect.width, rect.height,
                          flags | SWP_NOZORDER);
}

void ApplyFirstLayout(const PaneLayout& layout) {
    const ShellState& shell = Shell();
    MovePane(shell.tree, layout.tree);
    MovePane(shell.vertSplitter, layout.vertSplitter);
    MovePane(shell.list, layout.list);
    MovePane(shell.horzSplitter, layout.horzSplitter);
    MovePane(shell.panel, layout.panel);
}

// The tree, the vertical splitter and the list keep their positions.
void ApplyLaterLayout(const PaneLayout& layout) {
    const ShellState& shell = Shell();
    // Five is the number of panes deferred below, so they all move in a single pass.
    HDWP batch = BeginDeferWindowPos(5);
    batch = DeferPane(batch, shell.tree, layout.tree, SWP_NOMOVE);
    batch = DeferPane(batch, shell.vertSplitter, layout.vertSplitter, SWP_NOMOVE);
    batch = DeferPane(batch, shell.list, layout.list, SWP_NOMOVE);
    batch = DeferPane(batch, shell.horzSplitter, layout.horzSplitter, 0);
    batch = DeferPane(batch, shell.panel, layout.panel, 0);
    if (batch) EndDeferWindowPos(batch);
}

void OnSize(HWND main, int width, int height) {
    ShellState& shell = Shell();
    // The status bar places itself along the bottom.
    SendMessageW(shell.statusBar, WM_SIZE, 0, 0);
    // The tree and the panel end at the top of the status bar.
    const int statusHeight = ClientHeight(shell.statusBar);
    // Example: a 900 by 600 client at 96 DPI with a 20-high status bar gives a tree 297 wide, a
    // list 200 high, and a panel from y 203 that is 377 high, ending at 580.
    if (shell.firstLayout) {
        ApplyFirstLayout(FirstLayout(width, height, statusHeight, shell.dpi));
        shell.firstLayout = false;
        return;
    }
    // The tree's width and the list's height are read from the windows as they are now, so
    // widening the window by 100 widens only the list, the splitter and the panel by 100.
    RECT client = {};
    GetClientRect(main, &client);
    RECT tree = {};
    GetWindowRect(shell.tree, &tree);
    RECT list = {};
    GetWindowRect(shell.list, &list);
    ApplyLaterLayout(LaterLayout(client.right, client.bottom, tree.right - tree.left,
                                 list.bottom - list.top, statusHeight, shell.dpi));
}

// Ctrl+S: "Update Tag", when the panel has it to offer.
void UpdateTagFromKeyboard() {
    const HWND panel = Shell().panel;
    // A missing or disabled button means there is nothing to update, and the key does nothing.
    const HWND button = panel ? GetDlgItem(panel, IDC_UPDATE_TAG) : nullptr;
    // The command is sent as the button's WM_COMMAND, the same as a click on it.
    if (button && IsWindowEnabled(button)) SendMessageW(panel, WM_COMMAND, IDC_UPDATE_TAG, 0);
}

// Edits the panel holds are written, dropped or kept before the window goes.
bool MayClose(LeaveReason reason) {
    const HWND panel = Shell().panel;
    // With no panel there are no edits to ask about.
    return !panel || PanelMayLeave(panel, reason);
}

void OnCommand(HWND main, int command) {
    switch (command) {
    case IDM_EXIT:
        // When the user keeps editing, the program goes on.
        if (MayClose(LeaveReason::kExit)) PostQuitMessage(0);
        break;
    case IDM_UPDATE_TAG:
        UpdateTagFromKeyboard();
        break;
    case IDM_HELP:
        MessageBoxW(main, kHelpText, kHelpCaption, MB_OK);
        break;
    case IDM_ABOUT:
        MessageBoxW(main, kAboutText, kAboutCaption, MB_OK);
        break;
    case IDM_REFRESH:
        RefreshShownFolder();
        break;
    default:
        break;
    }
}

void OnDestroy(HWND main) {
    // The flag makes OnTreeSelectionChanging allow every selection change while the panes are torn
    // down.
    Shell().destroying = true;
    // The panes still exist while their parent is being destroyed.
    if (!Shell().settingsKey.empty()) KeepLayout(main, Shell().settingsKey);
    PostQuitMessage(0);
}

void OnDropFiles(HWND main, HDROP drop) {
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of dropped items. Each item's length excludes the
    // terminator, so the buffer gets one more character, and the resize drops the terminator
    // again.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const UINT length = DragQueryFileW(drop, index, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, index, path.data(), length + 1));
        if (!path.empty()) paths.push_back(std::move(path));
    }
    // The paths are copies, so the drop handle is freed before they are opened.
    DragFinish(drop);
    OpenPaths(main, paths);
}

void OnSetFocus(HWND main) {
    // Focus returns to the pane recorded in lastFocusedPane, which OnCreate sets to the tree.
    SetFocus(GetDlgItem(main, Shell().lastFocusedPane));
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
    // The class has an arrow cursor and a button-face background, redraws whole on every resize,
    // and takes its icon and menu from the resources.
    return RegisterWindowClass(instance, {kMainClassName, MainWndProc, IDC_ARROW, COLOR_BTNFACE,
                                          CS_HREDRAW | CS_VREDRAW,
                                          LoadIconW(instance, L"ID3ICON"), L"ID3MENU"});
}

HWND CreateMainWindow(HINSTANCE instance, int x, int y, int width, int height,
                      const MainWindowStart* start) {
    // start reaches OnCreate as lpCreateParams; the const_cast exists only because that parameter
    // is not const, and OnCreate only reads it.
    return CreateWindowExW(0, kMainClassName, kMainTitle, WS_OVERLAPPEDWINDOW, x, y, width, height,
                           nullptr, nullptr, instance, const_cast<MainWindowStart*>(start));
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A shell context menu being shown fills and draws some of its items
    // itself, through the messages its owner receives.
    if (LRESULT answer = 0; ForwardShellMenuMessage(message, wParam, lParam, &answer)) return answer;
    switch (message) {
    case WM_SETTEXT:
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP: {
        LRESULT result = 0;
        // Messages the frame code leaves unanswered go on to DefWindowProcW.
        if (HandleFrameMessage(window, message, wParam, lParam, &result)) return result;
        break;
    }
    case WM_CREATE:
        OnCreate(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
        return 0;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        // Returning 0 keeps DefWindowProcW from destroying the window when the user keeps editing.
        if (!MayClose(LeaveReason::kClose)) return 0;
        break;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_ENDSESSION:
        // The session ends without destroying the window: keep the layout now.
        if (wParam && !Shell().settingsKey.empty()) KeepLayout(window, Shell().settingsKey);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DPICHANGED:
        // The low word of wParam is the new DPI; lParam points to the system's suggested window
        // rectangle.
        OnDpiChanged(window, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_NCDESTROY:
        // The loop breaks instead of returning, so DefWindowProcW still sees WM_NCDESTROY after
        // the state is reset.
        ForgetPanes();
        break;
    case WM_SIZE:
        OnSize(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(window);
        return 0;
    case WM_NOTIFY:
        return HandleMainNotify(window, *reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:
        // The tree and the list pass on the right click and the keyboard's
        // Shift+F10 and context-menu key.
        if (OnPaneContextMenu(window, reinterpret_cast<HWND>(wParam), lParam)) return 0;
        break;
    case PM_FILELISTWORK:
        if (Shell().files) {
            Shell().files->OnWorkDone();
            // Every worker result and every shell change is followed at once by its outcome, so
            // the panel and the tree never lag behind the list.
            PassOnFolderChanges(Shell().files->TakeOutcome());
        }
        return 0;
    case PM_FOLDERSHELLCHANGE:
        if (Shell().files) {
            Shell().files->OnShellChange(wParam, lParam);
            PassOnFolderChanges(Shell().files->TakeOutcome());
        }
        return 0;
    case PM_TREESHELLCHANGE:
        OnTreeShellChange(wParam, lParam);
        return 0;
    case PM_LISTSELECTION:
        ReportListSelection();
        return 0;
    case PM_FOLDERTREEWORK:
        if (Shell().folders) Shell().folders->OnWorkDone();
        // A tree opening that waits for subfolders moves on one step after each worker result.
        if (Shell().reveal && Shell().reveal->active()) Shell().reveal->Advance();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
