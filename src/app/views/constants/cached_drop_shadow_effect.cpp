#include "views/constants/cached_drop_shadow_effect.h"

#include <QPainter>
#include <QPixmap>

// Qt's own blur (exported by Qt Widgets), the one its drop shadow uses.
void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

CachedDropShadowEffect::CachedDropShadowEffect(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{ }

void CachedDropShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // In device coordinates, as the plain effect draws, to avoid scaling.
    QPoint at;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (pixmap.isNull()) {
        return;
    }
    // A raster pixmap hands its image over without a copy.
    QImage source = pixmap.toImage();
    if (m_shadow.isNull() || source != m_source || offset() != m_offset || blurRadius() != m_radius
        || color() != m_color) {
        QImage outline(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
        outline.setDevicePixelRatio(pixmap.devicePixelRatio());
        outline.fill(0);
        QPainter outlinePainter(&outline);
        outlinePainter.setCompositionMode(QPainter::CompositionMode_Source);
        outlinePainter.drawPixmap(offset(), pixmap);
        outlinePainter.end();

        QImage blurred(outline.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(pixmap.devicePixelRatio());
        blurred.fill(0);
        QPainter blurPainter(&blurred);
        qt_blurImage(&blurPainter, outline, blurRadius(), false, true, 0);
        blurPainter.end();

        QPainter tint(&blurred);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(blurred.rect(), color());
        tint.end();

        m_shadow = std::move(blurred);
        m_source = std::move(source);
        m_offset = offset();
        m_radius = blurRadius();
        m_color = color();
    }
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(QPointF(at), m_shadow);
    painter->drawPixmap(QPointF(at), pixmap);
    painter->setWorldTransform(restore);
}

void CachedDropShadowEffect::sourceChanged(ChangeFlags flags)
{
    // A new look of the widget: the next draw blurs its new outline.
    m_shadow = QImage();
    m_source = QImage();
    QGraphicsDropShadowEffect::sourceChanged(flags);
}
