/*
 * Does the size arithmetic of the layout engine: shrinking, combining and fixing the range a child
 * may choose from, and fitting a size into it. Where minimum and maximum conflict, the minimum
 * wins.
 */
#include "data/providers/restaurant/printing/layout/layout_types.h"

#include <algorithm>

namespace PrintLayout {

// Never goes below zero: a range of 10 to 100 less 20 becomes 0 to 80, and a maximum of 15 becomes
// 0. An unbounded maximum stays unbounded.
Constraints Constraints::deflated(const EdgeInsets &insets) const
{
    const double h = insets.horizontal();
    const double v = insets.vertical();
    const double minW = std::max(0.0, minWidth - h);
    const double minH = std::max(0.0, minHeight - v);
    return {minW, std::max(minW, maxWidth - h), minH, std::max(minH, maxHeight - v)};
}

// With a parent of 0 to 200, a range of 300 to unbounded becomes exactly 200. The parent's minimum
// must not exceed its maximum, as std::clamp requires.
Constraints Constraints::enforcedBy(const Constraints &parent) const
{
    return {std::clamp(minWidth, parent.minWidth, parent.maxWidth),
        std::clamp(maxWidth, parent.minWidth, parent.maxWidth),
        std::clamp(minHeight, parent.minHeight, parent.maxHeight),
        std::clamp(maxHeight, parent.minHeight, parent.maxHeight)};
}

Constraints Constraints::tightenedTo(std::optional<double> width, std::optional<double> height) const
{
    Constraints c = *this;
    if (width) {
        c.minWidth = c.maxWidth = constrainWidth(*width);
    }
    if (height) {
        c.minHeight = c.maxHeight = constrainHeight(*height);
    }
    return c;
}

double Constraints::constrainWidth(double width) const
{
    // Raising the upper limit to the minimum keeps the limits in the order std::clamp requires.
    return std::clamp(width, minWidth, std::max(minWidth, maxWidth));
}

double Constraints::constrainHeight(double height) const
{
    return std::clamp(height, minHeight, std::max(minHeight, maxHeight));
}

QSizeF Constraints::constrainKeepingAspect(QSizeF size) const
{
    if (isTight()) {
        return smallest();
    }
    double width = size.width();
    double height = size.height();
    // No ratio can be formed from an empty side, so each side is clamped alone.
    if (width <= 0 || height <= 0) {
        return constrain(size);
    }
    const double ratio = width / height;
    // Each step corrects one side and derives the other: 400 x 200 within 300 x 100 becomes 300 x
    // 150, then 200 x 100.
    if (width > maxWidth) {
        width = maxWidth;
        height = width / ratio;
    }
    if (height > maxHeight) {
        height = maxHeight;
        width = height * ratio;
    }
    if (width < minWidth) {
        width = minWidth;
        height = width / ratio;
    }
    if (height < minHeight) {
        height = minHeight;
        width = height * ratio;
    }
    // Growing to a minimum can push the other side past its maximum; the limits then win over the
    // ratio.
    return constrain({width, height});
}

} // namespace PrintLayout
