// For the tests of the panel's cover: small two-coloured images in each
// format WIC decodes (left half one colour, right half another, so that a
// test can read the halves back from the picture box), picture frames, the
// clipboard, and a panel tall enough to show the picture box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "panel/cover_dialogs.h"
#include "test_panel_fixture.h"

namespace cover_testing {

constexpr COLORREF kLeft = RGB(200, 30, 30);
constexpr COLORREF kRight = RGB(20, 40, 210);

enum class ImageKind { kPng, kBmp, kGif, kJpeg };

// A `width` by `height` image, its left half kLeft, its right half kRight.
// PNG, BMP and GIF are written byte by byte; JPEG by WIC's encoder.
std::string TwoColourImage(ImageKind kind, int width, int height);

// The data of an APIC frame: ISO-8859-1 description, then the bytes.
std::string ApicData(const std::string& mime, int type, const std::string& description,
                     const std::string& image);

// Puts a file (CF_HDROP) or a bitmap of two colours on the clipboard, as a
// device-independent bitmap (CF_DIB) or as a bitmap handle (CF_BITMAP).
bool PutFileOnClipboard(HWND owner, const std::wstring& path);
enum class BitmapFormat { kDib, kBitmapHandle };
bool PutBitmapOnClipboard(HWND owner, BitmapFormat format, int width, int height);
bool EmptyTheClipboard(HWND owner);

// Whether two colours differ by at most `tolerance` in each channel.
bool Near(COLORREF a, COLORREF b, int tolerance);

// The bytes of picture `index` of a file's ID3v2 tag; empty when none.
std::string PictureBytes(const std::string& path, std::size_t index);

// The panel's tests with a panel tall enough for its picture box.
class CoverTest : public panel_testing::PanelTest {
  protected:
    CoverTest();
    ~CoverTest() override;

    HWND box() const { return host.control(IDC_COVER_BOX); }
    // Pixels as the picture box painted them, in its client coordinates.
    COLORREF PixelAt(int x, int y) const;
    int BoxSide() const;
    // Whether the box shows the two colours of TwoColourImage (2:1) side by
    // side, its aspect kept: the rows above and below are the background.
    ::testing::AssertionResult ShowsTwoColours(int tolerance) const;
    // The picture box's placeholder text (its window text).
    std::wstring BoxText() const;

    // The path the next file dialog gives, and what the dialogs were asked.
    std::wstring nextPath;
    std::vector<CoverDialogRequest> asked;
};

}  // namespace cover_testing
