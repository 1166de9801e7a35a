#pragma once

#include <string>
#include <vector>

// Plain C++ with no Qt: the program's arguments as main() receives them.

// The arguments after the program's path, in order; one that is not valid
// UTF-8 is the empty string in its place.
std::vector<std::string> entryArgumentsOf(int argc, const char *const *argv);
