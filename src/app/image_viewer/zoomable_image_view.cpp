/*
 * Downloads one picture, decodes it on a worker thread and shows it fitted to the widget, with
 * zoom, pan and tap recognition. load() leads from loading to loaded or failed, and setState puts
 * the matching overlay in place before it announces the change. The picture's rectangle derives
 * from m_scale, a factor over the fitted size, and m_pan, the shift from the centre, which is
 * clamped again after a change of scale or widget size. Mouse input is sorted into single taps,
 * double taps and vertical drags and sent out as signals; the listener answers a drag with a
 * transform that affects only painting.
 */
#include "image_viewer/zoomable_image_view.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/image_viewer_texts.h"
#include "logic/named_periods.h"
#include "views/constants/app_icons.h"
#include "views/widgets/network_image_loader.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QGestureEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtConcurrent>

#include <cmath>

using namespace std::chrono_literals;

namespace {
// Points the pointer may move before a press counts as a drag.
constexpr double dragSlop = 4;
// Measured against the size at which the picture covers the view, not the one at which it fits;
// maximumScale() converts it.
constexpr double coveredZoom = 4;

// The loader: a translucent 100 x 100 box with a 60 x 60 ring, determinate
// with its percentage when the length is known, else turning.
class LoaderView : public QWidget
{
public:
    explicit LoaderView(ZoomableImageView *view)
        : QWidget(view)
        , m_view(view)
        , m_percent(new QLabel(this))
    {
        setObjectName(QStringLiteral("imageViewerLoader"));
        m_percent->setObjectName(QStringLiteral("imageViewerProgressText"));
        m_percent->setAlignment(Qt::AlignCenter);
        m_percent->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12px;"));
        setFixedSize(100, 100);
        m_percent->setGeometry(rect());
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(360.0);
        m_turn.setDuration(1000);
        // Repeats until stopped, which refresh() does once the length is known and the hide event
        // does otherwise.
        m_turn.setLoopCount(-1);
        QObject::connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toDouble();
            update();
        });
    }

    // A length of zero counts as unknown, which also keeps the progress divisions from dividing by
    // zero.
    bool isDeterminate() const { return m_view->bytesTotal().has_value() && *m_view->bytesTotal() > 0; }

    // Switches between the percentage and the turning ring according to the view's byte counts.
    // 512 of 2048 bytes shows as 25%.
    void refresh()
    {
        if (isDeterminate()) {
            m_turn.stop();
            const double progress = double(m_view->bytesReceived()) / double(*m_view->bytesTotal());
            m_percent->setText(QString::number(int(progress * 100)) + QStringLiteral("%"));
            m_percent->show();
        } else {
            m_percent->clear();
            m_percent->hide();
            // The ring turns only while the loader is on screen. When loading starts before the
            // page is shown, isVisible() is false here, and the show event calls refresh() again.
            if (isVisible() && m_turn.state() != QAbstractAnimation::Running) {
                m_turn.start();
            }
        }
        update();
    }

protected:
    void showEvent(QShowEvent *) override { refresh(); }
    void hideEvent(QHideEvent *) override { m_turn.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(box, QColor(255, 255, 255, 26));
        painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
        painter.drawPath(box);
        const QRectF ring(20, 20, 60, 60);
        painter.setPen(QPen(QColor(255, 255, 255, 60), 3));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        if (isDeterminate()) {
            const double progress = double(m_view->bytesReceived()) / double(*m_view->bytesTotal());
            // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. 90
            // * 16 is therefore the top, and the negative span runs clockwise: at 25% it is -1440,
            // a quarter turn.
            painter.drawArc(ring, 90 * 16, -int(progress * 360 * 16));
        } else {
            // A quarter arc of fixed length whose start moves clockwise as the angle grows.
            painter.drawArc(ring, int(-m_angle * 16), 90 * 16);
        }
    }

private:
    ZoomableImageView *m_view;
    QLabel *m_percent;
    QVariantAnimation m_turn;
    double m_angle = 0;
};

