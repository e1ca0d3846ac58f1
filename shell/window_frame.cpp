#include "shell/window_frame.h"

// Placeholder until the custom frame is built: the system draws the frame.
bool HandleFrameMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}
