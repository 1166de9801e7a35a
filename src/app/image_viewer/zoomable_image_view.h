#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QNetworkReply;
class QTimer;

// The zoomable picture of the full-screen viewer. It downloads its image
// through the program's image network access (with its disk cache) and
// shows the loader, with a percentage when the server announces a length,
// then the picture or the error view with Retry. The scale is relative to
// the size at which the whole picture fits (1) and reaches four times the
// size at which it covers the view. Wheel and pinch zoom, a drag pans a
// zoomed picture. It reports taps, double taps and vertical drags; the
// viewer decides what they do.
class ZoomableImageView : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    explicit ZoomableImageView(QString url, QWidget *parent = nullptr);
    ~ZoomableImageView() override;

    // Starts the download again (Retry).
    void load();

    State state() const { return m_state; }
    const QImage &image() const { return m_image; }
    // Bytes received and the announced length (none when not announced).
    qint64 bytesReceived() const { return m_received; }
    std::optional<qint64> bytesTotal() const { return m_total; }

    double scale() const { return m_scale; }
    void setScale(double scale);
    double maximumScale() const;
    // Where the picture is drawn at the present scale, before the viewer's
    // drag transform.
    QRectF imageRect() const;

    // The viewer's dismiss drag: moved down by `offset`, shrunk about the
    // centre by `scale`.
    void setDragTransform(double offset, double scale);

    // How long a tap waits for a second one (named period "imageViewerTapDelay").
    static std::chrono::milliseconds tapDelay();

Q_SIGNALS:
    void scaleChanged(double scale);
    void stateChanged();
    // A tap on the picture, and one beside it.
    void tapped();
    void tappedOutside();
    void doubleTapped();
    void verticalDragStarted();
    void verticalDragUpdated(double delta);
    void verticalDragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setState(State state);
    void finishDownload();
    void clampPan();
    double containedFactor() const;
    void placeOverlays();

    QString m_url;
    State m_state = State::loading;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    std::optional<qint64> m_total;
    double m_scale = 1.0;
    QPointF m_pan;
    double m_dragOffset = 0;
    double m_dragScale = 1;

    QWidget *m_loader;
    QWidget *m_error;
    QTimer *m_tapTimer;
    QPointF m_pressAt;
    QPointF m_lastMove;
    bool m_pressed = false;
    bool m_moved = false;
    bool m_dragging = false;
    bool m_tapOnImage = false;
    bool m_secondPress = false;
};