// A translucent red box: the broken-picture icon, the failure text and Retry.
class ErrorView : public QWidget
{
public:
    explicit ErrorView(ZoomableImageView *view)
        : QWidget(view)
    {
        setObjectName(QStringLiteral("imageViewerError"));
        // Its texts are English in both languages.
        setLayoutDirection(Qt::LeftToRight);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        auto *icon = new QLabel(this);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(AppIcons::productUnavailable().pixmap(QSize(48, 48), QColor(Qt::red)));
        auto *text = new QLabel(tx(Texts::ImageViewer::failedToLoadImage), this);
        text->setObjectName(QStringLiteral("imageViewerErrorText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
        auto *retry = new QPushButton(QStringLiteral("⟳ ") + tx(Texts::ImageViewer::retry), this);
        retry->setObjectName(QStringLiteral("imageViewerRetry"));
        retry->setFlat(true);
        retry->setStyleSheet(QStringLiteral("color: white; border: none; font-size: 14px;"));
        // load() hides this box through setState but does not delete it, so the same box serves
        // the next failure.
        QObject::connect(retry, &QPushButton::clicked, view, &ZoomableImageView::load);
        column->addWidget(icon);
        column->addWidget(text);
        column->addWidget(retry, 0, Qt::AlignHCenter);
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(box, QColor(255, 0, 0, 26));
        painter.setPen(QPen(QColor(255, 0, 0, 77), 1));
        painter.drawPath(box);
    }
};
} // namespace

// How long a tap waits for a second one. The default is the system's double-click interval, so a
// single tap is reported only when a double click can no longer follow.
std::chrono::milliseconds ZoomableImageView::tapDelay()
{
    return NamedPeriods::get(QStringLiteral("imageViewerTapDelay"),
        std::chrono::milliseconds(QApplication::doubleClickInterval()));
}

// Loading starts inside the constructor, after the overlays that load() switches have been made.
// An unusable address has thus already failed when the constructor returns, and the signals sent
// until then reach no listener.
ZoomableImageView::ZoomableImageView(QString url, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_loader(new LoaderView(this))
    , m_error(new ErrorView(this))
    , m_tapTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("imageViewerImage"));
    grabGesture(Qt::PinchGesture);
    m_tapTimer->setSingleShot(true);
    // The timer carries no position, so the place of the tap was judged at the release and kept in
    // m_tapOnImage.
    connect(m_tapTimer, &QTimer::timeout, this, [this] {
        if (m_tapOnImage) {
            emit tapped();
        } else {
            emit tappedOutside();
        }
    });
    m_error->hide();
    load();
}

ZoomableImageView::~ZoomableImageView()
{
    if (m_reply) {
        // abort() emits finished at once, which would run finishDownload() on a view being
        // destroyed, so the connection is cut first.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ZoomableImageView::load()
{
    // Drops a download still running. Without the disconnect its abort would put the view into the
    // failed state before the new attempt begins.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_image = QImage();
    m_received = 0;
    m_total.reset();
    setState(State::loading);
    const QUrl url(m_url);
    // A relative address such as pictures/a.png is valid for QUrl but has no scheme, so it fails
    // here without a request.
    if (!url.isValid() || url.scheme().isEmpty()) {
        setState(State::failed);
        return;
    }
    QNetworkRequest request(url);
    // The limit counts time without any data arriving, not the length of the whole download.
    request.setTransferTimeout(int(NetworkImageLoader::timeLimit().count()));
    // Fetched whole each time: the progress is the download's own.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = NetworkImageLoader::instance().manager().get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_received = received;
        // Qt reports -1 when the length is unknown. That and zero become no value, which keeps the
        // ring turning.
        m_total = total > 0 ? std::optional<qint64>(total) : std::nullopt;
        // A body over the bound is not read on.
        if (received > NetworkImageLoader::maxImageBytes || (total > NetworkImageLoader::maxImageBytes)) {
            // Both sizes are checked because the announced one may be unknown. abort() runs
            // finishDownload() before it returns, which clears m_reply and sets the failed state,
            // so the handler must stop here.
            m_reply->abort();
            return;
        }
        if (auto *loader = static_cast<LoaderView *>(m_loader)) {
            loader->refresh();
        }
        emit stateChanged();
    });
    connect(m_reply, &QNetworkReply::finished, this, &ZoomableImageView::finishDownload);
}

