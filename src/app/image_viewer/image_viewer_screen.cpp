/*
 * Lays the picture view, the shade, the caller's top bar and the zoom indicator over one another
 * and turns the view's signals into page state. Zoom requests run through one scale animation into
 * the view, and m_currentZoom is written only from the view's scaleChanged report, so the
 * indicator shows what the view accepted. Drag deltas are summed here and sent back to the view as
 * a transform, while the backdrop follows the same sum. Whether the controls show is a flag that a
 * tap or the one-shot timer flips, with a fade trailing behind it. Closing runs at most once and
 * pops the page only while it is the current one.
 */
#include "image_viewer/image_viewer_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "image_viewer/zoomable_image_view.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/image_viewer_texts.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "views/constants/app_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace {
constexpr double minZoom = 1.0;
constexpr double maxZoom = 4.0;
// Outer bound of _animateToScale itself. The requests made in this class stay at or below 4, and
// the view applies its own limit afterwards.
constexpr double animatedMaxZoom = 8.0;
// Up to this zoom the picture counts as unzoomed for double taps and drags, so a remainder such as
// 1.03 does not block closing by a drag.
constexpr double doubleTapThreshold = 1.05;
constexpr double doubleTapZoom = 2.5;
constexpr double zoomStep = 0.5;
constexpr double closeDistance = 100;

// setDuration takes an int of milliseconds, so the named period is narrowed here.
int periodMs(const char *name, std::chrono::milliseconds standard)
{
    return int(NamedPeriods::get(QString::fromLatin1(name), standard).count());
}

// The pill of the zoom indicator.
class IndicatorPill : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // Half a point inwards keeps the 1-wide outline inside the widget instead of cutting it at
        // the edge. Qt limits the radius to half the side, so a pill lower than 48 gets fully
        // round ends.
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
        painter.fillPath(pill, QColor(255, 255, 255, 38));
        painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
        painter.drawPath(pill);
    }
};

// The layer of the controls with the shade of the style behind it.
class ControlsLayer : public QWidget
{
public:
    ControlsLayer(double shade, QWidget *parent)
        : QWidget(parent)
        , m_shade(shade)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // A shade of 0.5 gives alpha 127. The dark bands take the outer 15 percent at each end: on
        // a page 1000 points high the upper one has faded out at 150 and the lower one begins at
        // 850.
        QColor dark(0, 0, 0, int(m_shade * 255));
        gradient.setColorAt(0, dark);
        gradient.setColorAt(0.15, Qt::transparent);
        gradient.setColorAt(0.85, Qt::transparent);
        gradient.setColorAt(1, dark);
        painter.fillRect(rect(), gradient);
    }

private:
    double m_shade;
};

// The parent owns the returned button. The fixed 36-point square leaves 7 points around the
// 22-point icon to press on.
QPushButton *iconButton(const QString &name, const AppImageIcon &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(QIcon(icon.pixmap(QSize(22, 22), Qt::white)));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(36, 36);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                         "QPushButton:disabled { opacity: 0.3; }"));
    return button;
}
} // namespace

std::chrono::milliseconds ImageViewerScreen::hideControlsPeriod()
{
    return NamedPeriods::get(QStringLiteral("imageViewerHideControls"), 3s);
}

