/*
 * Reads the user's theme choice from the registry and passes it to the window manager as a
 * dark-mode attribute. The value is read afresh on every call, so a caller reacting to
 * colourChangeMessage() gets the current choice.
 */
#include "windows/windows_title_bar.h"

#include "title_bar_theme.h"

#include <windows.h>

#include <dwmapi.h>

#include <optional>

namespace {
// The attribute's number; older SDK headers do not name it.
constexpr DWORD useImmersiveDarkMode = 20;

std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type filter makes a value that is not a DWORD fail like a missing one.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}
} // namespace

void ApplyTitleBarTheme(void *window)
{
    const TitleBarTheme theme = titleBarThemeFor(appsUseLightTheme());
    if (theme == TitleBarTheme::unchanged) {
        return;
    }
    const BOOL dark = theme == TitleBarTheme::dark ? TRUE : FALSE;
    // The result is ignored, so where the attribute is refused the program carries on with the bar
    // it has.
    DwmSetWindowAttribute(static_cast<HWND>(window), useImmersiveDarkMode, &dark, sizeof(dark));
}

unsigned colourChangeMessage()
{
    return WM_DWMCOLORIZATIONCOLORCHANGED;
}
