// The self-drawn frame on a real overlapped window: its bitmaps, its
// hit-testing, the picture each caption button shows after each event, and
// the system command each button sends.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "shell/frame_geometry.h"
#include "shell/frame_painter.h"
#include "shell/main_window.h"
#include "shell/window_frame.h"

namespace {

using gui_test::PumpPending;
using gui_test::PumpUntil;

// Casting each coordinate through short before WORD keeps negative screen coordinates as 16-bit
// two's complement, so the receiver's sign-extending unpack gets them back; x = -5 travels as
// 0xFFFB.
LPARAM ScreenPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// --- Bitmap resources ---

struct BitmapCase {
    const wchar_t* name;
    int width;
    int height;
};

// The first three entries are the bar and frame strips and the other sixteen are button pictures;
// ButtonPicturesSitOnThePlainBar starts at index 3 and depends on this order.
const BitmapCase kBitmaps[] = {
    {L"BMP_BAR_ACTIVE", 1, 27}, {L"BMP_FRAME", 4, 1}, {L"BMP_FRAME_BOTTOM", 1, 4},
    {L"BMP_MIN_NORM", 26, 27},  {L"BMP_MIN_DEAC", 26, 27},  {L"BMP_MIN_FOCUS", 26, 27},
    {L"BMP_MIN_PUSH", 26, 27},  {L"BMP_MAX_NORM", 26, 27},  {L"BMP_MAX_DEAC", 26, 27},
    {L"BMP_MAX_FOCUS", 26, 27}, {L"BMP_MAX_PUSH", 26, 27},  {L"BMP_RES_NORM", 26, 27},
    {L"BMP_RES_DEAC", 26, 27},  {L"BMP_RES_FOCUS", 26, 27}, {L"BMP_RES_PUSH", 26, 27},
    {L"BMP_EXIT_NORM", 44, 27}, {L"BMP_EXIT_DEAC", 44, 27}, {L"BMP_EXIT_FOCUS", 44, 27},
    {L"BMP_EXIT_PUSH", 44, 27},
};

// A bitmap resource read as it is stored: header and 24-bit rows.
class StoredBitmap {
public:
    // Type 2 is RT_BITMAP in the executable's own module. A bitmap resource starts at its
    // BITMAPINFOHEADER with no file header, so the locked pointer is the header itself. When the
    // resource is absent, header_ stays null, and every test asserts on that before calling Pixel.
    explicit StoredBitmap(const wchar_t* name) {
        const HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
        if (!found) return;
        header_ = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
    }
    const BITMAPINFOHEADER* header() const { return header_; }

