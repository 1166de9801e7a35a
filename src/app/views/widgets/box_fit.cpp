/*
 * Works out image geometry from sizes alone and keeps no state: where a scaled picture lands in a
 * box, and how large a box becomes when a side is left open.
 */
#include "views/widgets/box_fit.h"

#include <algorithm>

QRectF BoxFit::fittedRect(const QSizeF &source, const QRectF &box, BoxFitMode fit)
{
    // An empty source would make the divisions below divide by zero, so the result collapses to a
    // point at the box's centre.
    if (source.isEmpty() || box.isEmpty()) {
        return QRectF(box.center(), QSizeF(0, 0));
    }
    const double sx = box.width() / source.width();
    const double sy = box.height() / source.height();
    QSizeF size = source;
    switch (fit) {
    // A 200x100 image in a 100x100 box has sx 0.5 and sy 1: contain gives 100x50, cover 200x100,
    // which runs 50 past the left and right edges.
    case BoxFitMode::contain: size = source * std::min(sx, sy); break;
    case BoxFitMode::cover: size = source * std::max(sx, sy); break;
    case BoxFitMode::fill: size = box.size(); break;
    case BoxFitMode::fitWidth: size = source * sx; break;
    case BoxFitMode::fitHeight: size = source * sy; break;
    case BoxFitMode::none: break;
    case BoxFitMode::scaleDown: size = source * std::min(1.0, std::min(sx, sy)); break;
    }
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
        size.height());
}

QSizeF BoxFit::boxSize(const QSizeF &source, double width, double height)
{
    // Zero or a negative number counts as not given.
    const bool hasW = width > 0;
    const bool hasH = height > 0;
    if (hasW && hasH) {
        return QSizeF(width, height);
    }
    if (source.isEmpty()) {
        return QSizeF(hasW ? width : 0, hasH ? height : 0);
    }
    if (hasW) {
        return QSizeF(width, width * source.height() / source.width());
    }
    if (hasH) {
        return QSizeF(height * source.width() / source.height(), height);
    }
    return source;
}
