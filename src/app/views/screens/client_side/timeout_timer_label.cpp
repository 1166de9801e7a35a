/*
 * Counts down to a deadline beside a caption and runs a callback once that moment is past. The
 * constructor only prepares the first picture; the first show event makes the first check that may
 * fire and then starts the timer. Each tick measures the clock against the deadline again instead
 * of subtracting a second, so late ticks do not add up. The callback runs inside calculateTimeLeft
 * and may delete the label, which is why both callers guard themselves with a QPointer.
 */
#include "views/screens/client_side/timeout_timer_label.h"

#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "views/constants/app_text_style.h"

#include <QPointer>

std::chrono::milliseconds TimeoutTimerLabel::tickPeriod()
{
    return NamedPeriods::get(QStringLiteral("timeoutTimerLabelTick"), standardTick);
}

TimeoutTimerLabel::TimeoutTimerLabel(QString text, std::optional<QDateTime> timeout,
    std::optional<QFont> textStyle, std::function<void()> onTimeout, QWidget *parent)
    : QLabel(parent)
    , m_text(std::move(text))
    , m_timeout(std::move(timeout))
    , m_onTimeout(std::move(onTimeout))
{
    setObjectName(QStringLiteral("timeoutTimerLabel"));
    setAlignment(Qt::AlignCenter);
    if (textStyle) {
        setFont(*textStyle);
    } else {
        QFont font = AppTextStyle::createTextStyle(16);
        font.setWeight(QFont::Medium);
        setFont(font);
        // A style sheet, so that a styled button around it cannot recolour it.
        setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    m_timer = new ClockTimer(this);
    m_timer->setInterval(tickPeriod());
    connect(m_timer, &ClockTimer::timeout, this, [this] { onTick(); });
    // What is left now, for the first picture; the callback waits for the
    // label to be shown.
    if (m_timeout) {
        const qint64 left = TimeProvider::currentUTCMoment().msecsTo(*m_timeout);
        // A deadline already past leaves m_timeLeft empty, so the first picture is the bare
        // caption.
        if (left >= 0) {
            m_timeLeft = std::chrono::milliseconds(left);
        }
    }
    redraw();
}

TimeoutTimerLabel::~TimeoutTimerLabel() = default;

void TimeoutTimerLabel::setCaption(const QString &text)
{
    m_text = text;
    redraw();
}

bool TimeoutTimerLabel::isTicking() const
{
    return m_timer->isActive();
}

QString TimeoutTimerLabel::formatTimeLeft(std::chrono::milliseconds left)
{
    const qint64 seconds = left.count() / 1000;
    // Both parts wrap at 60 and hours are dropped: 70000 ms gives "1:10", 3725000 ms is 3725 s and
    // gives "2:5".
    return QStringLiteral("%1:%2").arg((seconds / 60) % 60).arg(seconds % 60);
}

void TimeoutTimerLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // Hiding and showing the label again must not restart the countdown.
    if (m_started) {
        return;
    }
    m_started = true;
    QPointer<TimeoutTimerLabel> self(this);
    const bool fired = calculateTimeLeft();
    if (!self || fired) {
        return;
    }
    redraw();
    if (m_timeout) {
        m_timer->start();
    }
}

bool TimeoutTimerLabel::calculateTimeLeft()
{
    if (!m_timeout || m_fired) {
        return false;
    }
    const qint64 left = TimeProvider::currentUTCMoment().msecsTo(*m_timeout);
    // Zero still counts as time left, so the callback waits for a strictly negative difference.
    if (left >= 0) {
        m_timeLeft = std::chrono::milliseconds(left);
        return false;
    }
    // All state is settled before the callback runs: m_fired makes a repeated or nested call
    // return early.
    m_timeLeft.reset();
    m_timer->stop();
    m_fired = true;
    redraw();
    if (m_onTimeout) {
        // The callback may remove this label.
        const auto callback = m_onTimeout;
        callback();
    }
    return true;
}

void TimeoutTimerLabel::onTick()
{
    QPointer<TimeoutTimerLabel> self(this);
    const bool fired = calculateTimeLeft();
    if (self && !fired) {
        redraw();
    }
}

void TimeoutTimerLabel::redraw()
{
    if (m_timeLeft) {
        setText(m_text + QLatin1Char(' ') + formatTimeLeft(*m_timeLeft));
    } else {
        setText(m_text);
    }
}