    // The colour at (x, y), y counted from the top.
    COLORREF Pixel(int x, int y) const {
        // Rows are padded to a multiple of four bytes: width 26 gives 78 bytes padded to 80, width
        // 1 gives 3 padded to 4, and width 44 gives 132 unchanged.
        const int rowSize = (header_->biWidth * 3 + 3) / 4 * 4;
        // A 24-bit BI_RGB bitmap carries no colour table, so the rows begin right after biSize
        // bytes of header.
        const auto* bits = reinterpret_cast<const BYTE*>(header_) + header_->biSize;
        // With a positive biHeight the rows are stored bottom-up, so top row y is stored row
        // biHeight - 1 - y; for height 27, y = 0 reads stored row 26.
        const BYTE* pixel = bits + (header_->biHeight - 1 - y) * rowSize + x * 3;
        // Each stored pixel is blue, green, red, so the bytes are reversed into RGB order.
        return RGB(pixel[2], pixel[1], pixel[0]);
    }

private:
    const BITMAPINFOHEADER* header_ = nullptr;
};

// Copies each wide character into a char, which suits the ASCII resource names and picture names
// it is given for traces and printing.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// COLORREF keeps red in its low byte, so a 0xRRGGBB literal is split into channels: Hex(0x123456)
// equals RGB(0x12, 0x34, 0x56).
COLORREF Hex(unsigned value) { return RGB(value >> 16, (value >> 8) & 0xFF, value & 0xFF); }

// A positive biHeight is checked here, and Pixel's bottom-up row arithmetic relies on it.
TEST(FrameBitmaps, AreStoredWith24BitsPerPixelAtTheirSizes) {
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(Narrow(c.name));
        const StoredBitmap bitmap(c.name);
        // ASSERT stops the test at the first missing bitmap, because the checks that follow
        // dereference the header.
        ASSERT_NE(bitmap.header(), nullptr) << "missing bitmap";
        EXPECT_EQ(bitmap.header()->biBitCount, 24);
        EXPECT_EQ(bitmap.header()->biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(bitmap.header()->biWidth, c.width);
        EXPECT_EQ(bitmap.header()->biHeight, c.height);
    }
}

TEST(FrameBitmaps, BarAndFrameHaveTheirExactColours) {
    // One value per row of the one-pixel-wide bar, top to bottom, from its light top line to its
    // dark bottom line.
    const unsigned bar[27] = {0x86AFBB, 0x488C9E, 0x43889B, 0x3E8599, 0x307C91, 0x27768C, 0x1C6F86,
                              0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86,
                              0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86,
                              0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x1B6F86, 0x073A5C};
    const StoredBitmap barBitmap(L"BMP_BAR_ACTIVE");
    ASSERT_NE(barBitmap.header(), nullptr);
    for (int y = 0; y < 27; ++y) EXPECT_EQ(barBitmap.Pixel(0, y), Hex(bar[y])) << "row " << y;

    // One value per column of the one-row frame strip, from column 0;
    // FramePaintReachesTheWindowsPixels expects column 0 at the window's outermost left pixel.
    const unsigned frame[4] = {0x7C9DB1, 0x094A74, 0x073A5C, 0x073A5C};
    const StoredBitmap frameBitmap(L"BMP_FRAME");
    ASSERT_NE(frameBitmap.header(), nullptr);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(frameBitmap.Pixel(x, 0), Hex(frame[x])) << "column " << x;

    // The bottom strip is one column wide, so its four values are read down its rows.
    const unsigned bottom[4] = {0x15384C, 0x073A5C, 0x15384C, 0x15384C};
    const StoredBitmap bottomBitmap(L"BMP_FRAME_BOTTOM");
    ASSERT_NE(bottomBitmap.header(), nullptr);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(bottomBitmap.Pixel(0, y), Hex(bottom[y])) << "row " << y;
}

// Each button picture is a piece of caption bar: its light top line above
// the face, the bar's teal below it and the dark bottom line.
TEST(FrameBitmaps, ButtonPicturesSitOnThePlainBar) {
    // Index 3 is the first button picture, so the bar and frame strips are skipped.
    for (std::size_t i = 3; i < std::size(kBitmaps); ++i) {
        const StoredBitmap bitmap(kBitmaps[i].name);
        ASSERT_NE(bitmap.header(), nullptr);
        for (int x = 0; x < kBitmaps[i].width; ++x) {
            EXPECT_EQ(bitmap.Pixel(x, 0), Hex(0x86AFBB)) << "bitmap " << i << " x " << x;
            // Rows 19 to 25 match the bar's plain rows. The caption-button hit rectangles in the
            // geometry test also end at row 19, so the plain band under each face is not
            // clickable.
            for (int y = 19; y <= 25; ++y) {
                EXPECT_EQ(bitmap.Pixel(x, y), Hex(0x1B6F86)) << "bitmap " << i << " x " << x;
            }
            EXPECT_EQ(bitmap.Pixel(x, 26), Hex(0x073A5C)) << "bitmap " << i << " x " << x;
        }
    }
}

// --- Geometry ---

TEST(FrameGeometry, ButtonsAndBarOfAn800PixelWideWindow) {
    // With these metrics the pictures come out 27 rows high, as tall as the bitmaps. The buttons
    // are laid out from the right: close is 44 wide and ends 10 pixels in from the edge, at 790,
    // maximise takes 720 to 746, and minimise takes 694 to 720.
    const FrameMetrics metrics = {4, 4, 23};
    const CaptionButtonRects buttons = LayoutCaptionButtons(800, metrics);
    const struct {
        CaptionButton button;
        RECT picture;
        // The hit rectangle leaves out the picture's top row and stops at row 19.
        RECT hit;
    } expected[] = {
        {CaptionButton::Minimise, {694, 0, 720, 27}, {694, 1, 720, 19}},
        {CaptionButton::MaximiseOrRestore, {720, 0, 746, 27}, {720, 1, 746, 19}},
        {CaptionButton::Close, {746, 0, 790, 27}, {746, 1, 790, 19}},
    };
    for (const auto& e : expected) {
        EXPECT_TRUE(EqualRect(&RectsOf(buttons, e.button).picture, &e.picture));
        EXPECT_TRUE(EqualRect(&RectsOf(buttons, e.button).hit, &e.hit));
    }
    // The bar is split on either side of the buttons; the side frames start below the 27-row
    // strip, and the bottom frame starts at x = 4, after the left frame.
    const FrameAreas areas = LayoutFrameAreas(800, 600, metrics);
    const RECT barLeft = {0, 0, 694, 27}, barRight = {790, 0, 800, 27};
    const RECT left = {0, 27, 4, 600}, right = {796, 27, 800, 600}, bottom = {4, 596, 800, 600};
    EXPECT_TRUE(EqualRect(&areas.barLeft, &barLeft));
    EXPECT_TRUE(EqualRect(&areas.barRight, &barRight));
    EXPECT_TRUE(EqualRect(&areas.leftFrame, &left));
    EXPECT_TRUE(EqualRect(&areas.rightFrame, &right));
    EXPECT_TRUE(EqualRect(&areas.bottomFrame, &bottom));
}

// --- A window of a test class with the frame ---

constexpr wchar_t kFrameClass[] = L"FrameTestWindow";

// A function-local static is used because the window procedure is a plain callback that cannot
// capture fixture state; SetUp clears it for each test.
std::vector<WPARAM>& SystemCommands() {
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK FrameTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a WM_SYSCOMMAND code are reserved, so they are masked off before the
    // code is compared with SC_ values. Commands are logged before the frame handler runs, so they
    // are recorded whether or not it handles them.
    if (message == WM_SYSCOMMAND) SystemCommands().push_back(wParam & 0xFFF0);
    LRESULT result = 0;
    // A true return means the frame handled the message and wrote the result; otherwise the
    // default procedure answers.
    if (HandleFrameMessage(window, message, wParam, lParam, &result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFrameClass() {
    // The class is registered once per process, since registering the same name again fails. If
    // registration fails, the flag stays false and the next call tries again.
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FrameTestProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index used as a class brush must be passed plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFrameClass;
    registered = RegisterClassExW(&wc) != 0;
}

// Remembers the last picture drawn at each button and every title drawn.
class DrawRecorder : public FrameDrawListener {
public:
    // Pictures are keyed by their left edge, and a later draw replaces an earlier one, so the map
    // holds the last picture drawn at each position.
    void PictureDrawn(const wchar_t* name, const RECT& where) override {
        shown[where.left] = name;
    }
    void TitleDrawn(const std::wstring& text, COLORREF colour) override {
        titles.push_back({text, colour});
    }

    std::map<LONG, std::wstring> shown;  // by the picture's left edge
    struct Title {
        std::wstring text;
        COLORREF colour;
    };
    std::vector<Title> titles;
};

// What the three buttons show, minimise first.
struct Shown {
    std::wstring minimise, middle, close;
    bool operator==(const Shown& o) const {
        return minimise == o.minimise && middle == o.middle && close == o.close;
    }
};

// Lets gtest print a Shown value in failure messages.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << Narrow(s.minimise) << " " << Narrow(s.middle) << " " << Narrow(s.close);
}

constexpr int kLeft = 40, kTop = 30, kWidth = 800, kHeight = 600;

class FrameTest : public ::testing::Test {
protected:
    // The listener is installed before the window is created so its first paints are recorded. The
    // foreground wait makes active pictures the expected ones, and the width check guards the
    // fixed offsets used by ShownNow and the hit cases. The final full frame paint fills the
    // recorder.
    void SetUp() override {
        RegisterFrameClass();
        SystemCommands().clear();
        SetFrameDrawListener(&recorder_);
        window_ = Create(L"Quendra");
        ASSERT_NE(window_, nullptr);
        SetForegroundWindow(window_);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_; }));
        RECT rect = {};
        GetWindowRect(window_, &rect);
        ASSERT_EQ(rect.right - rect.left, kWidth);
        NcPaint();
    }

