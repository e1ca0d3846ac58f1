// GUI benchmark: the program's real main window, created in process, does
// one thing a user does (a scenario) while a watcher thread keeps asking
// the window whether it answers. Prints one line of figures:
//
//   scenario=select items=5000 done_s=0.31 max_unanswered_s=0.02
//   empty_mib=61.2 peak_above_empty_mib=4.1
//
// done_s: from the user's action until the list holds every expected row
// and has painted them; max_unanswered_s: the longest a message sent to the
// main window waited for its answer meanwhile; memory: the process's working
// set before the action (the empty program) and its peak afterwards.
//
// Scenarios: "select" selects a folder of N files in the tree; "sort" shows
// such a folder, then clicks the header of the name column; "expand"
// expands a folder of N subfolders in the tree (items: its children, done
// when the tree holds all of them and has painted them). On a folder of N
// tagged MP3 files: "show-several" selects every file (Ctrl+A) and is done
// when the panel shows their common values; "update-several" then types an
// album and presses "Update Tag", and is done when every file is written
// and the message at the end appears (which it closes).
//
// Usage: list_bench.exe --scenario select|sort|show-several|update-several|expand --folder C:\path --expect N
//                       [--timeout SECONDS]
// A run that is not done within the timeout prints "timeout=SECONDS" and
// ends the process with exit code 3.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>

#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "browse/shell_memory.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "shell/app_startup.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f = {};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

double Mib(SIZE_T bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

void PumpPending() {
    MSG message = {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps until `done` holds; waits for input while the queue is empty.
void PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        PumpPending();
        if (done()) return;
        MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// Sends WM_NULL to the window every few milliseconds from its own thread
// and keeps the longest wait for an answer. Ends the process when the run
// takes longer than its timeout.
class AnswerWatch {
  public:
    AnswerWatch(HWND window, double timeoutSeconds)
        : window_(window), timeout_(timeoutSeconds), started_(Now()), thread_([this] { Run(); }) {}
    ~AnswerWatch() { Stop(); }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // The watcher may be waiting for the window: keep answering until it ends.
    void Stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        PumpUntil([this] { return finished_.load(); });
        thread_.join();
    }
    double longestWait() const { return longest_; }

  private:
    void Run() {
        while (!stop_) {
            const double asked = Now();
            // The answer is awaited until the run's deadline, however late.
            const double left = started_ + timeout_ - asked;
            const UINT wait = left > 0 ? static_cast<UINT>(left * 1000) + 1 : 1;
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, wait, &ignored);
            const double answered = Now();
            if (answered - asked > longest_) longest_ = answered - asked;
            if (answered - started_ > timeout_) {
                std::printf("timeout=%.0f\n", timeout_);
                std::fflush(stdout);
                TerminateProcess(GetCurrentProcess(), 3);
            }
            Sleep(2);
        }
        finished_ = true;
    }

    HWND window_;
    double timeout_;
    double started_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    double longest_ = 0;
    std::thread thread_;
};

struct Options {
    std::wstring scenario = L"select";
    std::wstring folder;
    int expect = 0;
    double timeout = 600;
};

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        const wchar_t* value = argv[i + 1];
        if (name == L"--scenario") {
            options.scenario = value;
        } else if (name == L"--folder") {
            options.folder = value;
        } else if (name == L"--expect") {
            options.expect = static_cast<int>(std::wcstol(value, nullptr, 10));
        } else if (name == L"--timeout") {
            options.timeout = std::wcstod(value, nullptr);
        } else {
            return false;
        }
    }
    return !options.folder.empty() && options.expect >= 0;
}

// Puts the folder into the tree as a top-level item, the way the tree
// inserts every subfolder.
HTREEITEM InsertFolderAtTop(HWND tree, const std::wstring& path) {
    PIDLIST_ABSOLUTE parsed = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &parsed, 0, nullptr))) return nullptr;
    const ItemIdListPtr folder(parsed);
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(folder.get(), IID_IShellFolder, parent.putVoid(), &last))) {
        return nullptr;
    }
    const ItemIdListPtr parentList(ILClone(folder.get()));
    ILRemoveLastID(parentList.get());
    return InsertFolderItem(tree, TVI_ROOT, TVI_LAST, parent.get(), parentList.get(), last);
}

