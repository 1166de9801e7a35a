#pragma once

#include <string>

// Windows only, no Qt. The running program's own version resource.

// The ProductVersion text (US English, code page 1252) of the running
// program's version resource, such as "2.5.0+1"; empty when it has none.
std::string productVersionOfThisProgram();
