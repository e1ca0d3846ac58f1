/*
 * Runs the open and save dialogs for the cover commands, unless a replacement chooser was set, in
 * which case that function answers every request. The open dialog filters image files and requires
 * an existing file. The save dialog proposes "cover." plus an extension taken from the cover's
 * recognised format, uses it as the default extension and prompts before overwriting.
 */
#include "panel/cover_dialogs.h"

#include <commdlg.h>

#include <utility>
#include <vector>

const wchar_t kAddCoverTitle[] = L"Add or replace cover";
const wchar_t kSaveCoverTitle[] = L"Save cover as";

namespace {

// A function-local static created on first use, so a chooser can be set before or after any dialog
// has run; an empty std::function means no replacement.
CoverFileChooser& Replacement() {
    static CoverFileChooser chooser;
    return chooser;
}

// A filter is pairs of texts (name, patterns) ended by an empty text: the
// literal's own terminator.
const wchar_t kImageFilter[] =
    L"Images (*.jpg; *.jpeg; *.png; *.gif; *.bmp; *.webp)\0"
    L"*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.webp\0"
    L"All files (*.*)\0*.*\0";

struct SaveFormat {
    const wchar_t* extension;
    const wchar_t* filter;
};

// Unknown formats fall back to "bin" with only the all-files filter, so a cover of unrecognised
// bytes is proposed as "cover.bin".
SaveFormat SaveFormatOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return SaveFormat{L"jpg", L"JPEG image (*.jpg)\0*.jpg;*.jpeg\0All files (*.*)\0*.*\0"};
        case ImageFormat::Png:
            return SaveFormat{L"png", L"PNG image (*.png)\0*.png\0All files (*.*)\0*.*\0"};
        case ImageFormat::Gif:
            return SaveFormat{L"gif", L"GIF image (*.gif)\0*.gif\0All files (*.*)\0*.*\0"};
        case ImageFormat::Bmp:
            return SaveFormat{L"bmp", L"BMP image (*.bmp)\0*.bmp\0All files (*.*)\0*.*\0"};
        case ImageFormat::WebP:
            return SaveFormat{L"webp", L"WebP image (*.webp)\0*.webp\0All files (*.*)\0*.*\0"};
        case ImageFormat::Unknown:
            break;
    }
    return SaveFormat{L"bin", L"All files (*.*)\0*.*\0"};
}

std::wstring RunDialog(HWND owner, const CoverDialogRequest& request) {
    // Room for long paths.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = request.folder.empty() ? nullptr : request.folder.c_str();
    // OFN_NOCHANGEDIR leaves the process's current directory where it was after the user browses
    // in the dialog.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    BOOL chosen = FALSE;
    if (request.kind == CoverDialogRequest::Kind::kOpenImage) {
        dialog.lpstrTitle = kAddCoverTitle;
        dialog.lpstrFilter = kImageFilter;
        dialog.Flags |= OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameW(&dialog);
    } else {
        const SaveFormat format = SaveFormatOf(request.format);
        // For a PNG cover the name box starts as "cover.png"; copy writes no terminator, but the
        // buffer is already zero-filled.
        const std::wstring name = std::wstring(L"cover.") + format.extension;
        name.copy(file.data(), name.size());
        dialog.lpstrTitle = kSaveCoverTitle;
        dialog.lpstrFilter = format.filter;
        // lpstrDefExt appends this extension when the user types a name without one.
        dialog.lpstrDefExt = format.extension;
        dialog.Flags |= OFN_OVERWRITEPROMPT;
        chosen = GetSaveFileNameW(&dialog);
    }
    if (!chosen) return {};
    // Builds the result from the text up to the first null, which is the single path the dialog
    // wrote.
    return file.data();
}

}  // namespace

std::wstring ChooseCoverFile(HWND owner, const CoverDialogRequest& request) {
    // An empty std::function converts to false, so the real dialog runs.
    if (const CoverFileChooser& chooser = Replacement()) return chooser(owner, request);
    return RunDialog(owner, request);
}

void SetCoverFileChooser(CoverFileChooser chooser) {
    Replacement() = std::move(chooser);
}
