// Not checks: take the pictures of the panel that the README shows (one
// file; three files; a file with its cover, also at 150 % display scaling
// through run_at_dpi.sh). Run on demand, one at a time, with QUENDRA_SCREENSHOT
// naming the BMP file to write:
//   gui_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot.*OneName
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "browse_helpers.h"
#include "model/dpi_scale.h"
#include "panel/panel_state.h"
#include "panel/wic_image.h"
#include "shell/gdi_guards.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

// Saves what the screen shows inside `rect` as a 24-bit bottom-up BMP.
bool SaveScreenArea(const RECT& rect, const std::string& path) {
    // Width and height come from a rectangle in screen coordinates, since the pixels are copied
    // from the whole screen's device context below.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height makes the DIB bottom-up, so its rows are already in the order a BMP file
    // stores them and can be written out unchanged.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // The DIB section hands back a pointer to its own pixel memory, which is what gets written to
    // the file after the copy.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copying from the screen takes whatever is visible in that area, so a window lying over the
    // main window would end up in the picture.
    const bool copied =
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != 0;
    // GDI may still be drawing into the DIB; flushing before the pixel memory is read makes the
    // copy complete.
    GdiFlush();
    // Each 24-bit row is padded to a multiple of four bytes, as the DIB stores it: a width of 1010
    // gives 3030 bytes, and (3030 + 3) & ~3 gives 3032.
    const auto rowBytes = static_cast<std::size_t>(((width * 3) + 3) & ~3);
    const auto imageBytes = rowBytes * static_cast<std::size_t>(height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow the two headers directly; a 24-bit image has no colour table between them.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + imageBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(pixels), static_cast<std::streamsize>(imageBytes));
    // The stream state covers the open and all three writes, so any one of them failing makes this
    // false.
    const bool written = static_cast<bool>(out);
    // The old bitmap goes back into the memory DC before the DIB is deleted, so the DIB is no
    // longer selected when it is freed.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied && written;
}

// Selects the row of `path` in the main window's list and waits until the
// panel shows its ID3v2 tag.
bool ShowInTheMainWindow(const gui_test::MainWindow& window, const std::string& path) {
    // The row is found by the file's full path as the list reports it; a path that is missing
    // returns false without changing the list's selection.
    const std::vector<gui_test::ListRow> rows = gui_test::ListRows(window.list());
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].path == Utf8ToWide(path)) row = static_cast<int>(i);
    }
    if (row < 0) return false;
    LVITEMW state = {};
    // The state mask limits the change to the selected and focused bits, so the row is selected
    // the same way a click would select it.
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
    // The panel checks its ID3v2 box once it has loaded the file, so a file without an ID3v2 tag
    // waits until PumpUntil gives up and returns false.
    return PumpUntil([&] { return IsChecked(window.panel(), IDC_V2_TAG); });
}

// Rows `top` to `bottom` from one colour to the other.
void FillRows(HDC dc, int width, int top, int bottom, COLORREF from, COLORREF to) {
    for (int y = top; y < bottom; ++y) {
        // t runs from 0 on the top row to 255 on the last row: for rows 0 to 375 the divisor is
        // 374, and y = 374 gives 255; std::max keeps a band one row high from dividing by zero.
        const int t = (y - top) * 255 / std::max(1, bottom - top - 1);
        // Each colour channel moves linearly from `from` to `to` in integer steps.
        auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
        const GdiObject<HBRUSH> brush(
            CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)),
                                 mix(GetGValue(from), GetGValue(to)),
                                 mix(GetBValue(from), GetBValue(to)))));
        // The band is one pixel high and spans the full width, so each row gets its own solid
        // colour.
        const RECT row = {0, y, width, y + 1};
        FillRect(dc, &row, brush.get());
    }
}

