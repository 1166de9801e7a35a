#pragma once

#include "data/models/near_pay_payment.h"
#include "data/providers/client_side/connection_check_timers.h"
#include "data/providers/client_side/models/device_connecting_to.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/models/products_settings_from_cashier.h"
#include "data/providers/client_side/station_route_sink.h"
#include "data/providers/synchronization/local_server_end_points.h"
#include "data/providers/synchronization/station_server.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class StationLink;

// The routes of the customer display link (4 to 12 and 14) on one station:
// their handlers, their senders and which sender each route accepts.
// Handlers answer every request with status 200; a request a route does not
// accept from its sender is answered as an unreadable body and changes
// nothing.
class ClientSideScreenApisHandlers
{
public:
    // Registers routes 4 to 12 and 14 on the station's server.
    static void registerRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link);

    // Handlers.
    static QCoro::Task<StationReply> handlerOfCheckConnection(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> cashierHandlerToConnectingRequest(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> cashierHandlerToReceivePhoneNumber(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> cashierHandlerToReceiveCouponCode(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> clientHandlerToConnectingRequestResponse(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> clientHandlerToDisConnectRequest(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> clientHandlerToActiveOrders(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> clientHandlerToProductsSettings(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> clientHandlerToOrderAfterPayment(
        std::shared_ptr<StationLink> link, StationRequest request);
    static QCoro::Task<StationReply> cashierHandlerToReceiveOldPaymentOperations(
        std::shared_ptr<StationLink> link, StationRequest request);

    // Senders. Each sends from this station's own address.
    // The cashier's answer: true when it rejected the request.
    static QCoro::Task<bool> sendConnectRequestToCashierDevice(
        std::shared_ptr<StationLink> link, DeviceConnectingTo request);
    static QCoro::Task<void> sendConnectRequestResponseToClientDevice(
        std::shared_ptr<StationLink> link, LinkedStation display, bool accept);
    static QCoro::Task<void> sendDisconnectToClient(std::shared_ptr<StationLink> link, LinkedStation display);
    static QCoro::Task<void> sendActiveOrdersToClient(
        std::shared_ptr<StationLink> link, LinkedStation display, Json body);
    static QCoro::Task<void> sendProductsSettingsToClient(
        std::shared_ptr<StationLink> link, LinkedStation display, ProductsSettingsFromCashier snapshot);
    static QCoro::Task<void> sendOrderAfterPaymentToClient(
        std::shared_ptr<StationLink> link, LinkedStation display, Json orderDocument);
    static QCoro::Task<void> sendPhoneNumberOnOrderToCashier(
        std::shared_ptr<StationLink> link, LinkedStation cashier, QString orderUuid, QString phone);
    static QCoro::Task<bool> sendCouponCodeToCashier(std::shared_ptr<StationLink> link, LinkedStation cashier,
        QString code, std::optional<qint64> orderId);
    static QCoro::Task<void> sendOldPaymentOperationsToCashier(
        std::shared_ptr<StationLink> link, LinkedStation cashier, QString shiftServerId);
    static QCoro::Task<void> _sendCheckConnectionToOtherDevice(
        std::shared_ptr<StationLink> link, LinkedStation peer, ConnectionCheckTimers::TimerDeviceType role);

    // Which senders a route accepts.
    static bool isAcceptedDisplay(const StationLink &link, const QString &remoteIp);
    static bool isPendingCashier(const StationLink &link, const QString &remoteIp);
    static bool isPairedCashier(const StationLink &link, const QString &remoteIp);

    // A stored card payment as it travels, and back.
    static Json paymentToJson(const NearPayPayment &payment);
    // Throws JsonReadError when a value is of the wrong kind.
    static NearPayPayment paymentFromJson(const Json &object);

    // Sends a body on a route from this station's own address.
    static QCoro::Task<std::optional<Json>> send(
        std::shared_ptr<StationLink> link, Json body, QString address, LocalServerEndPoints route);
};
