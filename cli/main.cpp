// Entry point of quendra-tag: hands the arguments to the tool as UTF-8 and
// lets it write UTF-8 to the standard streams.
#include <iostream>
#include <string>
#include <vector>

#include "cli/tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/wide_arguments.h"

// Windows hands the arguments over as UTF-16; the console is told to show
// UTF-8, and the streams are binary so that nothing rewrites the bytes.
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return RunTool(Utf8Arguments(argc, argv), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunTool(arguments, std::cout, std::cerr);
}
#endif