// A square album cover drawn with GDI: an evening sky over the sea, a sun,
// the album's name; as the bytes of a PNG file.
std::string DrawnCover(int side) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    // A negative height makes the bitmap top-down, so y = 0 is the top row where the sky begins.
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const GdiObject<HBITMAP> bitmap(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        MemoryDC dc(nullptr);
        const Selection selected(dc.get(), bitmap.get());
        // With a side of 600, the horizon is at row 375, and the sky fills rows 0 to 374.
        const int horizon = side * 5 / 8;
        FillRows(dc.get(), side, 0, horizon, RGB(32, 48, 96), RGB(248, 144, 64));
        const GdiObject<HBRUSH> sun(CreateSolidBrush(RGB(255, 214, 120)));
        const GdiObject<HPEN> noPen(CreatePen(PS_NULL, 0, 0));
        {
            const Selection brush(dc.get(), sun.get());
            // The null pen draws the sun with no outline, only the brush fill.
            const Selection pen(dc.get(), noPen.get());
            // With a side of 600, the ellipse spans x 225 to 375 and y 255 to 405; the sea is
            // painted after it, which hides the part below row 375.
            Ellipse(dc.get(), side * 3 / 8, horizon - side / 5, side * 5 / 8, horizon + side / 20);
        }
        FillRows(dc.get(), side, horizon, side, RGB(16, 56, 80), RGB(4, 16, 32));
        // The negative height asks for a character height of side / 7, which is 85 pixels for a
        // side of 600.
        const GdiObject<HFONT> font(CreateFontW(-side / 7, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                                CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                                FF_SWISS, L"Arial"));
        const Selection fontSelected(dc.get(), font.get());
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), RGB(250, 240, 225));
        // The name is centred in the bottom quarter of the square, rows 450 to 600 for a side of
        // 600.
        RECT title = {0, side * 3 / 4, side, side};
        DrawTextW(dc.get(), L"TIDES", -1, &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        GdiFlush();
    }
    // The PNG bytes are returned as a string so they can go into an APIC frame and into a file;
    // the caller treats an empty result as failure.
    const std::vector<std::uint8_t> png = PngFromBitmap(bitmap.get());
    return std::string(png.begin(), png.end());
}

}  // namespace

