#pragma once

#include <QColor>
#include <QPointF>

class QGraphicsDropShadowEffect;
class QObject;

// A shadow under a box, in logical pixels.
struct BoxShadow
{
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    // The shadow as an effect for a widget. The toolkit's drop shadow has no
    // spread: a spread widens the blur instead.
    QGraphicsDropShadowEffect *createEffect(QObject *parent = nullptr) const;
};
