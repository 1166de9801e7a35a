/*
 * Scales in floating point and cuts towards zero: at 120 dpi the factor is 1.25, so 10 gives 12.5
 * and becomes 12.
 */
#include "window_geometry.h"

PhysicalWindowRect scaleWindowRect(int x, int y, int width, int height, unsigned dpi)
{
    const double scale = static_cast<double>(dpi) / 96.0;
    return {static_cast<int>(x * scale), static_cast<int>(y * scale), static_cast<int>(width * scale),
        static_cast<int>(height * scale)};
}
