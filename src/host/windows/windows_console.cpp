/*
 * Finds a console for the program's output, trying the parent's first. A new console needs its
 * streams reopened before anything printed can reach it.
 */
#include "windows/windows_console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void prepareConsoleOutput()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        OpenDebugConsole();
    }
}

void OpenDebugConsole()
{
    if (!AllocConsole()) {
        return;
    }
    FILE *unused = nullptr;
    // CONOUT$ is the Windows name for the current console's output.
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    // The C++ stream objects follow the re-opened C streams.
    std::ios::sync_with_stdio();
}
