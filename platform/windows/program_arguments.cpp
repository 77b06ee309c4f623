#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/windows/wide_names.h"

std::vector<std::string> utf8_program_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}

void use_the_starting_console() {
    const auto missing = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    if (!missing(STD_OUTPUT_HANDLE) && !missing(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (missing(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
    if (missing(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}
