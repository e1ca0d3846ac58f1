// Start-up of the program: class registration, the main window and the
// message loop.
#pragma once

#include <windows.h>

// Registers the four window classes in their order ("Quendra", "Splitter",
// "Panel", "HorzSplitter"). Returns null on success, else the message that
// tells which registration failed.
const wchar_t* RegisterAppClasses(HINSTANCE instance);

// The main window's keyboard shortcuts (Ctrl+S: "Update Tag"): true when
// `message` was one and has been handled.
bool TranslateAppKeys(MSG& message);

// Runs the message loop until the quit request; returns its exit code.
int RunMessageLoop();

// The whole program: returns the process exit code.
int RunQuendra(HINSTANCE instance);
