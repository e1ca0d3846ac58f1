// Geometry and looks of the main window's self-drawn frame, as plain
// functions: where the bar, the frame and the three caption buttons go for
// a window size, which button a point hits, and which picture a button
// shows. All positions are window coordinates (origin at the outer
// top-left corner of the frame); rectangles exclude their right and bottom.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "model/dpi_scale.h"

// The system metrics the frame is laid out with, and the resolution that
// the program's own distances (the buttons' places, the icon, the title)
// are scaled to.
struct FrameMetrics {
    int frameWidth = 0;     // SM_CXFRAME
    int frameHeight = 0;    // SM_CYFRAME
    int captionHeight = 0;  // SM_CYCAPTION
    int dpi = kBaseDpi;

    // The caption strip: top frame and caption together.
    int StripHeight() const { return frameHeight + captionHeight; }
};

// The metrics as the window system gives them at `dpi`.
FrameMetrics ReadFrameMetrics(int dpi = kBaseDpi);

enum class CaptionButton { Minimise, MaximiseOrRestore, Close };

inline constexpr std::array<CaptionButton, 3> kCaptionButtons = {
    CaptionButton::Minimise, CaptionButton::MaximiseOrRestore, CaptionButton::Close};

// Where a button's picture is drawn, and where the pointer counts as on it.
struct ButtonRects {
    RECT picture = {};
    RECT hit = {};
};

// The three buttons' rectangles, indexed by CaptionButton.
using CaptionButtonRects = std::array<ButtonRects, 3>;

CaptionButtonRects LayoutCaptionButtons(int windowWidth, const FrameMetrics& metrics);

inline const ButtonRects& RectsOf(const CaptionButtonRects& rects, CaptionButton button) {
    return rects[static_cast<std::size_t>(button)];
}

// The areas painted from the bar and frame bitmaps.
struct FrameAreas {
    RECT barLeft = {};      // left of the minimise button, icon and title included
    RECT barRight = {};     // right of the close button
    RECT leftFrame = {};
    RECT rightFrame = {};
    RECT bottomFrame = {};  // drawn after the right frame, covering its lower end
};

FrameAreas LayoutFrameAreas(int windowWidth, int windowHeight, const FrameMetrics& metrics);

// The hit-test answer for a point: the program's button code inside a
// button's hit rectangle, otherwise the system's answer, except that the
// system's own caption buttons (which the program does not draw) answer
// HTNOWHERE.
LRESULT FrameHitTest(const CaptionButtonRects& rects, POINT windowPoint, LRESULT systemAnswer);

// The caption button for a hit-test code, if it names one.
std::optional<CaptionButton> ButtonForHitCode(WPARAM hitCode);

enum class ButtonLook { Resting, Hover, Pressed };

// The window state a picture depends on.
struct FrameLookState {
    bool foreground = false;  // the main window is the foreground window
    bool maximised = false;   // the middle button restores instead of maximising
};

// The bitmap resource name for a button in a look.
const wchar_t* ButtonPictureName(CaptionButton button, ButtonLook look, const FrameLookState& state);

// The looks of the three buttons when `active` is in `look` and the others rest.
std::array<ButtonLook, 3> LooksWithOne(CaptionButton active, ButtonLook look);

// The system command a release on the button sends.
UINT SystemCommandFor(CaptionButton button, bool maximised);

// Where the icon and the title are drawn: the icon's top-left corner and
// size, and the title's left edge.
struct TitleArea {
    POINT icon = {};
    int iconSize = 0;
    int titleLeft = 0;
    int titleTop = 0;
};

// `iconSize` is the small icon's size at the metrics' resolution and
// `textHeight` the height of the title's font; the title is centred on
// the caption row.
TitleArea LayoutTitleArea(const FrameMetrics& metrics, int iconSize, int textHeight);

// At most this many characters of the window text are drawn as the title.
inline constexpr int kMaxTitleLength = 35;

// The title colour: white in the foreground, light grey otherwise.
COLORREF TitleColour(bool foreground);
