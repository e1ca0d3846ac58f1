// What "Paste cover" takes from the clipboard: an image file copied in a
// file manager (CF_HDROP), else a bitmap (CF_BITMAP, which the system also
// offers for CF_DIB), turned into a PNG image.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ClipboardPicture {
    enum class Kind { kNothing, kFile, kImage, kUnreadable };
    Kind kind = Kind::kNothing;
    std::wstring file;              // kFile: the first file on the clipboard
    std::vector<std::uint8_t> png;  // kImage: the bitmap as a PNG image
};

// Whether the clipboard offers a file or a bitmap.
bool ClipboardOffersPicture();

// Takes what the clipboard offers; kUnreadable when it offers a bitmap that
// cannot be turned into an image, or the clipboard cannot be opened.
ClipboardPicture TakeClipboardPicture(HWND owner);