int ListCount(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// A scenario prepares the window, then starts the user's action; it is
// done when `finished` holds. `items` counts what the action brought, in
// the pane `shows`, which is painted before the time is taken.
struct Scenario {
    const wchar_t* name;
    std::function<bool(const Options&)> prepare;
    std::function<void()> act;
    std::function<bool(const Options&)> finished;
    std::function<int()> items;
    HWND (*shows)();
};

int TreeCount() {
    return static_cast<int>(SendMessageW(Shell().tree, TVM_GETCOUNT, 0, 0));
}

int TreeChildCount(HTREEITEM parent) {
    int count = 0;
    for (auto child = reinterpret_cast<HTREEITEM>(SendMessageW(
             Shell().tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         child; child = reinterpret_cast<HTREEITEM>(SendMessageW(
                    Shell().tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
        ++count;
    }
    return count;
}

HWND ListPane() {
    return Shell().list;
}

HWND TreePane() {
    return Shell().tree;
}

HWND PanelPane() {
    return Shell().panel;
}

HTREEITEM gFolderItem = nullptr;

bool ShowFolderAndWait(const Options& options) {
    gFolderItem = InsertFolderAtTop(Shell().tree, options.folder);
    if (!gFolderItem) return false;
    SendMessageW(Shell().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(gFolderItem));
    PumpUntil([] { return !Shell().files->busy(); });
    return ListCount(Shell().list) == options.expect;
}

// A click on the header of a column, posted as the mouse would.
void ClickHeader(int column) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(Shell().list, LVM_GETHEADER, 0, 0));
    RECT rect = {};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(header, WM_LBUTTONUP, 0, at);
}

// Closes the message boxes the program shows (the one at the end of an
// update) and notes that one was shown.
class MessageBoxCloser {
  public:
    MessageBoxCloser() {
        shown_ = false;
        hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
    }
    ~MessageBoxCloser() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;
    static bool shown() { return shown_; }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            wchar_t name[16] = {};
            GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16);
            if (std::wstring(name) == L"#32770") {
                shown_ = true;
                PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline bool shown_ = false;
    HHOOK hook_ = nullptr;
};

bool PanelShowsAll(const Options& options) {
    const PanelState& panel = ThePanel();
    return !panel.job && panel.session &&
           panel.session->size() == static_cast<std::size_t>(options.expect);
}

bool SelectAllAndWait(const Options& options) {
    if (!ShowFolderAndWait(options)) return false;
    Shell().files->SelectAll();
    PumpUntil([&] { return PanelShowsAll(options); });
    SetControlText(Shell().panel, IDC_V2_ALBUM, L"Benchmark album");
    return true;
}

const Scenario kScenarios[] = {
    {L"select",
     [](const Options& options) {
         gFolderItem = InsertFolderAtTop(Shell().tree, options.folder);
         return gFolderItem != nullptr;
     },
     [] {
         // Posted, as a click is: the window handles it in its loop.
         PostMessageW(Shell().tree, TVM_SELECTITEM, TVGN_CARET,
                      reinterpret_cast<LPARAM>(gFolderItem));
     },
     [](const Options& options) { return ListCount(Shell().list) == options.expect; },
     [] { return ListCount(Shell().list); }, ListPane},
    {L"sort", ShowFolderAndWait, [] { ClickHeader(0); },
     [](const Options&) {
         return Shell().files->shownOrderColumn() == 0 && !Shell().files->busy();
     },
     [] { return ListCount(Shell().list); }, ListPane},
    {L"show-several", ShowFolderAndWait, [] { Shell().files->SelectAll(); }, PanelShowsAll,
     [] { return ListCount(Shell().list); }, PanelPane},
    {L"update-several", SelectAllAndWait,
     [] { PostMessageW(GetDlgItem(Shell().panel, IDC_UPDATE_TAG), BM_CLICK, 0, 0); },
     [](const Options&) { return MessageBoxCloser::shown(); },
     [] { return ListCount(Shell().list); }, PanelPane},
    {L"expand",
     [](const Options& options) {
         gFolderItem = InsertFolderAtTop(Shell().tree, options.folder);
         return gFolderItem != nullptr;
     },
     [] {
         // Posted, as a click on the item's button is: the window handles
         // it in its loop.
         PostMessageW(Shell().tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(gFolderItem));
     },
     // The desktop, the folder and its children, counted without a walk;
     // nothing left to insert or to look up.
     [](const Options& options) {
         return TreeCount() >= options.expect + 2 && !Shell().folders->busy();
     },
     [] { return TreeChildCount(gFolderItem); }, TreePane},
};

const Scenario* FindScenario(const std::wstring& name) {
    for (const Scenario& scenario : kScenarios) {
        if (name == scenario.name) return &scenario;
    }
    return nullptr;
}

int Run(const Options& options, const Scenario& scenario) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Shell().instance = instance;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (RegisterAppClasses(instance)) return 2;
    const HWND main =
        CreateMainWindow(instance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    if (!main) return 2;
    ShowWindow(main, SW_SHOWMAXIMIZED);
    UpdateWindow(main);
    PumpPending();
    if (!scenario.prepare(options)) {
        std::fprintf(stderr, "list_bench: can't prepare the scenario\n");
        return 2;
    }
    UpdateWindow(main);
    PumpPending();

    const MessageBoxCloser closer;
    const PROCESS_MEMORY_COUNTERS empty = Memory();
    AnswerWatch watch(main, options.timeout);
    const double started = Now();
    scenario.act();
    PumpUntil([&] { return scenario.finished(options); });
    // Everything is in its pane; what is on screen is drawn.
    RedrawWindow(scenario.shows(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double done = Now() - started;
    watch.Stop();
    const PROCESS_MEMORY_COUNTERS after = Memory();

    std::printf(
        "scenario=%ls items=%d done_s=%.3f max_unanswered_s=%.3f empty_mib=%.1f "
        "peak_above_empty_mib=%.1f\n",
        scenario.name, scenario.items(), done, watch.longestWait(),
        Mib(empty.WorkingSetSize), Mib(after.PeakWorkingSetSize - empty.WorkingSetSize));
    std::fflush(stdout);
    DestroyWindow(main);
    PumpPending();
    CoUninitialize();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: list_bench --scenario select|sort|show-several|update-several|expand "
                     "--folder PATH --expect N "
                     "[--timeout SECONDS]\n");
        return 1;
    }
    const Scenario* scenario = FindScenario(options.scenario);
    if (!scenario) {
        std::fprintf(stderr, "list_bench: unknown scenario\n");
        return 1;
    }
    return Run(options, *scenario);
}
