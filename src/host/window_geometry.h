#pragma once

// Plain C++ with no Qt and no Windows headers: the Windows-only sources use it,
// and it is tested on every system.

// A window rectangle in physical pixels.
struct PhysicalWindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The physical rectangle of a window given in logical pixels on a monitor of
// `dpi` dots per inch (96 is 100 %): every value times dpi / 96, truncated.
PhysicalWindowRect scaleWindowRect(int x, int y, int width, int height, unsigned dpi);
