#pragma once

#include "views/widgets/box_fit.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// Draws an image shipped with the program (a Qt resource path such as
// ":/assets/icons/riyal.svg"): vector images through the SVG renderer, others
// as raster images, scaled by the fit into a box and, with a tint, with every
// drawn pixel in that colour (source-in). Renderings are cached by path, size
// and tint.
class AssetImagePainter
{
public:
    static bool isSvgPath(const QString &path);
    // False (and nothing drawn) when the asset cannot be loaded.
    static bool paint(QPainter &painter, const QRectF &box, const QString &path,
        std::optional<QColor> tint = std::nullopt, BoxFitMode fit = BoxFitMode::contain);
    // The image's own size (an SVG's default size); empty when it cannot be loaded.
    static QSizeF naturalSize(const QString &path);
    // The stand-in for an image that cannot be shown: a red bold "x" of
    // size 24, centred in the box.
    static void paintRedX(QPainter &painter, const QRectF &box);
};
