#pragma once

#include "data/providers/client_side/models/device_connecting_to.h"
#include "views/screens/client_side/pairing_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class TimeoutTimerLabel;

// The cashier's dialog for a customer display asking to pair: the confirm
// code the display shows, "Accept", and "Reject" counting down to the
// request's deadline (whose end rejects). It closes once the request is
// decided; a tap outside or Escape asks to confirm the rejection instead.
class CashierAcceptClientConnection : public PairingDialog
{
    Q_OBJECT

public:
    explicit CashierAcceptClientConnection(QWidget *parent = nullptr);
    ~CashierAcceptClientConnection() override;

    // Opens the dialog over whatever page is shown.
    static void open();

protected:
    double cornerRadius() const override;
    void dismissAsked() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onProviderChanged();
    void _onAccept();
    void _onReject();
    QCoro::Task<void> askToReject();
    void retranslate();

    std::optional<DeviceConnectingTo> m_deviceConnectingTo;
    bool m_asking = false;
    bool m_deciding = false;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_code = nullptr;
    QPushButton *m_reject = nullptr;
    QPushButton *m_accept = nullptr;
    TimeoutTimerLabel *m_rejectCaption = nullptr;
};
