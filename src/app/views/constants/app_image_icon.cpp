#include "views/constants/app_image_icon.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/asset_load_report.h"
#include "views/constants/icon_layer_cache.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>
#include <unordered_map>

namespace {
// Decoded pictures are kept for the program's life: the catalogues are small
// and every screen draws the same few again and again.
struct Loaded
{
    std::shared_ptr<QSvgRenderer> vector;
    QImage raster;
    bool ok = false;
};

const Loaded &load(const AppImageIcon &icon)
{
    // Node-based, so a reference stays valid while others are added.
    static std::unordered_map<QString, Loaded> cache;
    const auto found = cache.find(icon.link);
    if (found != cache.end()) {
        return found->second;
    }
    Loaded loaded;
    QString reason;
    if (icon.isSvgImage()) {
        auto renderer = std::make_shared<QSvgRenderer>();
        if (renderer->load(icon.resourcePath()) && renderer->isValid()) {
            loaded.vector = std::move(renderer);
            loaded.ok = true;
        } else {
            reason = QFile::exists(icon.resourcePath()) ? QStringLiteral("not a readable SVG image")
                                                        : QStringLiteral("not among the program's resources");
        }
    } else {
        QImageReader reader(icon.resourcePath());
        loaded.raster = reader.read();
        loaded.ok = !loaded.raster.isNull();
        if (!loaded.ok) {
            reason = reader.errorString();
        }
    }
    if (!loaded.ok) {
        AssetLoadReport::failed(icon.link, reason);
    }
    return cache.emplace(icon.link, std::move(loaded)).first->second;
}

QSizeF natural(const Loaded &loaded)
{
    return loaded.vector ? QSizeF(loaded.vector->defaultSize()) : QSizeF(loaded.raster.size());
}

QRectF fitted(const QSizeF &natural, const QRectF &box, Qt::AspectRatioMode fit)
{
    if (natural.isEmpty()) {
        return box;
    }
    const QSizeF size = natural.scaled(box.size(), fit);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}
} // namespace

AppImageIcon::AppImageIcon(const QString &baseName, const QString &folderName, const QString &ext)
    : link(QStringLiteral("assets/%1/%2.%3").arg(folderName, baseName, ext))
    , ext(ext)
{ }

bool AppImageIcon::isShipped() const
{
    return QFile::exists(resourcePath());
}

namespace {
// The picture drawn at one size in device pixels (tinted when a colour is
// given), transparent around it.
QImage renderLayer(const Loaded &loaded, const QSize &pixels, std::optional<QColor> color)
{
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(QPointF(0, 0), QSizeF(pixels));
    if (loaded.vector) {
        loaded.vector->render(&p, whole);
    } else {
        p.drawImage(whole, loaded.raster);
    }
    if (color) {
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(whole, *color);
    }
    return layer;
}

// Screens repaint the same icons at the same sizes again and again (every
// frame of an animation nearby): rendering a vector image or scaling a large
// picture each time costs more than the rest of a repaint. The key holds
// everything the pixels depend on.
QImage cachedLayer(const AppImageIcon &icon, const Loaded &loaded, const QSize &pixels,
    std::optional<QColor> color, qreal ratio)
{
    const QString key = QStringLiteral("%1|%2x%3@%4|%5")
                            .arg(icon.link)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(color ? QString::number(quint64(color->rgba64()), 16) : QString());
    return IconLayerCache::layer(key, [&] {
        QImage layer = renderLayer(loaded, pixels, color);
        layer.setDevicePixelRatio(ratio);
        return layer;
    });
}
} // namespace

void AppImageIcon::paint(
    QPainter &painter, const QRectF &box, std::optional<QColor> color, Qt::AspectRatioMode fit) const
{
    const Loaded &loaded = load(*this);
    if (!loaded.ok) {
        paintMissing(painter, box);
        return;
    }
    const QRectF target = fitted(natural(loaded), box, fit);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    if (painter.transform().type() > QTransform::TxTranslate) {
        // Scaled or turned: drawn through the painter's own transform.
        if (!color && loaded.vector) {
            loaded.vector->render(&painter, target);
            return;
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, color ? renderLayer(loaded, pixels, color) : loaded.raster);
        painter.restore();
        return;
    }
    painter.drawImage(target.topLeft(), cachedLayer(*this, loaded, pixels, color, ratio));
}

QPixmap AppImageIcon::pixmap(const QSize &size, std::optional<QColor> color, Qt::AspectRatioMode fit) const
{
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), color, fit);
    return picture;
}

void AppImageIcon::paintMissing(QPainter &painter, const QRectF &box)
{
    painter.save();
    QFont font = AppTextStyle::textStyle24();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(AppColors::red());
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("x"));
    painter.restore();
}
