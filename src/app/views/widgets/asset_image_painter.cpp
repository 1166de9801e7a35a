/*
 * Draws shipped images, vector or raster, into a box through Qt's pixmap cache. paint() takes the
 * natural size, fits it into the box, works out the device pixels needed and renders the image
 * only when no pixmap for that path, size and tint is cached. It reports failure by returning
 * false and draws no replacement; paintRedX() is a separate call.
 */
#include "views/widgets/asset_image_painter.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"

#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace {
constexpr double redXSize = 24;

// Everything that changes the pixels must be part of the key. An opaque red tint on a 48 x 24
// rendering ends in "|48x24|ffff0000", and no tint ends in "-".
QString cacheKey(const QString &path, const QSize &size, const std::optional<QColor> &tint)
{
    return QStringLiteral("asset|%1|%2x%3|%4")
        .arg(path)
        .arg(size.width())
        .arg(size.height())
        .arg(tint ? QString::number(tint->rgba(), 16) : QStringLiteral("-"));
}

// The image drawn at exactly `size` device pixels, tinted.
QImage render(const QString &path, const QSize &size, const std::optional<QColor> &tint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished image is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (AssetImagePainter::isSvgPath(path)) {
            QSvgRenderer renderer(path);
            if (!renderer.isValid()) {
                return QImage();
            }
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        } else {
            QImageReader reader(path);
            // Scales to exactly this size without regard to the aspect ratio, which the caller has
            // already settled by the fit.
            reader.setScaledSize(size);
            const QImage raster = reader.read();
            if (raster.isNull()) {
                return QImage();
            }
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), raster);
        }
        if (tint) {
            // Keeps each pixel's opacity and replaces its colour, so soft edges stay soft; the
            // transparent fill above leaves the empty parts untinted.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), *tint);
        }
    }
    return image;
}
} // namespace

bool AssetImagePainter::isSvgPath(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

// Each path is read once, and a failure is remembered as an empty size, which paint() takes as
// "cannot be drawn".
QSizeF AssetImagePainter::naturalSize(const QString &path)
{
    static QHash<QString, QSizeF> known;
    const auto it = known.constFind(path);
    if (it != known.constEnd()) {
        return *it;
    }
    QSizeF size;
    if (isSvgPath(path)) {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            size = renderer.defaultSize();
        }
    } else {
        QImageReader reader(path);
        size = reader.size();
        if (!size.isValid()) {
            size = QSizeF();
        }
    }
    known.insert(path, size);
    return size;
}

bool AssetImagePainter::paint(
    QPainter &painter, const QRectF &box, const QString &path, std::optional<QColor> tint, BoxFitMode fit)
{
    const QSizeF natural = naturalSize(path);
    if (natural.isEmpty()) {
        return false;
    }
    const QRectF target = BoxFit::fittedRect(natural, box, fit);
    // Nothing to draw is not a failure, so the caller is not told that the image is missing.
    if (target.isEmpty()) {
        return true;
    }
    // Rendering in device pixels keeps the image sharp on scaled screens: a 24.5 x 10 target at a
    // ratio of 1.5 needs 37 x 15 pixels. Each side is at least 1.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(target.width() * ratio))),
        std::max(1, int(std::ceil(target.height() * ratio))));
    const QString key = cacheKey(path, pixels, tint);
    QPixmap pixmap;
    // The cache may drop entries at any time, so a miss is normal and just renders again. A failed
    // rendering is not stored and is tried anew on the next paint.
    if (!QPixmapCache::find(key, &pixmap)) {
        const QImage image = render(path, pixels, tint);
        if (image.isNull()) {
            return false;
        }
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A cover fit may reach past the box.
    painter.setClipRect(box, Qt::IntersectClip);
    // The pixel size was rounded up, so the whole pixmap is mapped onto the exact, possibly
    // fractional target.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
    return true;
}

// The letter's size does not depend on the box; only its centring does.
void AssetImagePainter::paintRedX(QPainter &painter, const QRectF &box)
{
    painter.save();
    QFont font = AppTextStyle::createTextStyle(redXSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(AppColors::red());
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("x"));
    painter.restore();
}
