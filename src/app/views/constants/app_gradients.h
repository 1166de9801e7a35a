#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// The background gradients: white to a light brand tint, from the point
// (0.53, 0.84) to (0.53, 0.0) of the box in coordinates from -1 to 1
// (horizontally -1 is the start edge of the reading direction, 1 the end
// edge; vertically -1 the top), then turned about the box's centre.
class AppGradients
{
public:
    // Splash and start-shift screens: a quarter turn.
    static QLinearGradient shiftGradient(const QRectF &box, Qt::LayoutDirection direction);
    // The deposits dialog of the start of a shift: a quarter turn.
    static QLinearGradient shiftGradient2(const QRectF &box, Qt::LayoutDirection direction);
    // The confirmation dialog and many others: no turn, or a half turn.
    static QLinearGradient shiftGradientConfirm(
        const QRectF &box, Qt::LayoutDirection direction, bool rotate = false);

    // The gradient from directional point `from` to `to` (each -1..1) of
    // the box, turned by `radians` (clockwise on screen) about its centre.
    static QLinearGradient directional(const QRectF &box, Qt::LayoutDirection direction, QPointF from,
        QPointF to, double radians, const QColor &startColor, const QColor &endColor);
};
