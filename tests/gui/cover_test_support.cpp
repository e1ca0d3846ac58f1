/*
 * Builds small test pictures whose left half is kLeft and right half kRight. PNG, BMP and GIF are
 * encoded by hand; JPEG goes through EncodeBitmap. Other helpers put a file list or a bitmap on
 * the clipboard, build APIC frame data, read a picture back from a tag and compare colours within
 * a tolerance. CoverTest enlarges the host, installs a file chooser that records each request and
 * answers nextPath, and undoes both when done. Its probes repaint the picture box and read its
 * pixels from the screen.
 */
#include "cover_test_support.h"

#include <shlobj.h>
#include <wincodec.h>

#include <cstdlib>
#include <cstring>

#include "panel/wic_image.h"

namespace cover_testing {

namespace {

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Bitwise CRC-32 with the reflected polynomial, starting and ending with all ones. 0u - (crc & 1)
// is all ones only when the low bit is set, so the polynomial is applied only then.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// zlib's checksum, with both sums kept modulo 65521. One zero byte gives a=1, b=1, so 0x00010001.
std::uint32_t Adler32(const std::string& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A column is left only when it lies strictly below width/2: width 5 gives 2 left and 3 right
// columns.
COLORREF ColourAt(int x, int width) {
    return x < width / 2 ? kLeft : kRight;
}

// The length counts the data only, while the CRC covers the type and the data.
void PngChunk(std::string& png, const char* type, const std::string& data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    PutBigEndian(png, Crc32(body));
}

// 8-bit RGB, one filter byte (none) per row, in stored deflate blocks.
std::string Png(int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        // Filter type 0 (none) leads every row, so a row takes 1 + 3*width bytes.
        rows += '\0';
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ColourAt(x, width);
            rows += static_cast<char>(GetRValue(c));
            rows += static_cast<char>(GetGValue(c));
            rows += static_cast<char>(GetBValue(c));
        }
    }
    std::string zlib("\x78\x01", 2);
    // A stored block holds at most 65535 bytes. The `at == 0` test still writes one final block
    // for an empty image. Example: 300 by 300 gives 90300 bytes, sent as 65535 then 24765.
    for (std::size_t at = 0; at < rows.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, rows.size() - at);
        // The first byte sets the final-block bit on the last block only; its block-type bits are
        // 00 (stored).
        zlib += static_cast<char>(at + length >= rows.size() ? 1 : 0);
        PutLittleEndian(zlib, static_cast<std::uint32_t>(length), 2);
        // LEN followed by its one's complement NLEN, as a stored block requires.
        PutLittleEndian(zlib, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        zlib += rows.substr(at, length);
    }
    // The Adler-32 trailer covers the uncompressed rows, not the block headers.
    PutBigEndian(zlib, Adler32(rows));
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", zlib);
    PngChunk(png, "IEND", "");
    return png;
}

// 24-bit bottom-up rows padded to four bytes.
std::string Bmp(int width, int height) {
    // Rows are rounded up to four bytes: width 5 needs 15 bytes and gets 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ColourAt(x, width);
            // BMP stores each pixel as blue, green, red.
            pixels += static_cast<char>(GetBValue(c));
            pixels += static_cast<char>(GetGValue(c));
            pixels += static_cast<char>(GetRValue(c));
        }
        pixels += std::string(static_cast<std::size_t>(rowBytes - width * 3), '\0');
    }
    std::string bmp = "BM";
    // The file size is 54 + pixels: a 14-byte file header plus a 40-byte info header.
    PutLittleEndian(bmp, static_cast<std::uint32_t>(54 + pixels.size()), 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 54, 4);
    PutLittleEndian(bmp, 40, 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
    // A positive height means bottom-up rows; every row is the same, so the order shows nowhere.
    PutLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 24, 2);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(pixels.size()), 4);
    // 2835 pixels per metre is about 72 dpi, in both directions.
    PutLittleEndian(bmp, 2835, 4);
    PutLittleEndian(bmp, 2835, 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 0, 4);
    return bmp + pixels;
}

