/*
 * Turns image file bytes into a GDI bitmap ready to draw, and a GDI bitmap back into encoded image
 * bytes, through WIC. Decoding runs from a memory stream through a decoder, its first frame, an
 * optional Fant scaler when a side exceeds kMaxDrawnSide and a converter to premultiplied 32-bit
 * BGRA copied straight into a top-down DIB section, whose transparent parts are then flattened
 * onto a background colour. Encoding wraps the bitmap with its alpha ignored, converts it to
 * 24-bit BGR and writes one frame into an HGLOBAL-backed stream whose bytes are copied out. Each
 * call creates its own factory, so COM must be initialised on the calling thread.
 */
#include "panel/wic_image.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "browse/shell_memory.h"

namespace {

ComPtr<IWICImagingFactory> Factory() {
    ComPtr<IWICImagingFactory> factory;
    // A failed CoCreateInstance leaves the pointer empty, which callers test instead of the
    // HRESULT.
    CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                     IID_IWICImagingFactory, factory.putVoid());
    return factory;
}

// The size a picture is drawn from: its own, or scaled down with its
// aspect kept so that neither side exceeds the limit.
void DrawnSize(UINT width, UINT height, UINT& drawnWidth, UINT& drawnHeight) {
    const UINT limit = DecodedImage::kMaxDrawnSide;
    drawnWidth = width;
    drawnHeight = height;
    // Only an image with a side over the limit is scaled. 3000x2000 gives 1024 by 2000*1024/3000 =
    // 682; 1000x4000 gives 256 by 1024. The 64-bit product keeps side times limit from overflowing
    // UINT, and the floor of 1 keeps a 5000x2 image from shrinking to 2*1024/5000 = 0 rows.
    if (width <= limit && height <= limit) return;
    if (width >= height) {
        drawnWidth = limit;
        drawnHeight = std::max<UINT>(
            1, static_cast<UINT>(static_cast<unsigned long long>(height) * limit / width));
    } else {
        drawnHeight = limit;
        drawnWidth = std::max<UINT>(
            1, static_cast<UINT>(static_cast<unsigned long long>(width) * limit / height));
    }
}

HBITMAP CreateTopDownDib(UINT width, UINT height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the DIB top-down, so its rows lie in memory in the order WIC's
    // CopyPixels writes them; at 32 bits a row is exactly width * 4 bytes with no padding.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Premultiplied BGRA over an opaque background: colour + (1 - alpha) x background.
void LayOver(std::uint8_t* pixels, std::size_t count, COLORREF background) {
    // The background is split in B, G, R order to match the byte order of 32bppPBGRA.
    const std::uint8_t under[3] = {GetBValue(background), GetGValue(background),
                                   GetRValue(background)};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* pixel = pixels + i * 4;
        const unsigned clear = 255u - pixel[3];
        for (int c = 0; c < 3; ++c) {
            // As the colour is already premultiplied, only the background's share is added,
            // rounded by the +127. Alpha 128 over a white background turns a colour byte of 100
            // into 100 + (127*255 + 127) / 255 = 227; a fully clear pixel becomes the background
            // exactly. The min caps bytes that would pass 255.
            pixel[c] = static_cast<std::uint8_t>(
                std::min(255u, pixel[c] + (clear * under[c] + 127u) / 255u));
        }
        // Every pixel ends opaque, so the bitmap draws the same with or without alpha blending.
        pixel[3] = 255;
    }
}

}  // namespace

DecodedImage::DecodedImage(HBITMAP bitmap, UINT width, UINT height, UINT imageWidth,
                           UINT imageHeight)
    : bitmap_(bitmap),
      width_(width),
      height_(height),
      imageWidth_(imageWidth),
      imageHeight_(imageHeight) {}

DecodedImage::~DecodedImage() {
    if (bitmap_) DeleteObject(bitmap_);
}

