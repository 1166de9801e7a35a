/*
 * Steps through an animation with a timer and paints the current frame. Each tick goes through
 * showFrame, which wraps the number and asks for a repaint; the picture itself is rendered in
 * paintEvent.
 */
#include "views/animation/lottie_view.h"

#include "views/animation/lottie_animation.h"
#include "views/constants/app_image_icon.h"

#include <QPainter>

#include <cmath>

LottieView::LottieView(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_animation(std::make_unique<LottieAnimation>(path))
{
    if (m_animation->isValid()) {
        // Whole milliseconds: 30 frames a second gives 33, 60 gives 17. The lower bound of 1
        // prevents a division by zero.
        m_timer.setInterval(int(std::lround(1000.0 / std::max(1.0, m_animation->frameRate()))));
    }
    connect(&m_timer, &QTimer::timeout, this, [this] { showFrame(m_frame + 1); });
}

LottieView::~LottieView() = default;

void LottieView::play()
{
    if (m_animation->isValid()) {
        m_timer.start();
    }
}

void LottieView::stop()
{
    m_timer.stop();
}

void LottieView::showFrame(int frame)
{
    const int count = std::max(1, m_animation->frameCount());
    m_frame = ((frame % count) + count) % count;
    update();
}

QSize LottieView::sizeHint() const
{
    const QSize natural = m_animation->defaultSize();
    return natural.isEmpty() ? QSize(100, 100) : natural;
}

void LottieView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_animation->isValid()) {
        AppImageIcon::paintMissing(painter, rect());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels for sharpness: at ratio 1.5 a 100-wide view gets 150 pixels, drawn
    // 100 wide again.
    QImage frame = m_animation->renderFrame(m_frame, (QSizeF(size()) * ratio).toSize());
    frame.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), frame);
}
