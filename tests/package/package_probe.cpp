// Looks at the shipped executables from inside Windows (Wine), for the
// tests of the build and of the installed package:
//
//   package_probe version FILE VERSION NAME
//       checks the version resource of FILE: the fixed file and product
//       versions are VERSION.0, the strings FileVersion and ProductVersion
//       are VERSION, OriginalFilename is NAME, ProductName is Quendra and
//       the copyright names the licence.
//   package_probe window PROGRAM CLASS MILLISECONDS
//       starts PROGRAM, waits at most MILLISECONDS for a visible top-level
//       window of CLASS of that process, closes the window and expects the
//       program to end with exit code 0 within the same bound.
//   package_probe shortcut LINK TARGET
//       reads the shell link LINK and expects it to start TARGET (compared
//       as Windows compares paths, without regard to letter case).
//
// Prints what it finds, one fact a line; exits 0 when every check holds.
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts UTF-16 to UTF-8 in two passes: the first call, with no buffer, returns the byte count,
// and the second fills a string of exactly that size. Empty text returns at once, so neither call
// sees a zero length.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// Gathers the results of one command. Every check prints its line, and a failing one also prints a
// FAILED line and marks the run failed. Later checks still run, and Status gives 1 if any of them
// failed.
class Checks {
  public:
    void Equal(const char* what, const std::wstring& found, const std::wstring& expected) {
        // The found value is printed before the comparison, so the log shows the actual value
        // whether or not it matches; the comparison itself is exact and case-sensitive.
        std::printf("%s: %s\n", what, Utf8(found).c_str());
        if (found != expected) Fail(what, "is not \"" + Utf8(expected) + "\"");
    }
    void Fail(const char* what, const std::string& why) {
        std::printf("FAILED: %s %s\n", what, why.c_str());
        failed_ = true;
    }
    int Status() const { return failed_ ? 1 : 0; }

  private:
    bool failed_ = false;
};

// One string of the version resource's first language block.
std::wstring VersionString(std::vector<BYTE>& block, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation)) {
        // Placeholder texts such as this one never equal a real expected value, so the caller's
        // comparison fails and the printed line shows the reason.
        return L"(no translation)";
    }
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language,
             translations->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &size) || !value) {
        return L"(none)";
    }
    return std::wstring(value);
}

std::wstring FourPartVersion(DWORD high, DWORD low) {
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
           std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

int CheckVersion(const std::wstring& file, const std::wstring& version, const std::wstring& name) {
    Checks checks;
    DWORD ignored = 0;
    // A size of 0 means the resource cannot be had, and the error code is taken straight away for
    // the message, before any other call can change it.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
        checks.Fail("version resource",
                    "is missing (error " + std::to_string(GetLastError()) + ")");
        return checks.Status();
    }
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        checks.Fail("version resource", "cannot be read");
        return checks.Status();
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // Querying the root yields the fixed info. The size and dwSignature tests reject a short or
    // unexpected block before any of its fields are read.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
        checks.Fail("fixed version", "is missing");
        return checks.Status();
    }
    checks.Equal("fixed file version",
                 FourPartVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS), version + L".0");
    checks.Equal("fixed product version",
                 FourPartVersion(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
                 version + L".0");
    checks.Equal("FileVersion", VersionString(block, L"FileVersion"), version);
    checks.Equal("ProductVersion", VersionString(block, L"ProductVersion"), version);
    checks.Equal("ProductName", VersionString(block, L"ProductName"), L"Quendra");
    checks.Equal("OriginalFilename", VersionString(block, L"OriginalFilename"), name);
    const std::wstring copyright = VersionString(block, L"LegalCopyright");
    std::printf("LegalCopyright: %s\n", Utf8(copyright).c_str());
    if (copyright.find(L"MIT License") == std::wstring::npos) {
        checks.Fail("LegalCopyright", "does not name the MIT License");
    }
    std::printf("FileDescription: %s\n", Utf8(VersionString(block, L"FileDescription")).c_str());
    return checks.Status();
}

