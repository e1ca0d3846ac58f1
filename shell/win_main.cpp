// Entry point of quendra.exe.
#include <windows.h>

#include "shell/app_startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return RunQuendra(instance);
}
