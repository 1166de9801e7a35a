#pragma once

#include "data/providers/client_side/models/device_connecting_to.h"
#include "views/screens/client_side/pairing_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class TimeoutTimerLabel;

// The customer display's dialog while its pairing request waits for the
// cashier: the confirm code and a cancel button counting down to the
// request's deadline. It closes by itself once the request is settled
// (accepted, rejected, cancelled or expired); it cannot be dismissed
// otherwise: Escape asks whether to cancel.
class ClientSideWaitConnecting : public PairingDialog
{
    Q_OBJECT

public:
    explicit ClientSideWaitConnecting(QWidget *parent = nullptr);
    ~ClientSideWaitConnecting() override;

protected:
    double cornerRadius() const override;
    void dismissAsked() override;

private:
    void onProviderChanged();
    QCoro::Task<void> _confirmCancel();
    void _onTimeout();
    void _cancel();

    std::optional<DeviceConnectingTo> m_deviceConnectingTo;
    bool m_asking = false;
    QLabel *m_code = nullptr;
    QPushButton *m_cancelButton = nullptr;
    TimeoutTimerLabel *m_countdown = nullptr;
};
