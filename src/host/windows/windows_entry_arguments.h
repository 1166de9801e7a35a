#pragma once

#include <string>
#include <vector>

// Windows only, no Qt. The program's arguments as the system holds them.

// The arguments after the program's path, in order, each as UTF-8; an
// argument that is not valid UTF-16 is the empty string in its place. An
// empty list when the command line cannot be split.
std::vector<std::string> CollectEntryArguments();

// A UTF-8 copy of a UTF-16 text; the empty string for a null or invalid text.
std::string WideToUtf8(const wchar_t *text);
