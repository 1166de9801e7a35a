#include "views/constants/app_text_style.h"

#include "views/constants/app_fonts_families.h"
#include "views/constants/design_units.h"

#include <algorithm>
#include <cmath>

QFont AppTextStyle::createTextStyle(double size)
{
    QFont font = AppFontsFamilies::tajawal();
    // Pixel sizes, not points: design sizes are logical pixels, whatever the
    // screen's dots per inch or the system's text scale.
    font.setPixelSize(std::max(1, int(std::lround(DesignUnits::sp(size)))));
    font.setWeight(QFont::Normal);
    return font;
}