// Members are initialised in the header's order, which matters here: m_look before the layer that
// reads its shade, m_indicator before the buttons parented to it, and each opacity effect before
// the animation aimed at it. topBar may be null; otherwise the page becomes its parent and owner.
ImageViewerScreen::ImageViewerScreen(
    QString imageUrl, QString heroTag, MediaViewerStyle style, QWidget *topBar, QWidget *parent)
    : QWidget(parent)
    , m_heroTag(std::move(heroTag))
    , m_look(lookOf(style))
    , m_image(new ZoomableImageView(std::move(imageUrl), this))
    , m_controls(new ControlsLayer(m_look.shade, this))
    , m_topBar(topBar)
    , m_indicator(new IndicatorPill(this))
    , m_zoomOut(iconButton(QStringLiteral("imageViewerZoomOut"), AppIcons::minus(), m_indicator))
    , m_percent(new QPushButton(m_indicator))
    , m_zoomIn(iconButton(QStringLiteral("imageViewerZoomIn"), AppIcons::plus(), m_indicator))
    , m_separator(new QWidget(m_indicator))
    , m_reset(new QPushButton(m_indicator))
    , m_fade(new QGraphicsOpacityEffect(this))
    , m_fadeController(new QPropertyAnimation(m_fade, "opacity", this))
    , m_controlsFade(new QGraphicsOpacityEffect(this))
    , m_controlsAnimation(new QPropertyAnimation(m_controlsFade, "opacity", this))
    , m_scaleController(new QVariantAnimation(this))
    , m_hideTimer(new ClockTimer(this))
{
    setObjectName(QStringLiteral("imageViewerScreen"));
    setProperty("heroTag", m_heroTag);
    m_indicator->setObjectName(QStringLiteral("imageViewerZoomIndicator"));
    // Zoom out, percentage, zoom in: left to right in both languages.
    m_indicator->setLayoutDirection(Qt::LeftToRight);
    m_zoomOut->setToolTip(tx(Texts::ImageViewer::zoomOut));
    m_zoomIn->setToolTip(tx(Texts::ImageViewer::zoomIn));
    m_percent->setObjectName(QStringLiteral("imageViewerPercent"));
    m_percent->setFlat(true);
    m_percent->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 13px; border: none; }"));
    m_reset->setObjectName(QStringLiteral("imageViewerReset"));
    m_reset->setText(tx(Texts::ImageViewer::reset));
    m_reset->setFlat(true);
    m_reset->setStyleSheet(
        QStringLiteral("QPushButton { color: #FFC107; font-weight: bold; border: none; }"));
    m_separator->setFixedSize(1, 20);
    m_separator->setStyleSheet(QStringLiteral("background: rgba(255,255,255,80);"));
    auto *pill = new QHBoxLayout(m_indicator);
    pill->setContentsMargins(8, 4, 8, 4);
    pill->addWidget(m_zoomOut);
    pill->addWidget(m_percent);
    pill->addWidget(m_zoomIn);
    pill->addWidget(m_separator);
    pill->addWidget(m_reset);
    // A widget holds one graphics effect, and the indicator's is this shadow. That is why the fade
    // below leaves the indicator out and setControlsShown hides it without one.
    auto *shadow = new QGraphicsDropShadowEffect(m_indicator);
    shadow->setBlurRadius(16);
    shadow->setColor(QColor(0, 0, 0, 60));
    m_indicator->setGraphicsEffect(shadow);

    // The shade never takes a touch; the bars above it do, and the rest
    // reaches the picture.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_topBar) {
        m_topBar->setParent(this);
    }
    m_indicator->adjustSize();
    // Each faded part needs an opacity effect of its own, since an effect belongs to a single
    // widget. m_controlsFade is attached to none of them and only holds the animated number.
    for (QWidget *part : {m_controls, m_topBar, m_indicator}) {
        if (part && part != m_indicator) {
            auto *effect = new QGraphicsOpacityEffect(part);
            effect->setOpacity(1);
            part->setGraphicsEffect(effect);
        }
    }
    m_controlsFade->setOpacity(1);
    m_controlsAnimation->setStartValue(1.0);
    // Copies the animated number to the effects installed above. The cast relies on nothing else
    // having replaced them.
    connect(m_controlsAnimation, &QPropertyAnimation::valueChanged, this, [this](const QVariant &value) {
        const double opacity = value.toDouble();
        for (QWidget *part : {m_controls, m_topBar}) {
            if (part) {
                static_cast<QGraphicsOpacityEffect *>(part->graphicsEffect())->setOpacity(opacity);
            }
        }
    });
    // Hiding is completed here, after the fade, so the shade and the top bar stay drawn until it
    // ends. stop() does not emit finished, so an interrupted fade-out hides nothing.
    connect(m_controlsAnimation, &QPropertyAnimation::finished, this, [this] {
        for (QWidget *part : {m_controls, m_topBar, m_indicator}) {
            if (part) {
                part->setVisible(m_controlsVisible);
            }
        }
    });

    connect(m_zoomOut, &QPushButton::clicked, this,
        [this] { _animateToScale(std::clamp(m_currentZoom - zoomStep, minZoom, maxZoom)); });
    connect(m_zoomIn, &QPushButton::clicked, this,
        [this] { _animateToScale(std::clamp(m_currentZoom + zoomStep, minZoom, maxZoom)); });
    // Compares with exactly 1, unlike the double tap: at 1.03 this button returns to 1, where a
    // double tap goes on to 2.5.
    connect(m_percent, &QPushButton::clicked, this,
        [this] { _animateToScale(m_currentZoom > minZoom ? minZoom : doubleTapZoom); });
    connect(m_reset, &QPushButton::clicked, this, [this] { _animateToScale(minZoom); });

    // Opening: fade in, the scale controller, the view's reports, the timer.
    setGraphicsEffect(m_fade);
    m_fadeController->setDuration(periodMs("imageViewerFade", 300ms));
    m_fadeController->setStartValue(0.0);
    m_fadeController->setEndValue(1.0);
    m_fadeController->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_fadeController, &QPropertyAnimation::finished, this, [this] {
        // A finished fade leaves no effect behind on the whole page.
        setGraphicsEffect(nullptr);
        // Taking the effect off the page has deleted it, so the pointer is cleared with it.
        m_fade = nullptr;
    });
    m_fadeController->start();
    m_scaleController->setEasingCurve(QEasingCurve::OutCubic);
    // Wheel and pinch change the scale inside the view, so the indicator cannot rely on the last
    // target it asked for.
    connect(m_image, &ZoomableImageView::scaleChanged, this, [this](double scale) {
        m_currentZoom = scale;
        refreshIndicator();
    });
    connect(m_image, &ZoomableImageView::tapped, this, &ImageViewerScreen::_toggleControls);
    connect(m_image, &ZoomableImageView::tappedOutside, this, &ImageViewerScreen::close);
    connect(m_image, &ZoomableImageView::doubleTapped, this,
        [this] { _animateToScale(m_currentZoom > doubleTapThreshold ? minZoom : doubleTapZoom); });
    // The view sends drags at any zoom. The three handlers drop them while the picture is zoomed,
    // when the same movement pans it.
    connect(m_image, &ZoomableImageView::verticalDragStarted, this, &ImageViewerScreen::_onVerticalDragStart);
    connect(
        m_image, &ZoomableImageView::verticalDragUpdated, this, &ImageViewerScreen::_onVerticalDragUpdate);
    connect(m_image, &ZoomableImageView::verticalDragEnded, this, &ImageViewerScreen::_onVerticalDragEnd);
    m_hideTimer->setSingleShot(true);
    // The timer keeps running when a tap hides the controls early, so it may fire with nothing
    // left to hide.
    connect(m_hideTimer, &ClockTimer::timeout, this, [this] {
        if (m_controlsVisible) {
            setControlsShown(false);
        }
    });
    // Brings the indicator into its unzoomed form: 100%, zoom out disabled, reset and separator
    // hidden.
    refreshIndicator();
    _startHideControlsTimer();
}

