#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/near_pay_payment_result.h"
#include "data/models/user.h"
#include "data/providers/client_side/models/linked_station.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class StationLink;

// The payment-terminal role: whether this station is one and ready, and the
// cashier's way to hand a card payment to a payment-terminal station.
class PaymentTerminalProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit PaymentTerminalProvider(QObject *parent = nullptr);
    ~PaymentTerminalProvider() override;

    void setLink(std::shared_ptr<StationLink> link);
    StationLink &link() const { return *m_link; }

    std::optional<User> user() const;
    bool isThisPaymentTerminalDevice() const;
    // The station carries a card terminal of its own (never on Windows).
    bool _hasTerminal() const;
    bool isReadyToAcceptPayments() const { return isThisPaymentTerminalDevice() && _hasTerminal(); }

    // Route 13 to the station, without a token.
    QCoro::Task<NearPayPaymentResult> sendNearPayPaymentRequestToPaymentTerminal(
        QString customerReferenceNumber, bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId,
        QString shiftUuid, double amount, LinkedStation station);

private:
    std::shared_ptr<StationLink> m_link;
};