    void TearDown() override {
        // The listener is removed before the window is destroyed, so paints during teardown never
        // reach recorder_, which dies with the fixture.
        SetFrameDrawListener(nullptr);
        if (IsWindow(window_)) DestroyWindow(window_);
        PumpPending();
    }

    static HWND Create(const wchar_t* title) {
        return CreateWindowExW(0, kFrameClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, kLeft, kTop,
                               kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    void NcPaint() { SendMessageW(window_, WM_NCPAINT, 1, 0); }

    // Offsets 106, 80 and 54 from the window's right edge are the buttons' left edges, 694, 720
    // and 746 at 800 wide. Measuring from the live width keeps the offsets right after a maximise.
    // A button never drawn reads as an empty string, because operator[] inserts one.
    Shown ShownNow() {
        RECT rect = {};
        GetWindowRect(window_, &rect);
        const LONG right = rect.right - rect.left;
        return {recorder_.shown[right - 106], recorder_.shown[right - 80], recorder_.shown[right - 54]};
    }

    // WM_NCHITTEST takes screen coordinates, so the window-relative point is shifted by the
    // window's top-left corner.
    LRESULT HitTestAt(int x, int y) {
        RECT rect = {};
        GetWindowRect(window_, &rect);
        return SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(rect.left + x, rect.top + y));
    }

    HWND window_ = nullptr;
    DrawRecorder recorder_;
};

struct HitCase {
    int x, y;
    LRESULT answer;  // HTNOWHERE here: the system's answer stands
};

// The cases sit on the hit rectangles' edges: row 0 and row 19, x = 693 and x = 790 are just
// outside them, and x = 300 is in the plain bar.
TEST_F(FrameTest, HitTestsTheButtonsOfAn800PixelWideWindow) {
    const HitCase cases[] = {
        {700, 10, HTMINBUTTON}, {694, 1, HTMINBUTTON},  {719, 18, HTMINBUTTON},
        {720, 10, HTMAXBUTTON}, {745, 18, HTMAXBUTTON}, {746, 1, HTCLOSE},
        {789, 18, HTCLOSE},     {700, 0, HTNOWHERE},    {700, 19, HTNOWHERE},
        {693, 10, HTNOWHERE},   {790, 10, HTNOWHERE},   {300, 10, HTNOWHERE},
    };
    RECT rect = {};
    GetWindowRect(window_, &rect);
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        const LRESULT answer = HitTestAt(c.x, c.y);
        if (c.answer != HTNOWHERE) {
            EXPECT_EQ(answer, c.answer);
            continue;
        }
        // Outside our buttons the frame must give whatever the default procedure gives.
        LRESULT system = DefWindowProcW(window_, WM_NCHITTEST, 0,
                                        ScreenPoint(rect.left + c.x, rect.top + c.y));
        // Where the system places its own caption buttons, the frame's answer there is HTNOWHERE,
        // so those codes are mapped to HTNOWHERE before comparing.
        if (system == HTMINBUTTON || system == HTMAXBUTTON || system == HTCLOSE) system = HTNOWHERE;
        EXPECT_EQ(answer, system);
    }
}

