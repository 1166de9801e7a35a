#pragma once

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/root/app_main.h"

#include <algorithm>
#include <cmath>

// Sizes of the pages laid out for phones, in units of the 393 x 852 design:
// widths by the window's width, heights by its height, squares, radii and
// texts by the smaller of the two factors, so that a landscape desktop
// window does not blow the texts up.
class PhoneDesignUnits
{
public:
    static double widthFactor()
    {
        return DesignUnits::instance().windowSize().width() / appPhoneDesignSize.width();
    }
    static double heightFactor()
    {
        return DesignUnits::instance().windowSize().height() / appPhoneDesignSize.height();
    }
    static double w(double x) { return x * widthFactor(); }
    static double h(double y) { return y * heightFactor(); }
    static double r(double z) { return z * std::min(widthFactor(), heightFactor()); }
    static int wi(double x) { return int(std::lround(w(x))); }
    static int hi(double y) { return int(std::lround(h(y))); }
    static int ri(double z) { return int(std::lround(r(z))); }
    static QFont font(double size, bool bold = false)
    {
        QFont made = AppTextStyle::createTextStyle(size);
        made.setPixelSize(std::max(1, int(std::lround(r(size)))));
        made.setBold(bold);
        return made;
    }
};
