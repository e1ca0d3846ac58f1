/*
 * Runs the reading of a multi-file selection, and the writing of an update, as one PanelJob kept
 * in ThePanel().job, with a BatchRun handing each file index to worker threads. Each worker writes
 * only into its own slot of the job's vectors, and the run's notice callback posts PM_PANELWORK.
 * OnPanelWork, on the window's thread, shows progress until the run has finished. It then moves
 * the job out of the state and hands it to FinishReading or FinishUpdate, which enable the
 * controls that the start of the job disabled. Only one job exists at a time: StartReading stops a
 * running one, and StartUpdate refuses while one exists.
 */
#include "panel/panel_jobs.h"

#include <exception>
#include <mutex>
#include <utility>

#include "browse/item_id_list.h"
#include "browse/item_paths.h"
#include "model/update_report.h"
#include "panel/panel_commands.h"
#include "panel/panel_fields.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/shell_state.h"
#include "shell/wide_text.h"

namespace {

// The hook is copied under the mutex and called outside it. A test can therefore replace it with
// SetUpdateStepHook while workers run, and no worker holds the lock during the call.
std::mutex gHookMutex;
std::function<void(std::size_t)> gUpdateStepHook;

void CallUpdateStepHook(std::size_t index) {
    std::function<void(std::size_t)> hook;
    {
        const std::lock_guard<std::mutex> lock(gHookMutex);
        hook = gUpdateStepHook;
    }
    if (hook) hook(index);
}

// Files(1) gives "1 file" and Files(3) gives "3 files"; zero takes the plural, "0 files".
std::wstring Files(std::size_t count) {
    return std::to_wstring(count) + (count == 1 ? L" file" : L" files");
}

void ShowStatus(const std::wstring& text) {
    if (HWND statusBar = Shell().statusBar) {
        SendMessageW(statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// With 5 files selected and 3 shown, this gives "5 files selected, 3 of them shown"; the tail is
// left out when every selected file is shown.
std::wstring SelectionText(const PanelJob& job, std::size_t shown) {
    std::wstring text = Files(job.selected) + L" selected";
    if (shown != job.selected) text += L", " + std::to_wstring(shown) + L" of them shown";
    return text;
}

// While files are read or written, nothing in the panel can be typed into
// or pressed: what is shown is about to be replaced, or being written.
void EnablePanelControls(HWND panel, bool enable) {
    // Only the controls of kTabOrder change; labels, group boxes and the cover's details keep
    // their state.
    for (const int id : kTabOrder) EnableWindow(GetDlgItem(panel, id), enable);
}

// Posted, not sent, so the panel handles the notice on its own window's thread whichever thread
// calls this.
void NotifyPanel(HWND panel) {
    PostMessageW(panel, PM_PANELWORK, 0, 0);
}

// The files read: the session shows those that could be read; the others
// are named with the engine's message.
void FinishReading(HWND panel, std::unique_ptr<PanelJob> job) {
    PanelState& state = ThePanel();
    std::vector<FileTags> files;
    std::vector<ItemIdListPtr> items;
    std::wstring unreadable;
    std::size_t unreadableCount = 0;
    for (std::size_t i = 0; i < job->paths.size(); ++i) {
        // A file that is not an mp3 file is neither shown nor named as a failure.
        if (!job->mp3[i]) continue;
        if (job->failures[i].empty()) {
            files.push_back(std::move(job->tags[i]));
            items.push_back(std::move(job->items[i]));
        } else if (++unreadableCount <= kMaxListedFailures) {
            unreadable += L"\n" + Utf8ToWide(FileNameOf(job->paths[i]) + ": " + job->failures[i]);
        }
    }
    if (unreadableCount > kMaxListedFailures) {
        const std::size_t more = unreadableCount - kMaxListedFailures;
        // With 3 failures over the limit, this appends "... and 3 more files.".
        unreadable += L"\n... and " + std::to_wstring(more) + (more == 1 ? L" more file." : L" more files.");
    }
    EnablePanelControls(panel, true);
    // Only when exactly one file was read and none failed does the panel use ShowFile, with no
    // EditSession; one good file plus some failures still goes through a session.
    if (files.size() == 1 && unreadable.empty()) {
        // One mp3 file among the selection: shown as one file always is.
        ShowFile(panel, items.front().get());
        ShowStatus(SelectionText(*job, 1));
        return;
    }
    if (files.empty()) {
        ShowNoFile(panel);
    } else {
        state.session = std::make_unique<EditSession>(std::move(files));
        state.items = std::move(items);
        // No single current file while a session of several is shown.
        state.currentFile.clear();
        ShowSession(panel);
    }
    // The shown count is the session's size, or 0 when no session exists.
    ShowStatus(SelectionText(*job, state.session ? state.session->size() : 0));
    if (!unreadable.empty()) {
        ShowPanelMessage(panel, L"These files could not be read and are not shown:" + unreadable,
                         L"Exception");
    }
}

// The files written: the panel shows what they hold now (or the files
// selected meanwhile), then one message tells how the update went.
void FinishUpdate(HWND panel, std::unique_ptr<PanelJob> job) {
    PanelState& state = ThePanel();
    // The progress window goes before the result message appears.
    job->progress.reset();
    const UpdateReport report = ReportOf(job->paths, job->outcomes);
    EnablePanelControls(panel, true);
    // A selection made during the update is shown instead of the written files. The pending
    // message and its wParam are taken with exchange, so they fire at most once.
    std::unique_ptr<FileSelection> waiting = std::move(state.waiting);
    const UINT afterMessage = std::exchange(state.afterUpdateMessage, 0u);
    const WPARAM afterWParam = std::exchange(state.afterUpdateWParam, 0);
    if (waiting && !waiting->items.empty()) {
        ShowFiles(panel, std::move(waiting->items));
    } else {
        // The session's files as they are now, in the order they were shown.
        ShowFiles(panel, std::move(job->items));
    }
    ShowPanelMessage(panel, Utf8ToWide(report.text), report.success ? L"OK" : L"Update Tag");
    // The message that waited for the update reaches the top-level window only after a successful
    // update; on failure it is dropped.
    if (report.success && afterMessage != 0) {
        PostMessageW(GetAncestor(panel, GA_ROOT), afterMessage, afterWParam, 0);
    }
}

std::size_t RemovedCount(const EditSession& session, const SessionEdits& edits, TagKind tag) {
    // Only files that hold the tag now lose something, so a file without it is not counted.
    if (edits.ActionOf(tag) != TagAction::kRemove) return 0;
    std::size_t count = 0;
    for (const FileTags& file : session.files()) {
        count += (tag == TagKind::V1 ? file.hasV1 : file.hasV2) ? 1 : 0;
    }
    return count;
}

// One confirmation for the tags that files lose.
bool ConfirmRemovals(HWND panel, const EditSession& session, const SessionEdits& edits) {
    const std::size_t v1 = RemovedCount(session, edits, TagKind::V1);
    const std::size_t v2 = RemovedCount(session, edits, TagKind::V2);
    // No question is asked when no file loses a tag. With v1 = 2 and v2 = 1 the text is "Remove
    // the ID3v1 tag from 2 files and the ID3v2 tag from 1 file?".
    if (v1 == 0 && v2 == 0) return true;
    std::wstring text = L"Remove ";
    if (v1 != 0) text += L"the ID3v1 tag from " + Files(v1);
    if (v1 != 0 && v2 != 0) text += L" and ";
    if (v2 != 0) text += L"the ID3v2 tag from " + Files(v2);
    text += L"?";
    return MessageBoxW(panel, text.c_str(), L"Update Tag", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

bool Reading() {
    const PanelState& state = ThePanel();
    return state.job && state.job->kind == PanelJob::Kind::kReading;
}

bool UpdateRunning() {
    const PanelState& state = ThePanel();
    return state.job && state.job->kind == PanelJob::Kind::kUpdating;
}

void StopPanelJob() {
    PanelState& state = ThePanel();
    if (!state.job) return;
    // Cancel, then wait for the file being worked on, before the reset frees the vectors that the
    // worker writes into.
    if (state.job->run) {
        state.job->run->Cancel();
        state.job->run->Wait();
    }
    state.job.reset();
}

void SetUpdateStepHook(std::function<void(std::size_t)> hook) {
    const std::lock_guard<std::mutex> lock(gHookMutex);
    gUpdateStepHook = std::move(hook);
}

void StartReading(HWND panel, std::vector<ItemIdListPtr> items) {
    PanelState& state = ThePanel();
    // The previous job must be over before its state is replaced, or its worker would still write
    // into freed slots.
    StopPanelJob();
    auto job = std::make_unique<PanelJob>();
    job->kind = PanelJob::Kind::kReading;
    job->selected = items.size();
    job->items = std::move(items);
    const std::size_t count = job->items.size();
    // Every vector is sized before the run starts, so each worker index writes into an existing
    // slot and no vector reallocates under another worker.
    job->paths.resize(count);
    job->tags.resize(count);
    job->failures.resize(count);
    job->mp3.resize(count);
    EnablePanelControls(panel, false);
    ShowStatus(L"Reading the tags of " + Files(count) + L"...");
    // The workers keep a raw pointer. The job stays owned by state.job, and StopPanelJob waits for
    // the run before the job can be destroyed.
    PanelJob* raw = job.get();
    state.job = std::move(job);
    // The shell names the files on the worker too: for a thousand files
    // that takes longer than the window may wait.
    auto paths = std::make_shared<ItemPaths>();
    raw->run = BatchRun::Start(
        count,
        [raw, paths](std::size_t index) {
            const std::wstring path = paths->PathOf(raw->items[index].get());
            raw->paths[index] = WideToUtf8(path);
            // For a file that is not an mp3 file, mp3[index] stays 0; its path is still filled in.
            if (!IsMp3Path(path)) return;
            raw->mp3[index] = 1;
            // An exception becomes that file's failure text, so one unreadable file does not end
            // the run.
            try {
                raw->tags[index] = ReadFileTags(raw->paths[index]);
            } catch (const TID3Exception& failure) {
                raw->failures[index] = failure.message;
            } catch (const std::exception& failure) {
                raw->failures[index] = failure.what();
            }
        },
        [panel] { NotifyPanel(panel); },
        [](const std::function<void()>& work) {
            // Each piece of work runs inside a COM apartment on its worker thread, for the shell
            // calls in PathOf.
            const ComApartment com;
            work();
        });
}

bool StartUpdate(HWND panel) {
    PanelState& state = ThePanel();
    // No update without a session, and none while a read or another update is running.
    if (!state.session || state.job) return false;
    const EditSession& session = *state.session;
    SessionEdits edits = session.EditsFrom(CurrentTexts(panel), TagBoxState(panel, TagKind::V1),
                                           TagBoxState(panel, TagKind::V2));
    // Typed values are checked before any question or write; a refusal is shown and nothing
    // starts.
    const std::string refused = CheckTypedValues(edits);
    if (!refused.empty()) {
        ShowException(panel, refused);
        return false;
    }
    if (!ConfirmRemovals(panel, session, edits)) return false;

    auto job = std::make_unique<PanelJob>();
    job->kind = PanelJob::Kind::kUpdating;
    job->edits = std::move(edits);
    for (std::size_t i = 0; i < session.size(); ++i) {
        job->paths.push_back(session.files()[i].path);
        // Cloned, so the job owns its item IDs even when state.items is replaced by a selection
        // made during the update; an index with no item gets nullptr.
        job->items.push_back(i < state.items.size() && state.items[i]
                                 ? ItemIdListPtr(ILClone(state.items[i].get()))
                                 : nullptr);
    }
    job->selected = session.size();
    job->outcomes.resize(job->paths.size());
    EnablePanelControls(panel, false);
    PanelJob* raw = job.get();
    state.job = std::move(job);
    raw->progress =
        std::make_unique<ProgressWindow>(GetAncestor(panel, GA_ROOT), raw->paths.size(), [raw] {
            // The progress window's Cancel stops the run after the files under way. run is checked
            // because it is assigned only after this window exists.
            if (raw->run) raw->run->Cancel();
        });
    raw->run = BatchRun::Start(
        raw->paths.size(),
        [raw](std::size_t index) {
            CallUpdateStepHook(index);
            raw->outcomes[index] = WriteFileEdits(raw->paths[index], raw->edits);
        },
        [panel] { NotifyPanel(panel); }, nullptr, kUpdateWriters);
    return true;
}

void OnPanelWork(HWND panel) {
    PanelState& state = ThePanel();
    // A PM_PANELWORK that arrives after StopPanelJob has reset the job is ignored.
    if (!state.job || !state.job->run) return;
    PanelJob& job = *state.job;
    job.run->TakeNotice();
    if (!job.run->finished()) {
        const std::size_t done = job.run->done();
        if (job.kind == PanelJob::Kind::kReading) {
            ShowStatus(L"Reading the tags of " + Files(job.items.size()) + L": " +
                       std::to_wstring(done) + L" done");
        } else if (job.progress) {
            const std::wstring next =
                done < job.paths.size() ? Utf8ToWide(FileNameOf(job.paths[done])) : L"";
            job.progress->Show(done, next);
        }
        return;
    }
    // Waiting even after the run reports finished keeps the workers from outliving the job that is
    // handed on.
    job.run->Wait();
    // state.job is emptied before the finish, so Reading() and UpdateRunning() are false there and
    // a new job can start.
    std::unique_ptr<PanelJob> finished = std::move(state.job);
    if (finished->kind == PanelJob::Kind::kReading) {
        FinishReading(panel, std::move(finished));
    } else {
        FinishUpdate(panel, std::move(finished));
    }
}
