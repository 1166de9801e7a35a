#pragma once

#include <QDateTime>
#include <QFont>
#include <QLabel>

#include <chrono>
#include <functional>
#include <optional>

class ClockTimer;

// A caption followed by the minutes and seconds left until a deadline
// ("Reject 1:10", unpadded), redrawn every tick; once the deadline has
// passed only the caption shows and the callback runs, exactly once.
// Without a deadline it is a plain caption. The tick is the named period
// "timeoutTimerLabelTick" (1 s) and the time is the station's own clock.
class TimeoutTimerLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardTick {1000};
    static std::chrono::milliseconds tickPeriod();

    TimeoutTimerLabel(QString text, std::optional<QDateTime> timeout,
        std::optional<QFont> textStyle = std::nullopt, std::function<void()> onTimeout = {},
        QWidget *parent = nullptr);
    ~TimeoutTimerLabel() override;

    // The caption can follow a language switch; the deadline stays.
    void setCaption(const QString &text);
    QString caption() const { return m_text; }
    std::optional<std::chrono::milliseconds> timeLeft() const { return m_timeLeft; }
    bool isTicking() const;
    bool hasTimedOut() const { return m_fired; }

    // "m:s" of the whole minutes within the hour and seconds within the minute.
    static QString formatTimeLeft(std::chrono::milliseconds left);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // True when this computation ran the callback.
    bool calculateTimeLeft();
    void redraw();
    void onTick();

    QString m_text;
    std::optional<QDateTime> m_timeout;
    std::function<void()> m_onTimeout;
    std::optional<std::chrono::milliseconds> m_timeLeft;
    ClockTimer *m_timer = nullptr;
    bool m_started = false;
    bool m_fired = false;
};