TEST(PanelScreenshot, DISABLED_FileWithBothTagsInTheMainWindow) {
    // The test stops before it creates any file if no output path is given.
    const char* target = std::getenv("QUENDRA_SCREENSHOT");
    ASSERT_NE(target, nullptr);
    V1Fields v1;
    v1.title = "Morning Light";
    v1.artist = "The Quiet Harbour";
    v1.album = "Tides";
    v1.year = "2004";
    v1.comment = "Remastered";
    v1.track = 3;
    v1.genre = 26;  // Ambient
    const std::string tag = Id3v2Tag(
        3,
        {Frame(3, "TIT2", Latin1Text("Morning Light (Extended)")),
         Frame(3, "TPE1",
               Utf16Text("The Quiet Harbour feat. Ma\xC3\xAF"
                         "a")),
         Frame(3, "TALB", Latin1Text("Tides")), Frame(3, "TYER", Latin1Text("2004")),
         Frame(
             3, "COMM",
             Latin1Comment("eng", "",
                           "Remastered from the original tapes.\r\nRecorded live at the harbour.")),
         Frame(3, "TRCK", Latin1Text("3/11")), Frame(3, "TCON", Latin1Text("Ambient")),
         Frame(3, "TCOM", Latin1Text("A. Lindqvist")), Frame(3, "TOPE", Latin1Text("Harbour Trio")),
         Frame(3, "TCOP", Latin1Text("2004 Driftwood Records")),
         Frame(3, "TENC", Latin1Text("LAME 3.100")),
         Frame(3, "WXXX", std::string("\0\0https://example.org/tides", 28))},
        512);
    testing_files::TempDir dir;
    const std::string song = dir.Write("Morning Light.mp3", tag + AudioBytes() + Id3v1Block(v1));
    // The second song has only an ID3v1 block, and the text file is there too, so the list shows
    // more than the one tagged file.
    dir.Write("Evening Tide.mp3", AudioBytes() + Id3v1Block(v1));
    dir.Write("liner notes.txt", "Recorded at the harbour.");

    // The size is given in fixed pixels here, unlike the cover test, which scales it to the
    // display's resolution.
    const gui_test::MainWindow window(1010, 690, gui_test::Focus::kTaken);
    const HTREEITEM folder = gui_test::InsertFolderAtTop(window.tree(), dir.path().wstring());
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), folder));
    const std::vector<gui_test::ListRow> rows = gui_test::ListRows(window.list());
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].path == Utf8ToWide(song)) row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    LVITEMW state = {};
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
    // The result is not checked: the picture is taken even if the panel never showed the tag.
    PumpUntil([&] { return IsChecked(window.panel(), IDC_V2_TAG); });
    // The focus goes to the list so that it, not a panel field, holds the focus when the picture
    // is taken.
    SetFocus(window.list());
    // RDW_UPDATENOW repaints the frame and every child before this call returns, so the screen is
    // up to date when it is copied.
    RedrawWindow(window.get(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    RECT area = {};
    // The window rectangle includes the frame and title bar, in screen coordinates, which is what
    // SaveScreenArea copies.
    GetWindowRect(window.get(), &area);
    EXPECT_TRUE(SaveScreenArea(area, target));
}

// Three files selected: their common values, "(different values)" and an
// ID3v1 box that only some of them fill.
TEST(PanelScreenshot, DISABLED_ThreeFilesSelectedInTheMainWindow) {
    const char* target = std::getenv("QUENDRA_SCREENSHOT");
    ASSERT_NE(target, nullptr);
    testing_files::TempDir dir;
    const struct {
        const char* name;
        const char* title;
        const char* comment;
        bool v1;
    } songs[] = {
        {"01 Morning Light.mp3", "Morning Light", "Remastered from the original tapes.", true},
        {"02 Low Tide.mp3", "Low Tide", "Recorded live at the harbour.", true},
        {"03 Driftwood.mp3", "Driftwood", "Bonus track.", false},
    };
    // The track runs 1, 2, 3 alongside the file names' prefixes and the "n/11" TRCK frames.
    int track = 1;
    for (const auto& song : songs) {
        V1Fields v1;
        v1.title = song.title;
        v1.artist = "The Quiet Harbour";
        v1.album = "Tides";
        v1.year = "2004";
        v1.track = track;
        v1.genre = 26;  // Ambient
        const std::string tag = Id3v2Tag(
            3,
            {Frame(3, "TIT2", Latin1Text(song.title)),
             Frame(3, "TPE1", Latin1Text("The Quiet Harbour")),
             Frame(3, "TALB", Latin1Text("Tides")), Frame(3, "TYER", Latin1Text("2004")),
             Frame(3, "COMM", Latin1Comment("eng", "", song.comment)),
             Frame(3, "TRCK", Latin1Text(std::to_string(track) + "/11")),
             Frame(3, "TCON", Latin1Text("Ambient")), Frame(3, "TCOM", Latin1Text("A. Lindqvist")),
             Frame(3, "TCOP", Latin1Text("2004 Driftwood Records")),
             Frame(3, "TENC", Latin1Text("LAME 3.100"))},
            512);
        // Only the first two songs get an ID3v1 block, so the ID3v1 box shows that only some of
        // the selected files have one.
        dir.Write(song.name, tag + AudioBytes() + (song.v1 ? Id3v1Block(v1) : ""));
        ++track;
    }
    dir.Write("liner notes.txt", "Recorded at the harbour.");

    const gui_test::MainWindow window(1010, 690, gui_test::Focus::kTaken);
    const HTREEITEM folder = gui_test::InsertFolderAtTop(window.tree(), dir.path().wstring());
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), folder));
    const std::vector<gui_test::ListRow> rows = gui_test::ListRows(window.list());
    LVITEMW state = {};
    // Only the selected bit is set, not the focused one, and only on rows whose file name contains
    // ".mp3"; the text file's row stays unselected.
    state.state = state.stateMask = LVIS_SELECTED;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (gui_test::FileNameOf(rows[i].path).find(L".mp3") == std::wstring::npos) continue;
        SendMessageW(window.list(), LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    // The wait ends once the panel's session holds all three files and no job is running; a
    // timeout here is not checked.
    PumpUntil(
        [&] { return ThePanel().session && ThePanel().session->size() == 3 && !ThePanel().job; },
        3000);
    SetFocus(window.list());
    RedrawWindow(window.get(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    RECT area = {};
    GetWindowRect(window.get(), &area);
    EXPECT_TRUE(SaveScreenArea(area, target));
}

// A file with its cover: the picture box below the ID3v2 fields.
TEST(PanelScreenshot, DISABLED_FileWithItsCoverInTheMainWindow) {
    const char* target = std::getenv("QUENDRA_SCREENSHOT");
    ASSERT_NE(target, nullptr);
    gui_test::PrepareProgram();  // COM, for WIC
    const std::string cover = DrawnCover(600);
    ASSERT_FALSE(cover.empty());
    // The frame body follows the APIC layout: an encoding byte, the NUL-terminated MIME type, a
    // picture-type byte, the NUL-terminated description, then the PNG bytes.
    const std::string apic =
        std::string(1, '\0') + "image/png" + std::string(1, '\0') + '\x03' + "Cover" +
        std::string(1, '\0') + cover;
    const std::string tag = Id3v2Tag(
        3,
        {Frame(3, "TIT2", Latin1Text("Morning Light")),
         Frame(3, "TPE1", Latin1Text("The Quiet Harbour")),
         Frame(3, "TALB", Latin1Text("Tides")), Frame(3, "TYER", Latin1Text("2004")),
         Frame(3, "COMM", Latin1Comment("eng", "", "Remastered from the original tapes.")),
         Frame(3, "TRCK", Latin1Text("3/11")), Frame(3, "TCON", Latin1Text("Ambient")),
         Frame(3, "TCOM", Latin1Text("A. Lindqvist")),
         Frame(3, "TCOP", Latin1Text("2004 Driftwood Records")),
         Frame(3, "TENC", Latin1Text("LAME 3.100")), Frame(3, "APIC", apic)},
        512);
    V1Fields v1;
    v1.title = "Morning Light";
    v1.artist = "The Quiet Harbour";
    v1.album = "Tides";
    v1.year = "2004";
    v1.track = 3;
    v1.genre = 26;  // Ambient
    testing_files::TempDir dir;
    const std::string song =
        dir.Write("03 Morning Light.mp3", tag + AudioBytes() + Id3v1Block(v1));
    // This song has only audio and no tag at all, so the list holds a file that has nothing to
    // show.
    dir.Write("01 Low Tide.mp3", AudioBytes());
    dir.Write("front.png", cover);

    // The window's size at the display's resolution.
    HDC screen = GetDC(nullptr);
    // The vertical DPI is read from the screen's device context and passed to ScaleToDpi with each
    // size, so the capture follows the display's scaling.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const gui_test::MainWindow window(ScaleToDpi(1010, dpi), ScaleToDpi(860, dpi),
                                      gui_test::Focus::kTaken);
    const HTREEITEM folder = gui_test::InsertFolderAtTop(window.tree(), dir.path().wstring());
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), folder));
    // Unlike the other two tests, this one stops if the panel never shows the song's ID3v2 tag.
    ASSERT_TRUE(ShowInTheMainWindow(window, song));
    SetFocus(window.list());
    RedrawWindow(window.get(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    RECT area = {};
    GetWindowRect(window.get(), &area);
    EXPECT_TRUE(SaveScreenArea(area, target));
}
