#include "panel/panel_cover.h"

#include <exception>
#include <utility>

#include "engine/id3v2.h"
#include "engine/image_file.h"
#include "model/edit_session.h"
#include "panel/cover_box.h"
#include "panel/cover_clipboard.h"
#include "panel/cover_dialogs.h"
#include "panel/panel_commands.h"
#include "panel/panel_ids.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/wide_text.h"

const wchar_t kNoCoverText[] = L"No cover";
const wchar_t kDifferentCoversText[] = L"(different covers)";

namespace {

HWND Control(HWND panel, int id) {
    return GetDlgItem(panel, id);
}

// The ID3v2 title field stands for the whole ID3v2 half; its enabled state decides whether the
// cover controls are enabled.
bool HalfEnabled(HWND panel) {
    return IsWindowEnabled(Control(panel, IDC_V2_TITLE)) != FALSE;
}

// The picture, or its placeholder, and its details.
void ShowPicture(HWND panel, const TagPictures::Entry& entry) {
    HWND box = Control(panel, IDC_COVER_BOX);
    const TID3v2Picture& picture = entry.picture;
    // Starts with the size the tag records. When the tag has none and decoding succeeds, the
    // decoded image's size is used instead.
    std::uint32_t width = picture.image.width;
    std::uint32_t height = picture.image.height;
    if (ShowCoverPicture(box, entry.bytes)) {
        if (!picture.image.HasPixelSize()) {
            width = ShownCoverPicture(box)->imageWidth();
            height = ShownCoverPicture(box)->imageHeight();
        }
    } else {
        // Not decodable (or not readable): kept as it is, described.
        ShowCoverText(box, Utf8ToWide(CoverPlaceholderText(picture)));
    }
    SetWindowTextW(Control(panel, IDC_COVER_DETAILS),
                   Utf8ToWide(CoverDetailsText(picture, width, height)).c_str());
}

void ShowPlaceholder(HWND panel, const wchar_t* text) {
    ShowCoverText(Control(panel, IDC_COVER_BOX), text);
    SetWindowTextW(Control(panel, IDC_COVER_DETAILS), L"");
}

// Cuts at the last backslash or slash, so "C:\Music\a.mp3" gives "C:\Music"; a path without a
// separator gives an empty text, and the dialog then picks its own folder.
std::wstring FolderOf(const std::string& utf8Path) {
    const std::wstring path = Utf8ToWide(utf8Path);
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring FirstFileFolder() {
    const PanelState& state = ThePanel();
    if (!state.session || state.session->size() == 0) return {};
    return FolderOf(state.session->files().front().path);
}

// A new front cover for every file shown. With several files of which
// some lack an ID3v2 tag, the box "ID3v2 Tag" is checked, so that every
// file gets the cover, as a copy button checks its target's box.
void GiveCover(HWND panel, std::vector<std::uint8_t> image) {
    PanelState& state = ThePanel();
    if (!state.session) return;
    state.session->SetCover(std::move(image));
    // Only a mixed box is changed; a checked or unchecked box is left as the user set it.
    if (state.several && TagBoxState(panel, TagKind::V2) == BoxState::kMixed) {
        SetTagBoxState(panel, TagKind::V2, BoxState::kChecked);
    }
    // Redraws from the session so the box shows the new, still pending cover.
    ShowCover(panel);
}

// The image file is read whole and checked before anything is pending.
void GiveCoverFromFile(HWND panel, const std::wstring& path) {
    try {
        GiveCover(panel, ReadImageFile(WideToUtf8(path)).bytes);
    } catch (const TID3Exception& failure) {
        // TID3Exception is caught before std::exception and is reported by its own message text.
        ShowException(panel, failure.message);
    } catch (const std::exception& failure) {
        ShowException(panel, failure.what());
    }
}

void AddCover(HWND panel) {
    CoverDialogRequest request;
    request.kind = CoverDialogRequest::Kind::kOpenImage;
    request.folder = FirstFileFolder();
    const std::wstring path = ChooseCoverFile(panel, request);
    // A cancelled dialog returns an empty path, and nothing changes.
    if (!path.empty()) GiveCoverFromFile(panel, path);
}

void PasteCover(HWND panel) {
    ClipboardPicture picture = TakeClipboardPicture(panel);
    // Each clipboard outcome gets its own answer. Nothing or an unreadable picture gives a message
    // box captioned with the button's text; a file takes the same route as "Add"; a bitmap's PNG
    // bytes go straight to the session.
    switch (picture.kind) {
        case ClipboardPicture::Kind::kNothing:
            ShowPanelMessage(panel, L"The clipboard holds no picture and no image file.",
                             kPasteCoverText);
            return;
        case ClipboardPicture::Kind::kUnreadable:
            ShowPanelMessage(panel, L"The picture on the clipboard could not be read.",
                             kPasteCoverText);
            return;
        case ClipboardPicture::Kind::kFile:
            GiveCoverFromFile(panel, picture.file);
            return;
        case ClipboardPicture::Kind::kImage:
            try {
                GiveCover(panel, std::move(picture.png));
            } catch (const TID3Exception& failure) {
                ShowException(panel, failure.message);
            }
            return;
    }
}

void RemoveCover(HWND panel) {
    PanelState& state = ThePanel();
    if (!state.session) return;
    // The removal is pending in the session like a new cover; ShowCover then shows what the
    // session now reports.
    state.session->RemoveCover();
    ShowCover(panel);
}

// The bytes as the tag holds them (or as the new cover will be written).
void SaveCover(HWND panel) {
    const PanelState& state = ThePanel();
    if (!state.session) return;
    const EditSession::CoverShown shown = state.session->ShownCover();
    // Saving needs a shown picture with bytes; a placeholder or "(different covers)" does nothing,
    // matching the Save button's rule in EnableCoverControls.
    if (shown.look != CoverLook::kPicture || !shown.entry->bytes) return;
    const std::shared_ptr<const std::vector<std::uint8_t>> bytes = shown.entry->bytes;
    CoverDialogRequest request;
    request.kind = CoverDialogRequest::Kind::kSaveCover;
    request.folder = FirstFileFolder();
    // The recognised format picks the dialog's default name and filter; for example, PNG bytes
    // propose "cover.png".
    request.format = RecogniseImage(bytes->data(), bytes->size()).format;
    const std::wstring path = ChooseCoverFile(panel, request);
    if (path.empty()) return;
    try {
        // The dialog asked before an existing file is replaced.
        SaveImageFile(WideToUtf8(path), bytes->data(), bytes->size(), true);
    } catch (const TID3Exception& failure) {
        ShowException(panel, failure.message);
    } catch (const std::exception& failure) {
        ShowException(panel, failure.what());
    }
}

}  // namespace

void ShowCover(HWND panel) {
    const PanelState& state = ThePanel();
    if (!state.session) {
        // Without a session the box shows an empty text, and the details line is cleared.
        ShowPlaceholder(panel, L"");
    } else {
        const EditSession::CoverShown shown = state.session->ShownCover();
        switch (shown.look) {
            case CoverLook::kNone:
                ShowPlaceholder(panel, kNoCoverText);
                break;
            case CoverLook::kDifferent:
                ShowPlaceholder(panel, kDifferentCoversText);
                break;
            case CoverLook::kPicture:
                ShowPicture(panel, *shown.entry);
                break;
        }
    }
    // Enabling is recomputed after every redraw because whether Remove and Save apply depends on
    // the cover just shown.
    EnableCoverControls(panel, HalfEnabled(panel));
}

void EnableCoverControls(HWND panel, bool enable) {
    const PanelState& state = ThePanel();
    // on is false without a session, and the && on the Remove line short-circuits, so
    // CanRemoveCover runs only when a session exists.
    const bool on = enable && state.session;
    bool canSave = false;
    if (on) {
        const EditSession::CoverShown shown = state.session->ShownCover();
        canSave = shown.look == CoverLook::kPicture && shown.entry->bytes;
    }
    EnableWindow(Control(panel, IDC_COVER_BOX), on);
    EnableWindow(Control(panel, IDC_COVER_ADD), on);
    EnableWindow(Control(panel, IDC_COVER_PASTE), on);
    EnableWindow(Control(panel, IDC_COVER_REMOVE), on && state.session->CanRemoveCover());
    EnableWindow(Control(panel, IDC_COVER_SAVE), canSave);
}

void LoadFirstFilePictures(EditSession& session) {
    if (session.size() == 0) return;
    try {
        // Reads the first file's ID3v2 tag afresh so that the loaded pictures carry their bytes.
        TID3v2 tag(session.files().front().path);
        tag.Read();
        session.LoadPictures(tag);
    } catch (const TID3Exception&) {
        // Nothing loaded: the session shows "(different covers)".
    } catch (const std::exception&) {
    }
}

bool IsCoverCommand(int id) {
    return id == IDC_COVER_ADD || id == IDC_COVER_PASTE || id == IDC_COVER_REMOVE ||
           id == IDC_COVER_SAVE;
}

// Identifiers other than the four cover commands fall to default and are ignored.
void OnCoverCommand(HWND panel, int id) {
    switch (id) {
        case IDC_COVER_ADD:
            AddCover(panel);
            break;
        case IDC_COVER_PASTE:
            PasteCover(panel);
            break;
        case IDC_COVER_REMOVE:
            RemoveCover(panel);
            break;
        case IDC_COVER_SAVE:
            SaveCover(panel);
            break;
        default:
            break;
    }
}
