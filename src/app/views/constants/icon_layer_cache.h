#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Icons drawn once per picture, size in device pixels, pixel ratio and tint,
// for repaints that draw the same icons again and again. Bounded in bytes; a
// layer too large to share the bound with others is drawn each time instead
// of pushing every icon out.
class IconLayerCache
{
public:
    static constexpr qsizetype maxBytes = 16 * 1024 * 1024;
    static constexpr qsizetype largestKeptBytes = maxBytes / 4;

    // The layer kept under `key`, or the one `render` draws (kept when small
    // enough).
    static QImage layer(const QString &key, const std::function<QImage()> &render);
    // The bytes kept now.
    static qsizetype keptBytes();
};
