/*
 * Serves icons from one cache shared by the whole process, its costs counted in bytes, so QCache
 * drops the least recently used layers when a new one would pass the bound.
 */
#include "views/constants/icon_layer_cache.h"

#include <QCache>

#include <algorithm>

namespace {
QCache<QString, QImage> &layers()
{
    static QCache<QString, QImage> kept(IconLayerCache::maxBytes);
    return kept;
}
} // namespace

QImage IconLayerCache::layer(const QString &key, const std::function<QImage()> &render)
{
    if (const QImage *found = layers().object(key)) {
        return *found;
    }
    QImage drawn = render();
    // A null image has zero bytes but still costs 1.
    const qsizetype cost = std::max<qsizetype>(1, drawn.sizeInBytes());
    if (cost <= largestKeptBytes) {
        layers().insert(key, new QImage(drawn), cost);
    }
    return drawn;
}

qsizetype IconLayerCache::keptBytes()
{
    return layers().totalCost();
}
