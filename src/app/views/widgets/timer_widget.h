#pragma once

#include <QFont>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class ClockTimer;
class QLabel;

// A minutes-and-seconds countdown (" MM:SS " then "Time Remaining") that
// calls back once when it has run out: for a start duration of D whole
// seconds it shows D .. 1, is empty one tick after 00:01 and calls back one
// tick later, D + 1 ticks after it first appeared. The tick is the named
// period "timerWidgetTick" (1 s). To restart with a new duration, make a new
// control.
class TimerWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardTick {1000};
    static std::chrono::milliseconds tickPeriod();

    explicit TimerWidget(std::chrono::seconds startDuration, std::function<void()> onEnd,
        std::optional<QFont> labelStyle = std::nullopt, std::optional<QFont> countdownStyle = std::nullopt,
        QWidget *parent = nullptr);
    ~TimerWidget() override;

    std::chrono::seconds remaining() const { return m_remaining; }
    bool isRunning() const;
    // The countdown as shown (" 01:00 "), empty while nothing is shown.
    QString countdownText() const;

    // "MM:SS" with a blank on either side; minutes not limited to 59.
    static QString formatRemaining(std::chrono::seconds remaining);

signals:
    // After each tick has been handled (and drawn).
    void ticked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void initTimer();
    void onTick();
    void redraw();

    std::chrono::seconds m_startDuration;
    std::function<void()> m_onEnd;
    std::optional<QFont> m_labelStyle;
    std::optional<QFont> m_countdownStyle;
    std::chrono::seconds m_remaining {0};
    ClockTimer *m_timer = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_label = nullptr;
    bool m_started = false;
    bool m_ended = false;
};