// Sweeps the whole width over the top 40 rows. Wherever the default procedure reports one of its
// own caption buttons, the frame may answer with a button only inside one of our hit rectangles,
// computed from the live metrics.
TEST_F(FrameTest, TheSystemsOwnCaptionButtonsHitNothing) {
    RECT rect = {};
    GetWindowRect(window_, &rect);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < 40; ++y) {
            const LPARAM at = ScreenPoint(rect.left + x, rect.top + y);
            const LRESULT system = DefWindowProcW(window_, WM_NCHITTEST, 0, at);
            if (system != HTMINBUTTON && system != HTMAXBUTTON && system != HTCLOSE) continue;
            const LRESULT answer = SendMessageW(window_, WM_NCHITTEST, 0, at);
            const bool onOurs = answer != HTNOWHERE;
            const POINT p = {x, y};
            const CaptionButtonRects ours = LayoutCaptionButtons(kWidth, ReadFrameMetrics());
            bool inOurHit = false;
            for (const auto& r : ours) inOurHit = inOurHit || PtInRect(&r.hit, p);
            EXPECT_EQ(onOurs, inOurHit) << "at " << x << ", " << y;
        }
    }
}

// One event and what the buttons show after it, in a window in the
// foreground and not maximised.
struct Step {
    const char* event;
    UINT message;
    // This value is sent as the message's wParam, the hit-test code; the point in lParam stays
    // zero.
    WPARAM hitCode;
    bool leftButtonDown;
    Shown expected;
};