// Two palette entries; LZW with a minimum code size of 2, every code 3 bits
// wide: a clear code before every second pixel keeps the table from growing.
std::string Gif(int width, int height) {
    std::string gif = "GIF89a";
    PutLittleEndian(gif, static_cast<std::uint32_t>(width), 2);
    PutLittleEndian(gif, static_cast<std::uint32_t>(height), 2);
    // 0x80 marks a global colour table with a size field of 0, so two entries; the background
    // index and aspect are 0.
    gif += std::string("\x80\x00\x00", 3);
    for (const COLORREF c : {kLeft, kRight}) {
        gif += static_cast<char>(GetRValue(c));
        gif += static_cast<char>(GetGValue(c));
        gif += static_cast<char>(GetBValue(c));
    }
    gif += '\x2C';
    PutLittleEndian(gif, 0, 4);
    PutLittleEndian(gif, static_cast<std::uint32_t>(width), 2);
    PutLittleEndian(gif, static_cast<std::uint32_t>(height), 2);
    gif += '\0';
    // A minimum code size of 2 makes 4 the clear code and 5 the end code, with codes starting 3
    // bits wide.
    gif += '\x02';
    std::string data;
    std::uint32_t buffer = 0;
    int bits = 0;
    // Codes are packed least significant bit first, and each full byte goes out at once.
    auto put = [&](std::uint32_t code) {
        buffer |= code << bits;
        bits += 3;
        while (bits >= 8) {
            data += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        }
    };
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pair of pixels follows its own clear code, so only one table entry is added
            // before the next clear and the width stays at 3 bits.
            if (count++ % 2 == 0) put(4);
            put(x < width / 2 ? 0u : 1u);
        }
    }
    put(5);
    // The last partial byte is written with its unused high bits zero.
    if (bits > 0) data += static_cast<char>(buffer & 0xFF);
    // Image data goes in sub-blocks of at most 255 bytes, each led by its length.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    // A zero-length block ends the data and ';' ends the file.
    gif += ';';
    return gif;
}

// A packed DIB (header, then bottom-up 24-bit rows) of the two colours.
std::string PackedDib(int width, int height) {
    const std::string bmp = Bmp(width, height);
    // Dropping the 14-byte file header leaves the info header followed by the pixels.
    return bmp.substr(14);
}

// The two colours as a bitmap of the display's kind.
HBITMAP TwoColourBitmap(int width, int height) {
    const std::string dib = PackedDib(width, height);
    HDC screen = GetDC(nullptr);
    // The pixels start biSize (40) bytes in, because a 24-bit DIB has no colour table.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    dib.data() + info->bmiHeader.biSize, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

std::string Jpeg(int width, int height) {
    // JPEG goes through the same encoder the panel uses, from a screen-compatible bitmap that is
    // freed afterwards.
    const HBITMAP bitmap = TwoColourBitmap(width, height);
    const std::vector<std::uint8_t> jpeg = EncodeBitmap(bitmap, GUID_ContainerFormatJpeg);
    DeleteObject(bitmap);
    return std::string(jpeg.begin(), jpeg.end());
}

// EmptyClipboard makes `owner` the clipboard owner before the data is set.
bool PutOnClipboard(HWND owner, UINT format, HANDLE data) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const bool put = SetClipboardData(format, data) != nullptr;
    CloseClipboard();
    return put;
}

// Moveable global memory is the kind SetClipboardData takes for CF_HDROP and CF_DIB.
HGLOBAL GlobalCopy(const void* data, std::size_t size) {
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!global) return nullptr;
    std::memcpy(GlobalLock(global), data, size);
    GlobalUnlock(global);
    return global;
}

}  // namespace

std::string TwoColourImage(ImageKind kind, int width, int height) {
    switch (kind) {
        case ImageKind::kPng:
            return Png(width, height);
        case ImageKind::kBmp:
            return Bmp(width, height);
        case ImageKind::kGif:
            return Gif(width, height);
        case ImageKind::kJpeg:
            return Jpeg(width, height);
    }
    // Reached only for a value outside the four kinds, which yields an empty string.
    return {};
}

std::string ApicData(const std::string& mime, int type, const std::string& description,
                     const std::string& image) {
    // APIC layout: text encoding byte 0, MIME type, NUL, picture type, description, NUL, then the
    // image bytes.
    return std::string(1, '\0') + mime + std::string(1, '\0') + static_cast<char>(type) +
           description + std::string(1, '\0') + image;
}

bool PutFileOnClipboard(HWND owner, const std::wstring& path) {
    // A DROPFILES header with pFiles pointing just past it, then the wide path with its NUL, then
    // one more wide NUL ending the list.
    std::string drop(sizeof(DROPFILES), '\0');
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(drop.data(), &header, sizeof header);
    drop.append(reinterpret_cast<const char*>(path.c_str()), (path.size() + 1) * sizeof(wchar_t));
    drop.append(sizeof(wchar_t), '\0');
    return PutOnClipboard(owner, CF_HDROP, GlobalCopy(drop.data(), drop.size()));
}

