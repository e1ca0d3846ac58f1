/*
 * Takes a picture for "Paste cover" from the clipboard. A quick format check comes first, then the
 * clipboard is opened for a single read, and a copied file is preferred over a bitmap. A bitmap is
 * turned into PNG bytes by PngFromBitmap. OpenClipboardScope closes the clipboard on every return
 * path.
 */
#include "panel/cover_clipboard.h"

#include <shellapi.h>

#include "panel/wic_image.h"

namespace {

// The clipboard, open for the life of the object.
class OpenClipboardScope {
  public:
    // OpenClipboard fails while another window holds the clipboard; open_ then stays false, and
    // the destructor does not close what was never opened.
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool open() const { return open_; }

  private:
    bool open_;
};

std::wstring FirstDroppedFile(HDROP drop) {
    // With a null buffer DragQueryFileW returns the first name's length without its terminator, so
    // the buffer gets one extra slot; the resize then drops that terminator, and a failed query
    // gives an empty text.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0) return {};
    std::wstring file(length + 1, L'\0');
    file.resize(DragQueryFileW(drop, 0, file.data(), length + 1));
    return file;
}

}  // namespace

bool ClipboardOffersPicture() {
    return IsClipboardFormatAvailable(CF_HDROP) || IsClipboardFormatAvailable(CF_BITMAP) ||
           IsClipboardFormatAvailable(CF_DIB);
}

ClipboardPicture TakeClipboardPicture(HWND owner) {
    ClipboardPicture picture;
    if (!ClipboardOffersPicture()) return picture;
    const OpenClipboardScope clipboard(owner);
    // From here on a failure reports kUnreadable, not kNothing, because the clipboard did offer
    // something. An HDROP whose first name comes back empty also stays kUnreadable.
    picture.kind = ClipboardPicture::Kind::kUnreadable;
    if (!clipboard.open()) return picture;
    // A copied file keeps its own bytes: it goes before a bitmap.
    if (const auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) {
        picture.file = FirstDroppedFile(drop);
        if (!picture.file.empty()) picture.kind = ClipboardPicture::Kind::kFile;
        return picture;
    }
    // The clipboard owns the bitmap; it is only read here.
    if (const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        picture.png = PngFromBitmap(bitmap);
        if (!picture.png.empty()) picture.kind = ClipboardPicture::Kind::kImage;
    }
    return picture;
}