const Shown kResting = {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_NORM"};

// The steps run in order and each depends on the state left by the one before. Moves with the left
// button held change nothing. A release away from the buttons keeps the pushed picture and sends
// no command. A press outside the buttons and an activation change both return every button to
// rest.
TEST_F(FrameTest, EachEventShowsItsPictures) {
    const Step steps[] = {
        {"frame paint", WM_NCPAINT, 1, false, kResting},
        {"over minimise", WM_NCMOUSEMOVE, HTMINBUTTON, false,
         {L"BMP_MIN_FOCUS", L"BMP_MAX_NORM", L"BMP_EXIT_NORM"}},
        {"over maximise", WM_NCMOUSEMOVE, HTMAXBUTTON, false,
         {L"BMP_MIN_NORM", L"BMP_MAX_FOCUS", L"BMP_EXIT_NORM"}},
        {"over close", WM_NCMOUSEMOVE, HTCLOSE, false,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_FOCUS"}},
        {"over minimise, button down", WM_NCMOUSEMOVE, HTMINBUTTON, true,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_FOCUS"}},
        {"elsewhere", WM_NCMOUSEMOVE, HTCAPTION, false, kResting},
        {"press on minimise", WM_NCLBUTTONDOWN, HTMINBUTTON, true,
         {L"BMP_MIN_PUSH", L"BMP_MAX_NORM", L"BMP_EXIT_NORM"}},
        {"press on maximise", WM_NCLBUTTONDOWN, HTMAXBUTTON, true,
         {L"BMP_MIN_NORM", L"BMP_MAX_PUSH", L"BMP_EXIT_NORM"}},
        {"press on close", WM_NCLBUTTONDOWN, HTCLOSE, true,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_PUSH"}},
        {"over maximise, button down", WM_NCMOUSEMOVE, HTMAXBUTTON, true,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_PUSH"}},
        {"release in the caption", WM_NCLBUTTONUP, HTCAPTION, false,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_PUSH"}},
        {"press outside the buttons", WM_NCLBUTTONDOWN, HTNOWHERE, true, kResting},
        {"over close", WM_NCMOUSEMOVE, HTCLOSE, false,
         {L"BMP_MIN_NORM", L"BMP_MAX_NORM", L"BMP_EXIT_FOCUS"}},
        {"activation change", WM_NCACTIVATE, TRUE, false, kResting},
    };
    // The thread's real key state is read so that only VK_LBUTTON is altered. GetKeyState reads
    // the state SetKeyboardState sets, so the frame sees the faked button.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        keys[VK_LBUTTON] = step.leftButtonDown ? 0x80 : 0;
        SetKeyboardState(keys);
        // Fails fast if the faked button state did not take.
        ASSERT_EQ(GetKeyState(VK_LBUTTON) < 0, step.leftButtonDown);
        SendMessageW(window_, step.message, step.hitCode, 0);
        EXPECT_EQ(ShownNow(), step.expected);
    }
    // The fake is cleared so a held button does not leak into later tests on this thread.
    keys[VK_LBUTTON] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(SystemCommands().empty());  // the release in the caption sent nothing
}

TEST_F(FrameTest, AnotherWindowInTheForegroundGivesInactivePicturesAndAGreyTitle) {
    EXPECT_EQ(ShownNow(), kResting);
    ASSERT_FALSE(recorder_.titles.empty());
    EXPECT_EQ(recorder_.titles.back().colour, RGB(255, 255, 255));

    // A second window of the same class takes the foreground, so the first one paints as inactive.
    const HWND other = Create(L"Other");
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other; }));
    NcPaint();
    EXPECT_EQ(ShownNow(), (Shown{L"BMP_MIN_DEAC", L"BMP_MAX_DEAC", L"BMP_EXIT_DEAC"}));
    EXPECT_EQ(recorder_.titles.back().colour, RGB(200, 200, 200));
    // Hover and pressed pictures do not depend on the foreground.
    SendMessageW(window_, WM_NCMOUSEMOVE, HTCLOSE, 0);
    EXPECT_EQ(ShownNow(), (Shown{L"BMP_MIN_DEAC", L"BMP_MAX_DEAC", L"BMP_EXIT_FOCUS"}));
    SendMessageW(window_, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    EXPECT_EQ(ShownNow(), (Shown{L"BMP_MIN_PUSH", L"BMP_MAX_DEAC", L"BMP_EXIT_DEAC"}));
    DestroyWindow(other);
}

// A release on the middle button alone is enough to maximise, with no press before it. PumpUntil
// waits because the state change may finish through queued messages. The frame is repainted so the
// recorder holds the new pictures at the maximised width.
TEST_F(FrameTest, MiddleButtonMaximisesAndRestoresWithItsPictures) {
    SendMessageW(window_, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window_) != FALSE; }));
    NcPaint();
    EXPECT_EQ(ShownNow().middle, L"BMP_RES_NORM");
    SendMessageW(window_, WM_NCMOUSEMOVE, HTMAXBUTTON, 0);
    EXPECT_EQ(ShownNow().middle, L"BMP_RES_FOCUS");
    SendMessageW(window_, WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
    EXPECT_EQ(ShownNow().middle, L"BMP_RES_PUSH");

    SendMessageW(window_, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window_) == FALSE; }));
    NcPaint();
    EXPECT_EQ(ShownNow().middle, L"BMP_MAX_NORM");
    // Exactly two commands, so the hover and the press in between sent none.
    EXPECT_EQ(SystemCommands(), (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
}

TEST_F(FrameTest, ReleaseOverMinimiseMinimisesWhereverThePressBegan) {
    // The press starts on close, but only the button under the release decides the command.
    SendMessageW(window_, WM_NCLBUTTONDOWN, HTCLOSE, 0);
    SendMessageW(window_, WM_NCLBUTTONUP, HTMINBUTTON, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window_) != FALSE; }));
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(SystemCommands(), std::vector<WPARAM>{SC_MINIMIZE});
}

