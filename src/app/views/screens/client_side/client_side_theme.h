#pragma once

#include <QColor>
#include <QFont>

class QPushButton;
class QWidget;
struct TextPair;

// The customer display's look: one accent colour for its buttons and panels,
// Vazirmatn for every text, and sizes read from the tablet design
// (1133 x 776) or, on a phone layout, the phone design (393 x 852).
class ClientSideTheme
{
public:
    static constexpr QRgb accentValue = 0xFFFE5511;
    static QColor accent() { return QColor::fromRgba(accentValue); }
    // A translucent tint of the accent colour for the frosted panels.
    static QColor frost() { return QColor(254, 85, 17, 28); }

    // The page is laid out for a phone (AppSettingsProvider's device type).
    static bool isPhone();
    // Design units of the current layout's design size.
    static double w(double x);
    static double h(double y);
    static double sp(double f);
    static int wi(double x);
    static int hi(double y);
    static int spi(double f);

    // Vazirmatn at a design size (scaled by width) and weight.
    static QFont font(double size, QFont::Weight weight = QFont::Normal);
    // The raised button: flat, accent colour, white semi-bold 13-point text.
    static void styleButton(QPushButton *button, QColor background = accent(), double radius = 8);
    static void setTextColor(QWidget *widget, const QColor &color);
    // The display speaks Arabic whatever the cashier's language.
    static QString arabic(const TextPair &pair);
};
