// The file dialogs of the cover commands: an image to add, a file to save
// the cover into. A test can put a function of its own in their place, so
// that the commands behind them run with a path it chooses.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "engine/image_format.h"

struct CoverDialogRequest {
    enum class Kind { kOpenImage, kSaveCover };
    Kind kind = Kind::kOpenImage;
    std::wstring folder;                        // where the dialog opens; empty: its own choice
    ImageFormat format = ImageFormat::Unknown;  // kSaveCover: the cover's format
};

// The path the user chose; empty when the dialog was cancelled. The save
// dialog has asked whether an existing file may be replaced.
std::wstring ChooseCoverFile(HWND owner, const CoverDialogRequest& request);

// Replaces the dialogs (null: the real dialogs again).
using CoverFileChooser = std::function<std::wstring(HWND owner, const CoverDialogRequest&)>;
void SetCoverFileChooser(CoverFileChooser chooser);

// The dialogs' captions.
extern const wchar_t kAddCoverTitle[];
extern const wchar_t kSaveCoverTitle[];