TEST_F(FrameTest, ReleaseOverCloseClosesTheWindow) {
    SendMessageW(window_, WM_NCLBUTTONUP, HTCLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindow(window_) == FALSE; }));
    EXPECT_EQ(SystemCommands(), std::vector<WPARAM>{SC_CLOSE});
}

// The recorder is emptied after minimising, so only drawing caused by this one message counts.
TEST_F(FrameTest, MinimisedWindowLeavesActivationToTheSystem) {
    ShowWindow(window_, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window_) != FALSE; }));
    recorder_.shown.clear();
    recorder_.titles.clear();
    const LRESULT answer = SendMessageW(window_, WM_NCACTIVATE, TRUE, 0);
    // A minimised window gets the default procedure's answer and no frame drawing.
    EXPECT_EQ(answer, DefWindowProcW(window_, WM_NCACTIVATE, TRUE, 0));
    EXPECT_TRUE(recorder_.shown.empty());
    EXPECT_TRUE(recorder_.titles.empty());
}

// The setter reports success while the stored text stays unchanged, and the next paint draws the
// original title exactly once.
TEST_F(FrameTest, SetTextIsAcceptedButTheTitleStays) {
    EXPECT_TRUE(SetWindowTextW(window_, L"Another title"));
    wchar_t text[64] = {};
    GetWindowTextW(window_, text, 64);
    EXPECT_STREQ(text, L"Quendra");
    recorder_.titles.clear();
    NcPaint();
    ASSERT_EQ(recorder_.titles.size(), 1u);
    EXPECT_EQ(recorder_.titles[0].text, L"Quendra");
}

