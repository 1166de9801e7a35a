#pragma once

#include <QFont>

// The text styles of the interface: regular Tajawal at a size of the design,
// scaled by the window width (DesignUnits::sp). A style is read at the moment
// it is used, so a widget re-reads it when DesignUnits changes. The colour of
// every style is black, the text colour of the application palette; a screen
// that needs another weight or colour sets it on its copy.
class AppTextStyle
{
public:
    // Tajawal, weight 400, at the given design size.
    static QFont createTextStyle(double size);

    static QFont textStyle8() { return createTextStyle(8); }
    static QFont textStyle10() { return createTextStyle(10); }
    static QFont textStyle12() { return createTextStyle(12); }
    static QFont textStyle13() { return createTextStyle(13); }
    static QFont textStyle14() { return createTextStyle(14); }
    static QFont textStyle15() { return createTextStyle(15); }
    static QFont textStyle16() { return createTextStyle(16); }
    static QFont textStyle17() { return createTextStyle(17); }
    static QFont textStyle18() { return createTextStyle(18); }
    static QFont textStyle20() { return createTextStyle(20); }
    static QFont textStyle22() { return createTextStyle(22); }
    static QFont textStyle24() { return createTextStyle(24); }
    static QFont textStyle25() { return createTextStyle(25); }
};