ImageViewerScreen::~ImageViewerScreen()
{
    // Stopped while the members their handlers use still exist; the child objects themselves are
    // deleted later, by the QWidget destructor.
    m_hideTimer->stop();
    m_scaleController->stop();
    if (m_dragResetController) {
        m_dragResetController->stop();
    }
}

// Falls with the drag distance in either direction and bottoms out at 0.15, reached at 320 points.
// An offset of 100 gives 0.95 - 0.25 = 0.70.
double ImageViewerScreen::backdropOpacity() const
{
    if (!m_dragging) {
        return 0.95;
    }
    return std::clamp(0.95 - std::min(std::abs(m_dragOffset) / 400.0, 0.8), 0.0, 0.95);
}

// Restarts the full period. This happens on opening and when a tap brings the controls back; using
// the zoom buttons does not extend it.
void ImageViewerScreen::_startHideControlsTimer()
{
    m_hideTimer->stop();
    m_hideTimer->start(hideControlsPeriod());
}

void ImageViewerScreen::_toggleControls()
{
    setControlsShown(!m_controlsVisible);
    // The flag already holds the new state, so the timer restarts on showing and not on hiding.
    if (m_controlsVisible) {
        _startHideControlsTimer();
    }
}

// Sets the flag at once and lets the opacity follow. The parts are shown before the fade-in,
// because a hidden widget would paint nothing of it.
void ImageViewerScreen::setControlsShown(bool shown)
{
    m_controlsVisible = shown;
    for (QWidget *part : {m_controls, m_topBar, m_indicator}) {
        if (part && shown) {
            part->show();
        }
    }
    // Hidden controls let every touch through at once.
    if (!shown && m_indicator) {
        m_indicator->hide();
    }
    if (!shown && m_topBar) {
        m_topBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    // Undone on showing, or the bar would stay deaf to touches after its first hiding.
    if (shown && m_topBar) {
        m_topBar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    m_controlsAnimation->stop();
    m_controlsAnimation->setDuration(periodMs("imageViewerControlsFade", 300ms));
    // Starting from the present opacity keeps a reversal smooth: a fade-out interrupted at 0.4
    // goes from 0.4 back to 1.
    m_controlsAnimation->setStartValue(m_controlsFade->opacity());
    m_controlsAnimation->setEndValue(shown ? 1.0 : 0.0);
    m_controlsAnimation->start();
    update();
}

void ImageViewerScreen::_animateToScale(double target)
{
    m_scaleController->stop();
    // Each call connects handlers that carry its own end value. Without this the earlier ones
    // would stay connected, and at the end of the new zoom an old handler would set its old target
    // again.
    m_scaleController->disconnect(this);
    const double start = m_image->scale();
    const double end = std::clamp(target, minZoom, animatedMaxZoom);
    m_scaleController->setDuration(periodMs("imageViewerZoom", 300ms));
    m_scaleController->setStartValue(start);
    m_scaleController->setEndValue(end);
    connect(m_scaleController, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_image->setScale(value.toDouble()); });
    connect(m_scaleController, &QVariantAnimation::finished, this, [this, end] {
        m_image->setScale(end);
        m_scaleController->disconnect(this);
    });
    // With a period of zero the target is set directly and the animation is not started.
    if (m_scaleController->duration() <= 0) {
        m_image->setScale(end);
        return;
    }
    m_scaleController->start();
}

// Begins a drag unless the picture is zoomed. A picture still gliding back is caught where it is:
// offset and scale keep their values, and new deltas add to them.
void ImageViewerScreen::_onVerticalDragStart()
{
    if (m_currentZoom > doubleTapThreshold) {
        return;
    }
    // Stopping emits no finished signal, so the animation's own clean-up does not run and it has
    // to be deleted here.
    if (m_dragResetController) {
        m_dragResetController->stop();
        m_dragResetController->deleteLater();
    }
    m_dragging = true;
    update();
}

// Adds one step of movement. The picture shrinks by a thousandth per point, down to 0.7: an offset
// of -150 gives 0.85, one of 300 or more gives 0.7.
void ImageViewerScreen::_onVerticalDragUpdate(double delta)
{
    if (m_currentZoom > doubleTapThreshold || !m_dragging) {
        return;
    }
    m_dragOffset += delta;
    m_dragScale = 1 - std::min(std::abs(m_dragOffset) / 1000.0, 0.3);
    m_image->setDragTransform(m_dragOffset, m_dragScale);
    update();
}

void ImageViewerScreen::_onVerticalDragEnd()
{
    if (m_currentZoom > doubleTapThreshold || !m_dragging) {
        return;
    }
    // Only the distance counts, not the direction. At exactly 100 points the picture still glides
    // back, while -101 closes the page.
    if (std::abs(m_dragOffset) > closeDistance) {
        close();
        return;
    }
    _animateDragReset();
}

// Leads offset and scale back together along one progress value. From offset 80 and scale 0.92, t
// = 0.5 gives 40 and 0.96.
void ImageViewerScreen::_animateDragReset()
{
    auto *reset = new QVariantAnimation(this);
    m_dragResetController = reset;
    // The start values are copied because the handler overwrites the members they come from.
    const double offset = m_dragOffset;
    const double scale = m_dragScale;
    reset->setDuration(periodMs("imageViewerDragReset", 250ms));
    reset->setEasingCurve(QEasingCurve::OutCubic);
    reset->setStartValue(0.0);
    reset->setEndValue(1.0);
    connect(reset, &QVariantAnimation::valueChanged, this, [this, offset, scale](const QVariant &value) {
        const double t = value.toDouble();
        m_dragOffset = offset * (1 - t);
        m_dragScale = scale + (1 - scale) * t;
        m_image->setDragTransform(m_dragOffset, m_dragScale);
        update();
    });
    // m_dragging stays true until here so that the backdrop darkens along with the returning
    // picture. At offset 0 it has reached 0.95, the resting value, so clearing the flag causes no
    // jump.
    connect(reset, &QVariantAnimation::finished, this, [this, reset] {
        m_dragOffset = 0;
        m_dragScale = 1;
        m_image->setDragTransform(0, 1);
        m_dragging = false;
        reset->deleteLater();
        update();
    });
    reset->start();
}

// The percentage is cut to a whole number, so 2.5 shows as 250%. The pill changes width with its
// text and the reset button, hence the new size and centring each time: 200 wide on an 800-wide
// page puts it at x = 300.
void ImageViewerScreen::refreshIndicator()
{
    m_percent->setText(QString::number(int(m_currentZoom * 100)) + QStringLiteral("%"));
    m_zoomOut->setEnabled(m_currentZoom > minZoom);
    m_zoomIn->setEnabled(m_currentZoom < maxZoom);
    const bool showReset = m_currentZoom != minZoom;
    m_separator->setVisible(showReset);
    m_reset->setVisible(showReset);
    m_indicator->adjustSize();
    m_indicator->move((width() - m_indicator->width()) / 2, height() - 16 - m_indicator->height());
}

// A tap beside the picture and a long drag can both ask to close, so the flag lets only the first
// request through. The check for the current page keeps it from popping some other page.
void ImageViewerScreen::close()
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_hideTimer->stop();
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

// The parts overlap and are placed by hand. The order of the raise() calls sets the stacking:
// picture, shade, top bar, indicator.
void ImageViewerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_image->setGeometry(rect());
    m_controls->setGeometry(rect());
    m_controls->raise();
    if (m_topBar) {
        // The bar spans the width and is at least as high as its size hint, but keeps a greater
        // height it already has.
        m_topBar->setGeometry(0, 0, width(), std::max(m_topBar->height(), m_topBar->sizeHint().height()));
        m_topBar->raise();
    }
    m_indicator->adjustSize();
    m_indicator->move((width() - m_indicator->width()) / 2, height() - 16 - m_indicator->height());
    m_indicator->raise();
}

void ImageViewerScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor backdrop = m_look.backdrop;
    // Replaces the colour's own alpha, so the backdrop thins during a drag while the child widgets
    // above it keep their opacity.
    backdrop.setAlphaF(float(backdropOpacity()));
    painter.fillRect(rect(), backdrop);
}
