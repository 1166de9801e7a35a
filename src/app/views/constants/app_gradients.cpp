/*
 * Builds linear gradients by placing two points in a box and turning both about its centre. The
 * named gradients share the same two points and differ in angle and end colour.
 */
#include "views/constants/app_gradients.h"

#include <cmath>
#include <numbers>

namespace {
const QPointF begin(0.53, 0.84);
const QPointF end(0.53, 0.0);

QPointF place(const QRectF &box, Qt::LayoutDirection direction, QPointF at)
{
    // Right-to-left mirrors x. In a 200 by 100 box at the origin, `begin` lands on (153, 92), or
    // on (47, 92) when mirrored.
    const double x = direction == Qt::RightToLeft ? -at.x() : at.x();
    return QPointF(box.center().x() + x * box.width() / 2, box.center().y() + at.y() * box.height() / 2);
}

QPointF turn(const QPointF &point, const QPointF &centre, double radians)
{
    // With y pointing down, a positive angle turns clockwise. A quarter turn takes (153, 92) about
    // (100, 50) to (58, 103), and `end` from (153, 0) to (150, 103), so the colours run left to
    // right.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const QPointF d = point - centre;
    return centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
}
} // namespace

QLinearGradient AppGradients::directional(const QRectF &box, Qt::LayoutDirection direction, QPointF from,
    QPointF to, double radians, const QColor &startColor, const QColor &endColor)
{
    QLinearGradient gradient(turn(place(box, direction, from), box.center(), radians),
        turn(place(box, direction, to), box.center(), radians));
    gradient.setColorAt(0, startColor);
    gradient.setColorAt(1, endColor);
    return gradient;
}

QLinearGradient AppGradients::shiftGradient(const QRectF &box, Qt::LayoutDirection direction)
{
    return directional(
        box, direction, begin, end, std::numbers::pi / 2, Qt::white, QColor::fromRgba(0xFFE8EEFA));
}

QLinearGradient AppGradients::shiftGradient2(const QRectF &box, Qt::LayoutDirection direction)
{
    return directional(
        box, direction, begin, end, std::numbers::pi / 2, Qt::white, QColor::fromRgba(0xFFF0F3FA));
}

QLinearGradient AppGradients::shiftGradientConfirm(
    const QRectF &box, Qt::LayoutDirection direction, bool rotate)
{
    return directional(
        box, direction, begin, end, rotate ? std::numbers::pi : 0.0, Qt::white, QColor::fromRgba(0xFFD9E0F1));
}
