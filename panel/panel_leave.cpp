// Edits the user typed are never dropped without asking: before the panel
// shows other files, and before the folder or the window goes.
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <utility>

#include "browse/item_id_list.h"
#include "browse/shell_memory.h"
#include "model/update_report.h"
#include "panel/panel.h"
#include "panel/panel_commands.h"
#include "panel/panel_jobs.h"
#include "panel/panel_leave.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/list_selection.h"
#include "shell/wide_text.h"

namespace {

enum class Leave { kNow, kStay, kAfterUpdate };

// While the question is open, files handed to the panel wait for its answer.
bool gAsking = false;
std::unique_ptr<FileSelection> gHandedWhileAsking;

std::wstring Question() {
    const EditSession& session = *ThePanel().session;
    std::wstring text = L"Save the changes to the tags of ";
    if (session.size() == 1) {
        text += Utf8ToWide(FileNameOf(session.files().front().path));
    } else {
        text += std::to_wstring(session.size()) + L" files";
    }
    return text + L"?";
}

bool HasPendingEdits(HWND panel) {
    const PanelState& state = ThePanel();
    if (!state.session || state.job) return false;
    return state.session->HasChanges(CurrentTexts(panel), TagBoxState(panel, TagKind::V1),
                                     TagBoxState(panel, TagKind::V2));
}

void RememberAfterUpdate(LeaveReason reason) {
    PanelState& state = ThePanel();
    state.afterUpdateMessage = reason == LeaveReason::kClose ? WM_CLOSE : WM_COMMAND;
    state.afterUpdateWParam = reason == LeaveReason::kClose ? 0 : IDM_EXIT;
    if (state.job && state.job->progress) state.job->progress->NoteClosing();
}

// The edits dropped while the panel keeps its files: they show as they
// were shown.
void DropEdits(HWND panel) {
    PanelState& state = ThePanel();
    if (state.several) {
        state.session = std::make_unique<EditSession>(state.session->files());
        ShowSession(panel);
    } else if (!state.items.empty() && state.items.front()) {
        const ItemIdListPtr item(ILClone(state.items.front().get()));
        ShowFile(panel, item.get());
    }
}

Leave Ask(HWND panel, LeaveReason reason) {
    const bool closing = reason == LeaveReason::kClose || reason == LeaveReason::kExit;
    if (UpdateRunning()) {
        if (closing) {
            RememberAfterUpdate(reason);
            return Leave::kStay;
        }
        return reason == LeaveReason::kOtherFiles ? Leave::kAfterUpdate : Leave::kNow;
    }
    if (!HasPendingEdits(panel)) return Leave::kNow;

    gAsking = true;
    const int answer =
        MessageBoxW(panel, Question().c_str(), L"Quendra", MB_YESNOCANCEL | MB_ICONQUESTION);
    gAsking = false;
    if (answer == IDNO) {
        if (reason == LeaveReason::kOtherFolder) DropEdits(panel);
        return Leave::kNow;
    }
    if (answer != IDYES) return Leave::kStay;
    if (!ThePanel().several) return UpdateTags(panel) ? Leave::kNow : Leave::kStay;
    if (!StartUpdate(panel)) return Leave::kStay;
    if (closing) {
        RememberAfterUpdate(reason);
        return Leave::kStay;
    }
    return reason == LeaveReason::kOtherFiles ? Leave::kAfterUpdate : Leave::kNow;
}

// Whether two lists name the same item: equal bytes, or else the desktop
// says so (reading a file can change the times its list holds).
bool SameItem(IShellFolder* desktop, const ITEMIDLIST* shown, const ITEMIDLIST* asked) {
    if (!shown || !asked) return false;
    const UINT bytes = ItemIdListByteCount(shown);
    if (bytes == ItemIdListByteCount(asked) && std::memcmp(shown, asked, bytes) == 0) return true;
    return NameSameItem(desktop, shown, asked);
}

// The request names exactly the files the panel shows: showing them again
// reads them afresh. The list hands the panel a selection only when it
// changes, so this is a refresh asked for as such, never a click.
bool SameFilesAsShown(const std::vector<ItemIdListPtr>& items) {
    const PanelState& state = ThePanel();
    if (!state.session || items.size() != state.items.size()) return false;
    const ComPtr<IShellFolder> desktop = BindToFolder(nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!SameItem(desktop.get(), state.items[i].get(), items[i].get())) return false;
    }
    return true;
}

}  // namespace

bool PanelMayLeave(HWND panel, LeaveReason reason) {
    if (gAsking) return false;
    return Ask(panel, reason) != Leave::kStay;
}

void HandleShowRequest(HWND panel, std::vector<ItemIdListPtr> items) {
    PanelState& state = ThePanel();
    if (gAsking) {
        gHandedWhileAsking = std::make_unique<FileSelection>();
        gHandedWhileAsking->items = std::move(items);
        return;
    }
    const Leave leave = SameFilesAsShown(items) && !UpdateRunning()
                            ? Leave::kNow
                            : Ask(panel, LeaveReason::kOtherFiles);
    if (gHandedWhileAsking) {
        items = std::move(gHandedWhileAsking->items);
        gHandedWhileAsking.reset();
    }
    switch (leave) {
        case Leave::kStay:
            // The list shows again the files whose edits the panel keeps.
            ReselectFiles(state.items);
            return;
        case Leave::kAfterUpdate:
            state.waiting = std::make_unique<FileSelection>();
            state.waiting->items = std::move(items);
            return;
        case Leave::kNow:
            break;
    }
    if (UpdateRunning()) {
        state.waiting = std::make_unique<FileSelection>();
        state.waiting->items = std::move(items);
        return;
    }
    StopPanelJob();
    ShowFiles(panel, std::move(items));
}