// Takes the reply out of m_reply first, so that load() and the destructor no longer touch it. It
// is deleted later because this runs inside the reply's own signal.
void ZoomableImageView::finishDownload()
{
    QNetworkReply *reply = m_reply;
    if (!reply) {
        return;
    }
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status reads as 0 and is accepted, as with a file URL. With HTTP only 200 to 299
    // counts as success.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
        setState(State::failed);
        return;
    }
    const QByteArray bytes = reply->readAll();
    // Decoded on a worker so a large picture never holds the interface.
    auto *watcher = new QFutureWatcher<QImage>(this);
    // The watcher is a child of the view, so if the view goes while decoding runs, this handler
    // goes with it.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        // Empty or undecodable data shows itself only as a null picture.
        if (image.isNull()) {
            setState(State::failed);
            return;
        }
        m_image = image;
        setState(State::loaded);
    });
    // Set after connecting, or a quick decode could finish unheard. The bytes are captured by
    // value, so the worker depends on neither the reply nor the view.
    watcher->setFuture(QtConcurrent::run([bytes] { return QImage::fromData(bytes); }));
}

// The refresh clears a percentage left from an earlier attempt. The signal goes last, when the
// overlays already match the state a listener will see.
void ZoomableImageView::setState(State state)
{
    m_state = state;
    m_loader->setVisible(state == State::loading);
    m_error->setVisible(state == State::failed);
    if (state == State::loading) {
        static_cast<LoaderView *>(m_loader)->refresh();
    }
    placeOverlays();
    update();
    emit stateChanged();
}

// The factor that fits the whole picture into the view: 1600 x 600 in a view of 800 x 600 gives
// min(0.5, 1) = 0.5. Without a picture or a size it is 1.
double ZoomableImageView::containedFactor() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return 1;
    }
    return std::min(width() / double(m_image.width()), height() / double(m_image.height()));
}

// The limit for m_scale, which counts from the fitted size. A 1600 x 600 picture in 800 x 600 fits
// at 0.5 and covers at 1, so the limit is 4 * 1 / 0.5 = 8. It does not fall below 4, as covering
// takes at least the fitted factor.
double ZoomableImageView::maximumScale() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return coveredZoom;
    }
    const double covered = std::max(width() / double(m_image.width()), height() / double(m_image.height()));
    return coveredZoom * covered / containedFactor();
}

void ZoomableImageView::setScale(double scale)
{
    // The inner maximum keeps the upper bound from dropping below 1, which std::clamp requires. An
    // unchanged result ends here, so turning the wheel at a limit sends no signal.
    const double clamped = std::clamp(scale, 1.0, std::max(1.0, maximumScale()));
    if (clamped == m_scale) {
        return;
    }
    m_scale = clamped;
    // A smaller picture has less to pan, and the old shift could leave a gap at one edge.
    clampPan();
    update();
    emit scaleChanged(m_scale);
}

// Where the picture lies in the widget before the drag transform. Without a picture it is empty,
// so no point is inside it.
QRectF ZoomableImageView::imageRect() const
{
    if (m_image.isNull()) {
        return {};
    }
    const double factor = containedFactor() * m_scale;
    const QSizeF size(m_image.width() * factor, m_image.height() * factor);
    const QPointF centre = QRectF(rect()).center() + m_pan;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The shift may reach half of what sticks out on each axis: a picture drawn 1600 wide in an
// 800-wide view can move 400 either way. On an axis where it fits, the limit is 0 and it stays
// centred.
void ZoomableImageView::clampPan()
{
    if (m_image.isNull()) {
        m_pan = {};
        return;
    }
    const double factor = containedFactor() * m_scale;
    const double spareX = std::max(0.0, (m_image.width() * factor - width()) / 2);
    const double spareY = std::max(0.0, (m_image.height() * factor - height()) / 2);
    m_pan.setX(std::clamp(m_pan.x(), -spareX, spareX));
    m_pan.setY(std::clamp(m_pan.y(), -spareY, spareY));
}

// Changes painting only; m_scale, m_pan and imageRect() stay as they are.
void ZoomableImageView::setDragTransform(double offset, double scale)
{
    m_dragOffset = offset;
    m_dragScale = scale;
    update();
}

void ZoomableImageView::placeOverlays()
{
    m_loader->move((width() - m_loader->width()) / 2, (height() - m_loader->height()) / 2);
    // Sized before it is centred, because its size comes from its texts.
    m_error->adjustSize();
    m_error->move((width() - m_error->width()) / 2, (height() - m_error->height()) / 2);
}

void ZoomableImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fitted factor follows the widget's size, so the limits of the shift change although
    // m_scale stays.
    clampPan();
    placeOverlays();
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // The calls apply to a point in reverse order: it is moved so that the centre is the origin,
    // shrunk, then moved back with the offset added. The picture thus shrinks about the centre,
    // and the offset itself is not scaled.
    painter.translate(centre.x(), centre.y() + m_dragOffset);
    painter.scale(m_dragScale, m_dragScale);
    painter.translate(-centre.x(), -centre.y());
    painter.drawImage(imageRect(), m_image);
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    // One notch of a common wheel is 120 and multiplies the scale by 1.1. Finer devices send parts
    // of it: 60 gives a factor of about 1.049. Purely sideways scrolling gives 0 and changes
    // nothing.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) {
        setScale(m_scale * std::pow(1.1, steps));
    }
    event->accept();
}