// Each case needs a window of its own, because the title is fixed when the window is created. A
// title longer than 35 characters is drawn as its first 35; an empty title produces no title call.
TEST_F(FrameTest, TitleIsCutTo35CharactersAndAnEmptyOneIsNotDrawn) {
    const std::wstring longTitle = L"A title of forty characters, not fewer.";
    const struct {
        const wchar_t* title;
        std::vector<std::wstring> drawn;
    } cases[] = {
        {longTitle.c_str(), {longTitle.substr(0, 35)}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        const HWND window = Create(c.title);
        ASSERT_NE(window, nullptr);
        recorder_.titles.clear();
        SendMessageW(window, WM_NCPAINT, 1, 0);
        std::vector<std::wstring> drawn;
        for (const auto& t : recorder_.titles) drawn.push_back(t.text);
        EXPECT_EQ(drawn, c.drawn);
        DestroyWindow(window);
    }
}

// The update region belongs to the sender: the frame passes the system a
// region of its own and paints the whole frame, whatever the update covers.
TEST_F(FrameTest, PaintWithAnUpdateRegionPaintsTheFrameAndKeepsTheSendersRegion) {
    RECT window = {};
    GetWindowRect(window_, &window);
    // One update rectangle lies inside the caption and one covers the bottom 50 rows, so both the
    // bar and the lower frame are tried.
    const RECT captionPart = {window.left + 100, window.top + 2, window.left + 200, window.top + 10};
    const RECT lowerPart = {window.left, window.bottom - 50, window.right, window.bottom};
    for (const RECT& part : {captionPart, lowerPart}) {
        HRGN update = CreateRectRgnIndirect(&part);
        recorder_.shown.clear();
        recorder_.titles.clear();
        // The region handle goes in wParam; the frame returns 0 and draws every picture and the
        // title once, whatever the region covers.
        EXPECT_EQ(SendMessageW(window_, WM_NCPAINT, reinterpret_cast<WPARAM>(update), 0), 0);
        EXPECT_EQ(ShownNow(), kResting);
        EXPECT_EQ(recorder_.titles.size(), 1u);
        RECT box = {};
        // The sender's region must still be the same single rectangle after the call, so the frame
        // neither changed nor freed it.
        EXPECT_EQ(GetRgnBox(update, &box), SIMPLEREGION);
        EXPECT_TRUE(EqualRect(&box, &part));
        DeleteObject(update);
    }
}

// The pictures really reach the screen: the window's own pixels show the
// bar's colours, the left frame, and a red or a teal close button.
TEST_F(FrameTest, FramePaintReachesTheWindowsPixels) {
    // Pixels are read from the window DC, so the test checks what actually reached the window
    // rather than what the recorder saw.
    const FrameMetrics metrics = ReadFrameMetrics();
    HDC dc = GetWindowDC(window_);
    const COLORREF barTop = GetPixel(dc, 300, 0);
    // For a 27-row strip this reads row 15, which lies in the bar's band of identical rows.
    const COLORREF barMiddle = GetPixel(dc, 300, metrics.StripHeight() / 2 + 2);
    const COLORREF frameOuter = GetPixel(dc, 0, metrics.StripHeight() + 50);
    // Three pixels into the close picture, which starts 54 pixels from the right edge.
    const COLORREF closeFace = GetPixel(dc, kWidth - 54 + 3, 10);
    ReleaseDC(window_, dc);
    EXPECT_EQ(barTop, Hex(0x86AFBB));
    EXPECT_EQ(barMiddle, Hex(0x1B6F86));
    EXPECT_EQ(frameOuter, Hex(0x7C9DB1));
    // The face counts as red when its red channel exceeds green by more than 60; the colour is
    // printed in hex on failure.
    EXPECT_GT(GetRValue(closeFace), GetGValue(closeFace) + 60) << std::hex << closeFace;
}

// --- The program's main window ---

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PrepareProgram returns null on success.
        ASSERT_EQ(gui_test::PrepareProgram(), nullptr);
        SetFrameDrawListener(&recorder_);
        window_ = CreateMainWindow(gui_test::ProgramInstance(), kLeft, kTop, kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOWNORMAL);
        SetForegroundWindow(window_);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_; }));
        SendMessageW(window_, WM_NCPAINT, 1, 0);
    }

    void TearDown() override {
        SetFrameDrawListener(nullptr);
        if (IsWindow(window_)) DestroyWindow(window_);
        PumpPending();
        // Closing the main window posts WM_QUIT; it is drained so later pump loops on this thread
        // do not meet it.
        MSG quit = {};
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Uses the fixed width, so it is valid only while the window is not maximised.
    std::wstring ShownAt(int fromRight) { return recorder_.shown[kWidth - fromRight]; }

    LRESULT HitTestAt(int x, int y) {
        RECT rect = {};
        GetWindowRect(window_, &rect);
        return SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(rect.left + x, rect.top + y));
    }

    HWND window_ = nullptr;
    DrawRecorder recorder_;
};

