#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

// A drop shadow that blurs its widget's outline once and draws that shadow
// again while the widget looks the same: the plain effect blurs anew on
// every repaint of anything it covers, the costliest part of repainting a
// screen with one. Drawn exactly as the plain effect draws.
//
// A widget's rendering is a new pixmap each time, so "looks the same" is
// decided by its pixels, not by the pixmap's identity.
class CachedDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit CachedDropShadowEffect(QObject *parent = nullptr);

    // The blurred shadow last drawn (the same image while it is reused).
    const QImage &shadow() const { return m_shadow; }

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QImage m_shadow;
    QImage m_source;
    QPointF m_offset;
    qreal m_radius = -1;
    QColor m_color;
};