std::unique_ptr<DecodedImage> DecodeImage(const std::uint8_t* bytes, std::size_t size,
                                          COLORREF background) {
    // The size must fit the DWORD that InitializeFromMemory takes.
    if (!bytes || size == 0 || size > MAXDWORD) return nullptr;
    const ComPtr<IWICImagingFactory> factory = Factory();
    if (!factory) return nullptr;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size)))) {
        return nullptr;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)) ||
        width == 0 || height == 0) {
        return nullptr;
    }
    UINT drawnWidth = 0;
    UINT drawnHeight = 0;
    DrawnSize(width, height, drawnWidth, drawnHeight);
    // The converter pulls its pixels from the frame itself or, when the image is scaled, from the
    // scaler in front of it.
    IWICBitmapSource* source = frame.get();
    ComPtr<IWICBitmapScaler> scaler;
    if (drawnWidth != width || drawnHeight != height) {
        if (FAILED(factory->CreateBitmapScaler(scaler.put())) ||
            FAILED(scaler->Initialize(frame.get(), drawnWidth, drawnHeight,
                                      WICBitmapInterpolationModeFant))) {
            return nullptr;
        }
        source = scaler.get();
    }
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        return nullptr;
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(drawnWidth, drawnHeight, &bits);
    if (!bitmap) return nullptr;
    // The image takes the bitmap before CopyPixels, so the bitmap is deleted by its destructor on
    // the failing return that follows.
    auto image = std::make_unique<DecodedImage>(bitmap, drawnWidth, drawnHeight, width, height);
    // At most 1024 * 4 = 4096 bytes a row and 4 MiB in all, so the UINT buffer size cannot
    // overflow.
    const UINT stride = drawnWidth * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * drawnHeight,
                                     static_cast<BYTE*>(bits)))) {
        return nullptr;
    }
    LayOver(static_cast<std::uint8_t*>(bits), static_cast<std::size_t>(drawnWidth) * drawnHeight,
            background);
    GdiFlush();
    return image;
}

std::vector<std::uint8_t> EncodeBitmap(HBITMAP bitmap, REFGUID container) {
    const ComPtr<IWICImagingFactory> factory = Factory();
    if (!factory || !bitmap) return {};
    ComPtr<IWICBitmap> pixels;
    UINT width = 0;
    UINT height = 0;
    // WICBitmapIgnoreAlpha drops the bitmap's alpha byte, which a 24-bit file could not hold
    // anyway.
    if (FAILED(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha,
                                                pixels.put())) ||
        FAILED(pixels->GetSize(&width, &height)) || width == 0 || height == 0) {
        return {};
    }
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(pixels.get(), GUID_WICPixelFormat24bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    ComPtr<IStream> memory;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // SetPixelFormat writes back the format the encoder will take; anything other than 24-bit BGR
    // ends the encode with an empty result.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // With a null handle and TRUE, the stream allocates its own HGLOBAL and frees it on release,
    // so `global` below is only borrowed while `memory` lives.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.put())) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
        FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(width, height)) ||
        FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ||
        FAILED(frame->WriteSource(converter.get(), nullptr)) || FAILED(frame->Commit()) ||
        FAILED(encoder->Commit())) {
        return {};
    }
    STATSTG stat = {};
    HGLOBAL global = nullptr;
    // The HGLOBAL may be larger than the data written, so the length comes from Stat; a stream
    // over 4 GiB (a non-zero HighPart) is refused.
    if (FAILED(memory->Stat(&stat, STATFLAG_NONAME)) ||
        FAILED(GetHGlobalFromStream(memory.get(), &global)) || stat.cbSize.HighPart != 0) {
        return {};
    }
    const auto length = static_cast<std::size_t>(stat.cbSize.LowPart);
    if (length > GlobalSize(global)) return {};
    const void* data = GlobalLock(global);
    if (!data) return {};
    std::vector<std::uint8_t> png(length);
    std::memcpy(png.data(), data, length);
    GlobalUnlock(global);
    return png;
}

std::vector<std::uint8_t> PngFromBitmap(HBITMAP bitmap) {
    return EncodeBitmap(bitmap, GUID_ContainerFormatPng);
}