// Closes a process or thread handle when it leaves scope, so every return path of CheckWindow
// releases both. Copying is deleted so that no handle is closed twice.
class OwnedHandle {
  public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// Passed to MatchWindow through the LPARAM of EnumWindows. The found field stays null until a
// window matches.
struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// A window matches only when it belongs to the started process, is visible and has exactly the
// class name. Returning FALSE stops EnumWindows at the first match. Class names longer than the
// 256-character buffer are cut short.
BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    if (processId == search->processId && IsWindowVisible(window) &&
        wcscmp(className, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The bound is used twice: once for the window to appear and again for the program to end after
// the close. The whole check can therefore take close to twice the bound.
int CheckWindow(const std::wstring& program, const std::wstring& className, DWORD bound) {
    Checks checks;
    // The quoted program path serves as the whole command line, so the child's first argument
    // stays intact even if the path holds spaces.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        checks.Fail("program", "cannot be started (error " + std::to_string(GetLastError()) + ")");
        return checks.Status();
    }
    const OwnedHandle process(started.hProcess);
    const OwnedHandle thread(started.hThread);

    // Look for the window until it is there, the program has ended or the
    // bound has passed; the wait on the process is the pause between looks.
    WindowSearch search = {started.dwProcessId, className.c_str(), nullptr};
    const ULONGLONG deadline = GetTickCount64() + bound;
    bool ended = false;
    while (!search.found && !ended && GetTickCount64() < deadline) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        // While no window is there, the 50 ms wait on the process both paces the search and
        // notices if the program has ended.
        if (!search.found) ended = WaitForSingleObject(process.get(), 50) == WAIT_OBJECT_0;
    }
    if (!search.found) {
        checks.Fail("window", ended ? "never shown: the program ended first" : "not shown in time");
        // Only a program that is still running is terminated; one that has already ended needs
        // nothing.
        if (!ended) TerminateProcess(process.get(), 1);
        return checks.Status();
    }
    wchar_t title[256] = {};
    GetWindowTextW(search.found, title, 256);
    std::printf("window: %s\n", Utf8(title).c_str());
    std::printf("maximised: %s\n", IsZoomed(search.found) ? "yes" : "no");

    // PostMessageW returns without waiting for the window. The following wait on the process is
    // what limits how long the close may take.
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.get(), bound) != WAIT_OBJECT_0) {
        checks.Fail("program", "did not end after its window was closed");
        TerminateProcess(process.get(), 1);
        return checks.Status();
    }
    DWORD exitCode = 0;
    // The exit code is read only after the wait has seen the process end, so the value is final.
    GetExitCodeProcess(process.get(), &exitCode);
    std::printf("exit code: %lu\n", exitCode);
    if (exitCode != 0) checks.Fail("exit code", "is not 0");
    return checks.Status();
}

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPointer {
  public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    // Returns the raw pointer without a check, so CheckShortcut uses it only after the call that
    // fills it has succeeded.
    Interface* operator->() const { return pointer_; }
    Interface** out() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

  private:
    Interface* pointer_ = nullptr;
};

class ComApartment {
  public:
    // ready_ records whether CoInitializeEx succeeded, so CoUninitialize runs only to balance a
    // successful start.
    ComApartment() : ready_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (ready_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ready() const { return ready_; }

  private:
    bool ready_;
};

int CheckShortcut(const std::wstring& link, const std::wstring& target) {
    Checks checks;
    // The apartment is declared before the two pointers. Members of a scope are destroyed in
    // reverse order, so both interfaces are released before CoUninitialize.
    const ComApartment apartment;
    ComPointer<IShellLinkW> shellLink;
    ComPointer<IPersistFile> file;
    // The || chain stops at the first failure, so QueryInterface and Load run only on pointers
    // that an earlier call has filled.
    if (!apartment.ready() ||
        FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.out()))) ||
        FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
        FAILED(file->Load(link.c_str(), STGM_READ))) {
        checks.Fail("shortcut", "cannot be read");
        return checks.Status();
    }
    wchar_t path[MAX_PATH] = {};
    // SLGP_RAWPATH asks for the path as the link stores it, so the comparison sees what the link
    // holds.
    if (FAILED(shellLink->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) {
        checks.Fail("shortcut", "has no target");
        return checks.Status();
    }
    std::printf("target: %s\n", Utf8(path).c_str());
    // A length of -1 means the string ends at its null, and TRUE makes the ordinal comparison
    // ignore letter case.
    if (CompareStringOrdinal(path, -1, target.c_str(), -1, TRUE) != CSTR_EQUAL) {
        checks.Fail("target", "is not \"" + Utf8(target) + "\"");
    }
    return checks.Status();
}

// Exit code 2 keeps wrong arguments apart from failed checks, which give 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: package_probe version FILE VERSION NAME\n"
                 "       package_probe window PROGRAM CLASS MILLISECONDS\n"
                 "       package_probe shortcut LINK TARGET\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // argv[0], the probe's own name, is left out, so arguments[0] is the command word.
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() == 4 && arguments[0] == L"version") {
        return CheckVersion(arguments[1], arguments[2], arguments[3]);
    }
    if (arguments.size() == 4 && arguments[0] == L"window") {
        // wcstoul gives 0 for text that is not a number. The deadline is then already reached, and
        // the check reports "not shown in time" without looking for the window.
        return CheckWindow(arguments[1], arguments[2],
                           std::wcstoul(arguments[3].c_str(), nullptr, 10));
    }
    if (arguments.size() == 3 && arguments[0] == L"shortcut") {
        return CheckShortcut(arguments[1], arguments[2]);
    }
    return Usage();
}
