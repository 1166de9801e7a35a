#pragma once

// Windows only, no Qt. Console output of a GUI program.

// Attaches to the console of the process that started the program; without
// one, opens a console of its own when a debugger is present, and otherwise
// leaves the program without a console (its output is lost).
void prepareConsoleOutput();

// Opens a console and points the standard output and standard error at it.
void OpenDebugConsole();
