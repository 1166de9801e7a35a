#pragma once

#include <string>
#include <string_view>

// Strict text conversions for the program's arguments. Plain C++ with no Qt
// and no Windows headers: the Windows-only sources use them, and they are
// tested on every system. A text that is not valid in its encoding becomes
// the empty string as a whole, never a partly converted one.

// UTF-16 (an unpaired surrogate is invalid) to UTF-8.
std::string utf16ToUtf8Strict(std::u16string_view text);
// The UTF-8 text itself when it is valid UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), else the empty string.
std::string utf8OrEmpty(std::string_view text);