bool ZoomableImageView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
                // Qt gives the change since the previous pinch event, so it multiplies the present
                // scale instead of replacing it.
                setScale(m_scale * pinch->scaleFactor());
            }
            // Accepting keeps the gesture from going on to the parent widget.
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

// Only records where the press began. Whether it becomes a tap or a drag is decided by the
// movement and the release.
void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_moved = false;
    m_dragging = false;
    m_pressAt = event->position();
    m_lastMove = event->position();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        return;
    }
    const QPointF position = event->position();
    const QPointF delta = position - m_lastMove;
    // The slop is the sum of both distances and must be exceeded: 1 across and 3 down is 4 and
    // still a tap, 2 across and 3 down is 5 and a movement.
    if (!m_moved && (position - m_pressAt).manhattanLength() > dragSlop) {
        m_moved = true;
        // Drops a tap released just before this press, which would otherwise be reported during
        // the drag.
        m_tapTimer->stop();
        // The direction is decided once, when the slop is passed, and a tie counts as vertical. A
        // sideways movement pans a zoomed picture but sends no drag signals.
        if (std::abs(position.y() - m_pressAt.y()) >= std::abs(position.x() - m_pressAt.x())) {
            m_dragging = true;
            emit verticalDragStarted();
            // The drag is measured from where the press began.
            emit verticalDragUpdated(position.y() - m_pressAt.y());
            // The whole distance from the press has just been sent, so later deltas must count
            // from here.
            m_lastMove = position;
            if (m_scale > 1.0) {
                m_pan += position - m_pressAt;
                clampPan();
                update();
            }
            return;
        }
    }
    if (m_moved) {
        if (m_scale > 1.0) {
            m_pan += delta;
            clampPan();
            update();
        }
        if (m_dragging) {
            emit verticalDragUpdated(delta.y());
        }
    }
    m_lastMove = position;
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    // The flag is cleared before the signal goes out, and a drag ends without starting the tap
    // timer.
    if (m_dragging) {
        m_dragging = false;
        emit verticalDragEnded();
        return;
    }
    if (m_moved) {
        return;
    }
    // The release of a double click: doubleTapped went out on its press, and starting the timer
    // would add a single tap.
    if (m_secondPress) {
        m_secondPress = false;
        return;
    }
    // Taken as a tap once no second tap follows.
    m_tapOnImage = imageRect().contains(event->position()) || m_image.isNull();
    // With no picture the tap counts as on it, so a tap during loading or after a failure sends
    // tapped instead of tappedOutside, which would close the page.
    m_tapTimer->start(tapDelay());
}

// Qt sends this event in place of the second press, so it sets up the same press state and a drag
// can begin from it. Stopping the timer drops the single tap that the first release left waiting.
void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_tapTimer->stop();
    m_secondPress = true;
    m_pressed = true;
    m_moved = false;
    m_dragging = false;
    m_pressAt = event->position();
    m_lastMove = event->position();
    emit doubleTapped();
}
