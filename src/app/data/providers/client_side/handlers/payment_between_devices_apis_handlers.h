#pragma once

#include "data/models/near_pay_payment_result.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/station_route_sink.h"
#include "data/providers/synchronization/station_server.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class StationLink;

// Route 13: a card payment handed to the station that takes it (the paired
// customer display or a payment-terminal station).
class PaymentBetweenDevicesApisHandlers
{
public:
    // On a customer display only its paired cashier is heard; on any other
    // station only a cashier station of its own registry.
    static void registerRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link);
    static bool isAcceptedPaymentSender(const StationLink &link, const QString &remoteIp);

    // The result the station answered; a failed result without an answer.
    static QCoro::Task<NearPayPaymentResult> sendNearPayPaymentRequestToClient(
        std::shared_ptr<StationLink> link, LinkedStation station, QString customerReferenceNumber,
        bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId, QString shiftUuid,
        double amount, std::optional<QString> token = std::nullopt);
    static QCoro::Task<StationReply> clientHandlerToReceiveNearPayPaymentRequest(
        std::shared_ptr<StationLink> link, StationRequest request);
};
