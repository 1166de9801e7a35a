#pragma once

#include <cstdint>
#include <optional>

// Plain C++ with no Qt and no Windows headers: the Windows-only sources use it,
// and it is tested on every system.

enum class TitleBarTheme { unchanged, dark, light };

// The title bar for the user's "AppsUseLightTheme" value: 0 is dark, any
// other value light; a value that could not be read leaves the bar as it is.
TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);
