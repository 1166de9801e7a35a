#pragma once

#include <QRectF>
#include <QSizeF>

// How an image is scaled into its box (the toolkit's usual fits).
enum class BoxFitMode {
    // as large as possible, wholly inside, keeping the aspect ratio
    contain,
    // as small as possible while covering the box, keeping the aspect ratio
    cover,
    // stretched to the box
    fill,
    // the width of the box, keeping the aspect ratio
    fitWidth,
    // the height of the box, keeping the aspect ratio
    fitHeight,
    // unscaled
    none,
    // like contain, but never larger than the image
    scaleDown,
};

class BoxFit
{
public:
    // Where an image of `source` size lands in `box`, centred.
    static QRectF fittedRect(const QSizeF &source, const QRectF &box, BoxFitMode fit);
    // The size a box takes for an image of `source` size when its width or
    // height (or both) are not given: the missing side follows the aspect ratio.
    static QSizeF boxSize(const QSizeF &source, double width, double height);
};
