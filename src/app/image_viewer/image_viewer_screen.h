#pragma once

#include "image_viewer/media_viewer_style.h"

#include <QPointer>
#include <QWidget>

class ClockTimer;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QVariantAnimation;
class ZoomableImageView;

// The full-screen viewer page: a backdrop, the zoomable picture and the
// controls (the caller's top bar, the zoom indicator). Controls hide after
// 3 s and come back with a tap; the unzoomed picture can be dragged up or
// down to shrink it and fade the backdrop, and a drag longer than 100
// points closes the viewer. Sizes are plain points, not design units.
class ImageViewerScreen : public QWidget
{
    Q_OBJECT

public:
    ImageViewerScreen(QString imageUrl, QString heroTag, MediaViewerStyle style, QWidget *topBar,
        QWidget *parent = nullptr);
    ~ImageViewerScreen() override;

    QString heroTag() const { return m_heroTag; }
    ZoomableImageView *imageView() const { return m_image; }

    double currentZoom() const { return m_currentZoom; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool isDragging() const { return m_dragging; }
    double dragOffset() const { return m_dragOffset; }
    double dragScale() const { return m_dragScale; }
    double backdropOpacity() const;

    void _animateToScale(double target);
    void _toggleControls();
    void _onVerticalDragStart();
    void _onVerticalDragUpdate(double delta);
    void _onVerticalDragEnd();

    // Named periods: "imageViewerHideControls" (3 s), "imageViewerZoom"
    // (300 ms), "imageViewerDragReset" (250 ms), "imageViewerFade" (300 ms).
    static std::chrono::milliseconds hideControlsPeriod();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _startHideControlsTimer();
    void _animateDragReset();
    void refreshIndicator();
    void setControlsShown(bool shown);
    void close();

    QString m_heroTag;
    MediaViewerLook m_look;
    ZoomableImageView *m_image;
    QWidget *m_controls;
    QWidget *m_topBar;
    QWidget *m_indicator;
    QPushButton *m_zoomOut;
    QPushButton *m_percent;
    QPushButton *m_zoomIn;
    QWidget *m_separator;
    QPushButton *m_reset;
    QGraphicsOpacityEffect *m_fade;
    QPropertyAnimation *m_fadeController;
    QGraphicsOpacityEffect *m_controlsFade;
    QPropertyAnimation *m_controlsAnimation;
    QVariantAnimation *m_scaleController;
    QPointer<QVariantAnimation> m_dragResetController;
    ClockTimer *m_hideTimer;

    double m_currentZoom = 1.0;
    bool m_controlsVisible = true;
    bool m_dragging = false;
    double m_dragOffset = 0;
    double m_dragScale = 1;
    bool m_closing = false;
};
