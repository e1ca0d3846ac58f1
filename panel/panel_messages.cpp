/*
 * Shows text to the user in a modal box with one OK button; exception text arrives as UTF-8.
 */
#include "panel/panel_commands.h"
#include "shell/wide_text.h"

void ShowPanelMessage(HWND panel, const std::wstring& text, const wchar_t* caption) {
    MessageBoxW(panel, text.c_str(), caption, MB_OK);
}

void ShowException(HWND panel, const std::string& utf8Text) {
    ShowPanelMessage(panel, Utf8ToWide(utf8Text), L"Exception");
}