TEST_F(MainFrameTest, DrawsItsFrameIconAndTitleAndHitTestsItsButtons) {
    EXPECT_EQ(ShownAt(106), L"BMP_MIN_NORM");
    EXPECT_EQ(ShownAt(80), L"BMP_MAX_NORM");
    EXPECT_EQ(ShownAt(54), L"BMP_EXIT_NORM");
    ASSERT_FALSE(recorder_.titles.empty());
    EXPECT_EQ(recorder_.titles.back().text, L"Quendra");
    EXPECT_EQ(recorder_.titles.back().colour, RGB(255, 255, 255));

    EXPECT_EQ(HitTestAt(700, 10), HTMINBUTTON);
    EXPECT_EQ(HitTestAt(730, 10), HTMAXBUTTON);
    EXPECT_EQ(HitTestAt(760, 10), HTCLOSE);
    // Row 0 lies outside the hit rectangles, so the same x there is not the minimise button.
    EXPECT_NE(HitTestAt(700, 0), HTMINBUTTON);

    EXPECT_EQ(SendMessageW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Other")), TRUE);
    EXPECT_EQ(gui_test::WindowText(window_), L"Quendra");
}

TEST_F(MainFrameTest, ButtonsMaximiseRestoreMinimiseAndClose) {
    SendMessageW(window_, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window_) != FALSE; }));
    SendMessageW(window_, WM_NCPAINT, 1, 0);
    RECT maximised = {};
    GetWindowRect(window_, &maximised);
    // The maximised width differs from kWidth, so the middle button's offset is taken from the
    // actual window rectangle.
    EXPECT_EQ(recorder_.shown[maximised.right - maximised.left - 80], L"BMP_RES_NORM");
    SendMessageW(window_, WM_NCLBUTTONUP, HTMAXBUTTON, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window_) == FALSE; }));

    SendMessageW(window_, WM_NCLBUTTONUP, HTMINBUTTON, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window_) != FALSE; }));
    // The window is brought back to normal before the close button is tried.
    ShowWindow(window_, SW_RESTORE);

    SendMessageW(window_, WM_NCLBUTTONUP, HTCLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindow(window_) == FALSE; }));
    MSG quit = {};
    // PM_NOREMOVE only checks for the quit message and leaves it for TearDown to drain.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
