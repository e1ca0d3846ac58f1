// Start-up of the program: class registration, the main window and the
// message loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Registers the four window classes in their order ("Quendra", "Splitter",
// "Panel", "HorzSplitter"). Returns null on success, else the message that
// tells which registration failed.
const wchar_t* RegisterAppClasses(HINSTANCE instance);

// Creates and shows the main window as the program starts: with the layout
// kept under HKEY_CURRENT_USER\`settingsKey` (empty: the program's own
// start, nothing kept), opening `paths` (the command line) or else the
// folder selected when the window was last closed.
HWND StartMainWindow(HINSTANCE instance, const std::wstring& settingsKey,
                     const std::vector<std::wstring>& paths);

// The main window's keyboard shortcuts (Ctrl+S: "Update Tag", F5: the folder
// listed afresh): true when
// `message` was one and has been handled.
bool TranslateAppKeys(MSG& message);

// Runs the message loop until the quit request; returns its exit code.
int RunMessageLoop();

// The whole program: returns the process exit code.
int RunQuendra(HINSTANCE instance);