bool PutBitmapOnClipboard(HWND owner, BitmapFormat format, int width, int height) {
    if (format == BitmapFormat::kDib) {
        const std::string dib = PackedDib(width, height);
        return PutOnClipboard(owner, CF_DIB, GlobalCopy(dib.data(), dib.size()));
    }
    const HBITMAP bitmap = TwoColourBitmap(width, height);
    // The clipboard owns the bitmap once it took it.
    if (PutOnClipboard(owner, CF_BITMAP, bitmap)) return true;
    DeleteObject(bitmap);
    return false;
}

bool EmptyTheClipboard(HWND owner) {
    if (!OpenClipboard(owner)) return false;
    const bool emptied = EmptyClipboard() != FALSE;
    CloseClipboard();
    return emptied;
}

// GetRValue and the others yield bytes that promote to int, so the differences can be negative
// before std::abs.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string PictureBytes(const std::string& path, std::size_t index) {
    TID3v2 tag(path);
    tag.Read();
    std::vector<std::uint8_t> bytes;
    // An empty string stands for a picture that GetPictureData cannot give; an exception from Read
    // propagates.
    if (!tag.GetPictureData(index, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

CoverTest::CoverTest() {
    // Room below the ID3v2 fields for the picture box.
    SetWindowPos(host.window(), nullptr, 0, 0, 1060, 740, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(host.panel(), 200, 0, 800, 600, TRUE);
    // Every request is recorded in `asked`, and whatever nextPath holds when the dialog would open
    // is the answer.
    SetCoverFileChooser([this](HWND, const CoverDialogRequest& request) {
        asked.push_back(request);
        return nextPath;
    });
    // Lets the moves and the chooser's setup be processed before a test starts.
    panel_testing::PumpPending();
}

CoverTest::~CoverTest() {
    // Removing the chooser restores the normal dialog for later tests.
    SetCoverFileChooser(nullptr);
    EmptyTheClipboard(host.window());
}

COLORREF CoverTest::PixelAt(int x, int y) const {
    // UpdateWindow forces any pending paint first, so GetPixel reads what is drawn now.
    UpdateWindow(box());
    HDC dc = GetDC(box());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(box(), dc);
    return colour;
}

int CoverTest::BoxSide() const {
    RECT client = {};
    GetClientRect(box(), &client);
    // The client width is taken as the side of a square box, as the probes assume.
    return client.right;
}

::testing::AssertionResult CoverTest::ShowsTwoColours(int tolerance) const {
    const int side = BoxSide();
    // Below 40 the eighths used by the probes would fall too close together to tell apart.
    if (side < 40) return ::testing::AssertionFailure() << "the box is " << side << " wide";
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    // A 2:1 picture fitted into a square spans rows side/4 to 3*side/4. With side 200 that is rows
    // 50 to 150: probes at 75 and 125 land on the picture, and those at 25 and 175 land on the
    // background.
    const struct {
        int x, y;
        COLORREF expected;
        const char* where;
    } probes[] = {
        {side / 4, side / 2, kLeft, "left half"},
        {side * 3 / 4, side / 2, kRight, "right half"},
        {side / 4, side / 2 - side / 8, kLeft, "left half, higher"},
        {side * 3 / 4, side / 2 + side / 8, kRight, "right half, lower"},
        // A 2:1 picture fills half the square's height: above and below it
        // the background shows.
        {side / 2, side / 8, background, "above the picture"},
        {side / 2, side - side / 8, background, "below the picture"},
    };
    for (const auto& probe : probes) {
        const COLORREF seen = PixelAt(probe.x, probe.y);
        // The tolerance absorbs JPEG loss and smoothing from scaling.
        if (!Near(seen, probe.expected, tolerance)) {
            return ::testing::AssertionFailure()
                   << probe.where << " at " << probe.x << "," << probe.y << " of " << side
                   << ": seen " << std::hex << seen << ", expected " << probe.expected;
        }
    }
    return ::testing::AssertionSuccess();
}

std::wstring CoverTest::BoxText() const {
    // Returns the box's window text.
    return gui_test::WindowText(box());
}

}  // namespace cover_testing
