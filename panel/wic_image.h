// Pictures decoded and encoded by the Windows Imaging Component (WIC),
// which Windows and Wine carry: JPEG, PNG, GIF and BMP at least. Used on
// the window's thread, inside its COM apartment.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A picture ready to be drawn: a 32-bit top-down DIB section, its
// transparent parts laid over `background`, no larger than kMaxDrawnSide
// on either side (a larger image is scaled down with its aspect kept).
class DecodedImage {
  public:
    static constexpr UINT kMaxDrawnSide = 1024;

    DecodedImage(HBITMAP bitmap, UINT width, UINT height, UINT imageWidth, UINT imageHeight);
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    HBITMAP bitmap() const { return bitmap_; }
    // The bitmap's size.
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    // The image's own size in pixels.
    UINT imageWidth() const { return imageWidth_; }
    UINT imageHeight() const { return imageHeight_; }

  private:
    HBITMAP bitmap_;
    UINT width_;
    UINT height_;
    UINT imageWidth_;
    UINT imageHeight_;
};

// Decodes the first frame of an image; null when WIC cannot (an unknown
// format, damaged data).
std::unique_ptr<DecodedImage> DecodeImage(const std::uint8_t* bytes, std::size_t size,
                                          COLORREF background);

// A bitmap as the bytes of an image file of WIC's `container` format
// (GUID_ContainerFormatPng, GUID_ContainerFormatJpeg, ...), 24 bits per
// pixel; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodeBitmap(HBITMAP bitmap, REFGUID container);
// A bitmap as the bytes of a PNG file; empty when it cannot be encoded.
std::vector<std::uint8_t> PngFromBitmap(HBITMAP bitmap);
