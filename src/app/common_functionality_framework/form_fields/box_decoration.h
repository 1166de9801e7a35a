#pragma once

#include <QColor>

// The look of a box: fill, border (design units) and corner radius (design units).
struct BoxDecoration
{
    QColor color = Qt::transparent;
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;
    double borderRadius = 0;
};
