#pragma once

#include "data/providers/synchronization/tavrix_device.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace PaymentDialogParts {

// The pay buttons of a card payment through the terminal service: "Client
// screen" ("nearPayClientScreenButton") on the paired customer display,
// "Tavrix" ("nearPayThisStationButton") on this station, "Pay"
// ("nearPayTerminalButton") on a payment-terminal station. A tap shows the
// waiting countdown ("nearPayWaitLabel": 20 s for the display and for a
// payment terminal, 5 s for this station) above the buttons while the
// payment runs; while it shows, taps do nothing. The end of the countdown
// does not stop the payment; it only makes the buttons usable again.
class NearPayButtons : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>()>;

    struct Options
    {
        bool showClientScreenButton = false;
        bool showThisStationButton = false;
        Action onPayOnThisDevice;
        Action onPayOnClientDevice;
        Action onPayWithTerminal;
        std::optional<TavrixDevice> terminalStation;
    };

    static std::chrono::milliseconds clientWaitPeriod();
    static std::chrono::milliseconds thisStationWaitPeriod();
    static std::chrono::milliseconds terminalWaitPeriod();

    explicit NearPayButtons(Options options, QWidget *parent = nullptr);

    // New actions and flags from a redraw of the dialog; a countdown that
    // runs goes on.
    void setOptions(Options options);
    std::optional<QDateTime> waitDeadline() const { return m_waitDeadline; }
    bool isWaiting() const { return m_waitDeadline.has_value(); }

    QCoro::Task<> onPay(bool onClient);
    QCoro::Task<> onPayWithPaymentTerminal();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> runWithCountdown(Action action, std::chrono::milliseconds duration);
    void _showSessionTimeout(std::chrono::milliseconds duration);
    void _removeSessionTimeout();
    void onTimeoutTimerDone();
    void redraw();

    Options m_options;
    std::optional<QDateTime> m_waitDeadline;
    // Whether a countdown ran when the buttons were last drawn.
    bool m_drawnWhileWaiting = false;
    // Bumped by every countdown, so an earlier payment's end leaves a later
    // countdown alone.
    int m_countdown = 0;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace PaymentDialogParts
