#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

// Shrinks a (pixel-sized) font so that `text` fits `width` on one line; a
// text that fits keeps the font as it is.
inline QFont shrinkFontToFit(QFont font, const QString &text, double width)
{
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0 || width <= 0) {
        return font;
    }
    const double ratio = width / natural;
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * ratio))));
    } else {
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * ratio));
    }
    return font;
}
