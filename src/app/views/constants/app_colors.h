#pragma once

#include <QColor>

// The program's named colours. Screens use these, never colour literals.
class AppColors
{
public:
    // The brand colour, the seed of the colour scheme.
    static constexpr QRgb brandValue = 0xFF373873;
    static QColor brand() { return QColor::fromRgba(brandValue); }
    static QColor black() { return QColor::fromRgba(0xFF000000); }
    static QColor white() { return QColor::fromRgba(0xFFFFFFFF); }
    // The toolkit's default dim behind a dialog (black at 54 %).
    static QColor barrier() { return QColor::fromRgba(0x8A000000); }
    // Light surfaces of the brand scheme.
    static QColor background() { return QColor::fromRgba(0xFFFBF8FF); }
    static QColor lightBrand() { return QColor::fromRgba(0xFFE8EEFA); }
    static QColor grey() { return QColor::fromRgba(0xFF9E9E9E); }
    static QColor red() { return QColor::fromRgba(0xFFE53935); }
    static QColor green() { return QColor::fromRgba(0xFF43A047); }
    static QColor amber() { return QColor::fromRgba(0xFFFFB300); }
};
