#pragma once

// Windows only, no Qt. The title bar follows the user's dark or light choice.

// Sets the dark or light title bar of a top-level window (an HWND) from the
// user's "AppsUseLightTheme" value; leaves it as it is when the value cannot
// be read.
void ApplyTitleBarTheme(void *window);

// The message Windows sends a window when the user's colours change.
unsigned colourChangeMessage();
