/*
 * Maps the optional setting to a theme, keeping an absent value distinct from a stored 0.
 */
#include "title_bar_theme.h"

TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme) {
        return TitleBarTheme::unchanged;
    }
    return *appsUseLightTheme == 0 ? TitleBarTheme::dark : TitleBarTheme::light;
}
