#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include "logic/clock_timer.h"

// Turns the arrival of new online orders into two events for the menu
// screen: one makes the badge blink, the other opens the alert dialog every
// 60 seconds while a new order waits and no dialog is open. The events exist
// between initStreams and disposeStreams (while the home screen is open);
// outside that span nothing is emitted and no timer runs. Events reach
// their listeners after the current operation has returned.
class OnlineOrdersAlertProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit OnlineOrdersAlertProvider(QObject *parent = nullptr);
    ~OnlineOrdersAlertProvider() override;

    void initStreams();
    void disposeStreams();
    bool streamsAreOpen() const { return m_streamsOpen; }

    // New orders came in: one badge event now, then the periodic alert.
    void whenReceiveOnlineOrders();
    void whenAlertDialogOpened();
    void whenAlertDialogClosed();

    bool isAlertTimerActive() const { return m_alertTimer.isActive(); }
    // Some held online order has status sent.
    bool _isThereNewOrders() const;

Q_SIGNALS:
    void newOnlineOrdersStream();
    void alertOnlineOrdersStream();

private:
    void _startOnlineOrdersAlertTimer();
    void _stopOnlineOrdersAlertTimer();
    void _checkOrders();
    void emitLater(void (OnlineOrdersAlertProvider::*event)());

    ClockTimer m_alertTimer;
    bool m_streamsOpen = false;
    bool _isAlertDialogOpen = false;
};
