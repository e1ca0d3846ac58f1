// The painter of the main window's caption bar, frame, caption buttons,
// icon and title.
#pragma once

#include <windows.h>

#include <string>

// Paints the whole frame with the buttons resting, and records the button
// rectangles that hit-testing uses until the next paint.
void PaintFrame(HWND window);

// Told about each picture and title after the frame has drawn it: what is
// on the screen is the last picture drawn at a place. Tests listen here,
// since reading pixels back is not exact once a picture is stretched.
class FrameDrawListener {
public:
    virtual ~FrameDrawListener() = default;
    virtual void PictureDrawn(const wchar_t* bitmapName, const RECT& where) = 0;
    virtual void TitleDrawn(const std::wstring& text, COLORREF colour) = 0;
};

// Installs the listener (null for none); the caller keeps it alive.
void SetFrameDrawListener(FrameDrawListener* listener);
