/*
 * Counts whole seconds down in one label with a caption beside it, and calls a function once after
 * the time is up. Nothing runs until the widget is first shown: showEvent() then starts the timer,
 * and each timeout goes through onTick(), which lowers the remaining time or ends the countdown.
 * redraw() derives the text and the visibility of both labels from the remaining time alone, so it
 * has to follow each change of it.
 */
#include "views/widgets/timer_widget.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/controls_texts.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "views/constants/app_text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {
constexpr QRgb countdownColor = 0xFFFE5511;
constexpr double styleSize = 16;
} // namespace

std::chrono::milliseconds TimerWidget::tickPeriod()
{
    return NamedPeriods::get(QStringLiteral("timerWidgetTick"), standardTick);
}

TimerWidget::TimerWidget(std::chrono::seconds startDuration, std::function<void()> onEnd,
    std::optional<QFont> labelStyle, std::optional<QFont> countdownStyle, QWidget *parent)
    : QWidget(parent)
    , m_startDuration(startDuration)
    , m_onEnd(std::move(onEnd))
    , m_labelStyle(std::move(labelStyle))
    , m_countdownStyle(std::move(countdownStyle))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("timerCountdown"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("timerLabel"));
    row->addWidget(m_countdown);
    row->addWidget(m_label);
    row->addStretch(1);

    QFont countdownFont = m_countdownStyle.value_or(AppTextStyle::createTextStyle(styleSize));
    if (!m_countdownStyle) {
        countdownFont.setBold(true);
    }
    m_countdown->setFont(countdownFont);
    QPalette pal = m_countdown->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(countdownColor));
    m_countdown->setPalette(pal);
    m_label->setFont(m_labelStyle.value_or(AppTextStyle::createTextStyle(styleSize)));
    // English in both interface languages.
    m_label->setText(QString::fromUtf8(Texts::Controls::timeRemaining.en));

    m_timer = new ClockTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &ClockTimer::timeout, this, [this] { onTick(); });
    // The remaining time is still 0 here, so both labels stay hidden until the first show.
    redraw();
}

TimerWidget::~TimerWidget() = default;

bool TimerWidget::isRunning() const
{
    return m_timer->isActive();
}

QString TimerWidget::formatRemaining(std::chrono::seconds remaining)
{
    // 75 seconds give " 01:15 " and 6000 give " 100:00 ": two digits are a minimum, not a limit.
    const qint64 total = remaining.count();
    const qint64 minutes = total / 60;
    const qint64 seconds = total % 60;
    return QStringLiteral(" %1:%2 ")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString TimerWidget::countdownText() const
{
    return m_countdown->text();
}

void TimerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the widget again does not restart the countdown.
    if (!m_started) {
        m_started = true;
        initTimer();
    }
}

void TimerWidget::initTimer()
{
    m_remaining = m_startDuration;
    // The tick period is read only here, so a later change of the named period does not affect a
    // running countdown.
    m_timer->start(tickPeriod());
    redraw();
}

void TimerWidget::onTick()
{
    // The end is noticed one tick after zero. From 2 seconds, the first tick shows 1, the second
    // empties the display and the third stops the timer and calls back.
    if (m_remaining >= std::chrono::seconds(1)) {
        m_remaining -= std::chrono::seconds(1);
    } else {
        m_timer->stop();
        if (!m_ended) {
            // Set before the call, so the callback can't run a second time even if it leads back
            // here.
            m_ended = true;
            QPointer<TimerWidget> self(this);
            if (m_onEnd) {
                m_onEnd();
            }
            // The callback may have deleted this widget; in that case no member may be touched and
            // ticked() is not sent.
            if (!self) {
                return;
            }
        }
    }
    redraw();
    emit ticked();
}

void TimerWidget::redraw()
{
    const bool shown = m_remaining >= std::chrono::seconds(1);
    m_countdown->setText(shown ? formatRemaining(m_remaining) : QString());
    m_countdown->setVisible(shown);
    m_label->setVisible(shown);
}
