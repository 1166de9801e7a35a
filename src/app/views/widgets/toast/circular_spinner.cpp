/*
 * Draws a three-quarter arc whose start angle is driven by an endless animation from 0 to 360
 * degrees. Both ends of that range look the same, so the loop restarts without a jump. The
 * animation runs from showEvent() to hideEvent(), so a hidden spinner causes no repaints.
 */
#include "views/widgets/toast/circular_spinner.h"

#include "logic/named_periods.h"

#include <QPainter>
#include <QVariantAnimation>

using namespace std::chrono_literals;

CircularSpinner::CircularSpinner(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setLoopCount(-1);
    m_turn->setDuration(static_cast<int>(NamedPeriods::get(QStringLiteral("spinner.turnTime"), 1s).count()));
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
}

void CircularSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double stroke = std::max(1.0, side / 10.0);
    QPen pen(m_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the path, so the ring is inset by half a stroke to stay inside the
    // widget. A side of 20 gives a stroke of 2 and a ring from 1 to 19.
    const QRectF ring(
        (width() - side) / 2 + stroke / 2, (height() - side) / 2 + stroke / 2, side - stroke, side - stroke);
    // Qt counts angles anticlockwise in sixteenths of a degree.
    painter.drawArc(ring, static_cast<int>(-m_angle * 16), 270 * 16);
}

void CircularSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void CircularSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}
