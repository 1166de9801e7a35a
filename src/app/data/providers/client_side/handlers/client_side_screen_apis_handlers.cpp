/*
 * Carries the messages between a customer display and its cashier station: a sending coroutine
 * builds a JSON body and passes it to send, and the handler at the other end reads it and calls
 * the display or cashier object held by the StationLink. registerRoutes binds each handler to its
 * endpoint, where needed with a check of the sender's address, and such a handler acts only when
 * senderAccepted is set. Pairing comes first and takes two requests, one from the display and a
 * later one with the cashier's decision. Either end can check that the other still holds it, with
 * failures counted in the link's shared failTimesWithDevice.
 */
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"

#include "data/models/json_read_error.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/models/order_from_cashier.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/synchronization/local_network_logging.h"
#include "data/providers/synchronization/local_network_request.h"
#include "logic/detached_task.h"

#include <QDebug>

#include <cmath>

namespace {

using Role = ConnectionCheckTimers::TimerDeviceType;

// These are failures in a row, since one good answer sets the count back to 0: two bad checks are
// forgiven and the third drops the link.
constexpr int kFailedChecksToDrop = 3;

// Reads a reply strictly: no reply, a reply that is not an object, a missing key and a value such
// as 1 or "true" all give false. The caller therefore cannot tell a lost reply from an explicit
// false.
bool trueAt(const std::optional<Json> &reply, const char *key)
{
    if (!reply || !reply->is_object()) {
        return false;
    }
    const auto it = reply->find(key);
    return it != reply->end() && it->is_boolean() && it->get<bool>();
}

// An absent key and a null both mean no value, while any other type than text throws
// JsonReadError. The handlers that reach this function do so inside a try block.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw JsonReadError(std::string(key) + " is not a text");
    }
    return JsonText::toQString(it->get<std::string>());
}

// The role names this station's own end of the link, so client yields the cashier held by the
// display and cashier yields the display held by the cashier. The record is returned by value and
// stays usable when the link changes afterwards.
std::optional<LinkedStation> heldPeer(const StationLink &link, Role role)
{
    if (role == Role::client) {
        const auto *display = link.display();
        return display ? display->myTavrixDevice() : std::nullopt;
    }
    const auto *cashier = link.cashier();
    return cashier ? cashier->tavrixDevice() : std::nullopt;
}

} // namespace

void ClientSideScreenApisHandlers::registerRoutes(
    const StationRouteSink &sink, std::shared_ptr<StationLink> link)
{
    using Handler = QCoro::Task<StationReply> (*)(std::shared_ptr<StationLink>, StationRequest);
    const auto add = [&sink, link](LocalServerEndPoints route, Handler handler,
                         bool (*check)(const StationLink &, const QString &)) {
        StationSenderCheck senderCheck;
        // A route added with nullptr hands the sink an empty check. The keep-alive compares the id
        // in the body instead, and a connect request comes from a display that has not been
        // accepted yet.
        if (check) {
            // The check holds the link weakly and refuses the sender once the link is gone, while
            // the handler below owns a share of it.
            const std::weak_ptr<StationLink> weak = link;
            senderCheck = [weak, check](const QString &remoteIp) {
                const auto held = weak.lock();
                return held && check(*held, remoteIp);
            };
        }
        sink(
            route, [link, handler](StationRequest request) { return handler(link, std::move(request)); },
            senderCheck);
    };
    add(LocalServerEndPoints::checkConnectionStillActive, &handlerOfCheckConnection, nullptr);
    add(LocalServerEndPoints::clientConnectRequest, &cashierHandlerToConnectingRequest, nullptr);
    add(LocalServerEndPoints::clientSendPhoneNumberOnOrderToCashier, &cashierHandlerToReceivePhoneNumber,
        &isAcceptedDisplay);
    add(LocalServerEndPoints::clientSendCouponCodeToCashier, &cashierHandlerToReceiveCouponCode,
        &isAcceptedDisplay);
    add(LocalServerEndPoints::cashierConnectRequestResponse, &clientHandlerToConnectingRequestResponse,
        &isPendingCashier);
    // A display still waiting for its answer must hear the cashier's disconnect too, so the
    // station it asked passes here as well as the paired one.
    add(LocalServerEndPoints::cashierDisConnectRequestToClient, &clientHandlerToDisConnectRequest,
        [](const StationLink &held, const QString &ip) {
            return isPairedCashier(held, ip) || isPendingCashier(held, ip);
        });
    add(LocalServerEndPoints::cashierSendOrdersToClient, &clientHandlerToActiveOrders, &isPairedCashier);
    add(LocalServerEndPoints::cashierSendProductsDataToClient, &clientHandlerToProductsSettings,
        &isPairedCashier);
    add(LocalServerEndPoints::cashierSendOrderAfterPaymentToClient, &clientHandlerToOrderAfterPayment,
        &isPairedCashier);
    add(LocalServerEndPoints::clientSendOldPaymentOperationsToCashier,
        &cashierHandlerToReceiveOldPaymentOperations, &isAcceptedDisplay);
}

// A display that is held but not yet paired is refused. Reading the address relies on isPaired
// being true only while tavrixDevice holds a record. Addresses are compared as text here and in
// the two checks below, so both sides must use the same written form.
bool ClientSideScreenApisHandlers::isAcceptedDisplay(const StationLink &link, const QString &remoteIp)
{
    const auto *cashier = link.cashier();
    return cashier && cashier->isPaired() && cashier->tavrixDevice()->ip == remoteIp;
}

// Matches only while deviceConnectingTo holds a request, so an answer that comes in after the
// request was cleared is not accepted.
bool ClientSideScreenApisHandlers::isPendingCashier(const StationLink &link, const QString &remoteIp)
{
    const auto *display = link.display();
    return display && display->deviceConnectingTo() && display->deviceConnectingTo()->ip == remoteIp;
}

bool ClientSideScreenApisHandlers::isPairedCashier(const StationLink &link, const QString &remoteIp)
{
    const auto *display = link.display();
    return display && display->myTavrixDevice() && display->myTavrixDevice()->ip == remoteIp;
}

// The link and the body are taken by value because a coroutine keeps its parameters in its own
// frame: both outlive the wait even if the caller lets go of them. Without an own address the
// source is left as an empty string, and the timeout depends on the route.
QCoro::Task<std::optional<Json>> ClientSideScreenApisHandlers::send(
    std::shared_ptr<StationLink> link, Json body, QString address, LocalServerEndPoints route)
{
    LocalNetworkSendOptions options;
    options.sourceAddress = link->environment().ownAddress().value_or(QString());
    options.port = link->environment().port;
    co_return co_await localNetworkRequest(
        body, address, route, localNetworkConnectionTimeout(route), options);
}

// Route 4 ---------------------------------------------------------------------

QCoro::Task<StationReply> ClientSideScreenApisHandlers::handlerOfCheckConnection(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    bool answer = false;
    std::optional<LinkedStation> sender;
    if (request.body) {
        const auto it = request.body->find("myTavrixDevice");
        if (it != request.body->end()) {
            sender = LinkedStation::fromJson(*it);
        }
    }
    if (sender) {
        // In client mode the station answers for its cashier alone; the cashier object is asked
        // only when there is no display or it is not in client mode. Ids are compared rather than
        // addresses, so a peer that has moved to a new address still counts as active.
        const auto *display = link->display();
        if (display && display->isClientSide()) {
            answer
                = display->myTavrixDevice() && display->myTavrixDevice()->appUniqueId == sender->appUniqueId;
        } else if (const auto *cashier = link->cashier()) {
            answer = cashier->tavrixDevice() && cashier->tavrixDevice()->appUniqueId == sender->appUniqueId;
        }
    }
    co_return Json {{"still_active", answer}};
}

// Sends this station's own record and counts a failure unless the peer says that it still holds
// it. A peer that does not reply and one that has since let go or paired elsewhere are counted
// alike.
QCoro::Task<void> ClientSideScreenApisHandlers::_sendCheckConnectionToOtherDevice(
    std::shared_ptr<StationLink> link, LinkedStation peer, ConnectionCheckTimers::TimerDeviceType role)
{
    if (!link->failTimesWithDevice.contains(peer.appUniqueId)) {
        link->failTimesWithDevice.insert(peer.appUniqueId, 0);
    }
    // Without an own record the peer has nothing to compare, so the check ends without counting as
    // a failure.
    const auto own = link->environment().ownRecord();
    if (!own) {
        co_return;
    }
    Json body = Json::object();
    body["myTavrixDevice"] = *own;
    const auto reply
        = co_await send(link, std::move(body), peer.ip, LocalServerEndPoints::checkConnectionStillActive);
    // The link may have changed while the check was out: count only for the
    // peer still held.
    const std::optional<LinkedStation> current = heldPeer(*link, role);
    if (!current || current->appUniqueId != peer.appUniqueId) {
        co_return;
    }
    if (trueAt(reply, "still_active")) {
        link->failTimesWithDevice[peer.appUniqueId] = 0;
        co_return;
    }
    // Checks that go bad, bad, good, bad, bad, bad give the counts 1, 2, 0, 1, 2, 3, and only the
    // last one drops the link. The reference points into the shared map and is last read in the
    // log line, before the disconnect calls that could lead to changes there.
    int &failures = link->failTimesWithDevice[peer.appUniqueId];
    ++failures;
    if (failures < kFailedChecksToDrop) {
        co_return;
    }
    qCInfo(lcLocalNetwork).noquote() << "Dropping the station link after" << failures << "failed checks";
    if (role == Role::client) {
        if (auto *display = link->display()) {
            display->disconnectFromCashier();
        }
    } else if (auto *cashier = link->cashier()) {
        co_await cashier->cashierDisconnectFromClient();
    }
}

// Pairing: routes 5, 8, 9 -------------------------------------------------------

QCoro::Task<bool> ClientSideScreenApisHandlers::sendConnectRequestToCashierDevice(
    std::shared_ptr<StationLink> link, DeviceConnectingTo request)
{
    const auto own = link->environment().ownRecord();
    if (!own) {
        co_return false;
    }
    Json body = Json::object();
    body["deviceConnectingTo"] = request.toJson();
    body["tavrixDevice"] = *own;
    const auto reply
        = co_await send(link, std::move(body), request.ip, LocalServerEndPoints::clientConnectRequest);
    // True means that the cashier refused outright. False covers a request taken up for a
    // decision, a reply that never came and a missing own record, so it must not be read as a
    // pairing; that depends on the later message to clientHandlerToConnectingRequestResponse.
    co_return trueAt(reply, "rejected");
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::cashierHandlerToConnectingRequest(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *cashier = link->cashier();
    const auto rejected = Json {{"rejected", true}};
    // The held record is tested without isPaired, so a display that is held but not yet paired
    // also keeps a second one out. A station where nobody is logged in refuses as well.
    if (!cashier || !link->environment().ownRecord() || !request.body || !link->environment().loggedInUser()
        || cashier->tavrixDevice()) {
        co_return rejected;
    }
    const auto record = request.body->find("tavrixDevice");
    const auto pairing = request.body->find("deviceConnectingTo");
    if (record == request.body->end() || pairing == request.body->end()) {
        co_return rejected;
    }
    auto display = LinkedStation::fromJson(*record);
    const auto connecting = DeviceConnectingTo::fromJson(*pairing);
    if (!display || !connecting) {
        co_return rejected;
    }
    // Every later message of the display is checked against the address the
    // request came from, never against one the display writes.
    display->ip = request.remoteIp;
    cashier->acceptingClientConnectionRequest(*display, *connecting);
    // This reply says only that the request was taken up. The decision travels later as a request
    // of its own, through sendConnectRequestResponseToClientDevice.
    co_return Json {{"rejected", false}};
}

// An acceptance needs the cashier's record beside it, because the display turns one without a
// readable record into a refusal. If this station has no own record, nothing is sent and the
// display gets no decision from here.
QCoro::Task<void> ClientSideScreenApisHandlers::sendConnectRequestResponseToClientDevice(
    std::shared_ptr<StationLink> link, LinkedStation display, bool accept)
{
    const auto own = link->environment().ownRecord();
    if (!own) {
        co_return;
    }
    Json body = Json::object();
    body["accept"] = accept;
    body["myTavrixDevice"] = *own;
    co_await send(link, std::move(body), display.ip, LocalServerEndPoints::cashierConnectRequestResponse);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::clientHandlerToConnectingRequestResponse(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *display = link->display();
    // A message from a station that was not asked gets the same true as a valid one, so the reply
    // does not show whether the decision was taken over.
    if (!display || !request.senderAccepted) {
        co_return Json(true);
    }
    bool accept = false;
    std::optional<LinkedStation> record;
    if (request.body) {
        const auto it = request.body->find("accept");
        accept = it != request.body->end() && it->is_boolean() && it->get<bool>();
        if (const auto device = request.body->find("myTavrixDevice"); device != request.body->end()) {
            record = LinkedStation::fromJson(*device);
        }
    }
    // The later address and id checks need the cashier's record, so an acceptance without one is
    // passed on as a refusal.
    if (!record) {
        accept = false;
    }
    display->onReceivingConnectionResponseFromCashier(accept, record);
    co_return Json(true);
}

// The body is empty because the display recognises the cashier by its address alone. The reply is
// dropped, so the caller does not learn whether the display received the message.
QCoro::Task<void> ClientSideScreenApisHandlers::sendDisconnectToClient(
    std::shared_ptr<StationLink> link, LinkedStation display)
{
    co_await send(link, Json::object(), display.ip, LocalServerEndPoints::cashierDisConnectRequestToClient);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::clientHandlerToDisConnectRequest(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    if (request.senderAccepted) {
        if (auto *display = link->display()) {
            display->disconnectFromCashier();
        }
    }
    co_return Json(true);
}

// Mirroring: routes 10, 11, 12 --------------------------------------------------

QCoro::Task<void> ClientSideScreenApisHandlers::sendActiveOrdersToClient(
    std::shared_ptr<StationLink> link, LinkedStation display, Json body)
{
    // The body arrives ready built and must hold the order as an object under "ordersFromCashier",
    // the key the display's handler looks for.
    co_await send(link, std::move(body), display.ip, LocalServerEndPoints::cashierSendOrdersToClient);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::clientHandlerToActiveOrders(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *display = link->display();
    if (!display || !request.senderAccepted || !request.body) {
        co_return Json(true);
    }
    // A missing, null or unreadable order still reaches the display, as no order. Only a request
    // without a body, or from a sender that was not accepted, leaves the display untouched.
    std::optional<OrderFromCashier> order;
    if (const auto it = request.body->find("ordersFromCashier");
        it != request.body->end() && it->is_object()) {
        order = OrderFromCashier::fromJson(*it);
    }
    display->onReceiveActiveOrdersFromCashier(std::move(order));
    co_return Json(true);
}

QCoro::Task<void> ClientSideScreenApisHandlers::sendProductsSettingsToClient(
    std::shared_ptr<StationLink> link, LinkedStation display, ProductsSettingsFromCashier snapshot)
{
    Json body = Json::object();
    body["productsSettingsFromCashier"] = snapshot.toJson();
    co_await send(link, std::move(body), display.ip, LocalServerEndPoints::cashierSendProductsDataToClient);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::clientHandlerToProductsSettings(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *display = link->display();
    if (!display || !request.senderAccepted || !request.body) {
        co_return Json(true);
    }
    // As with the active order, a missing key is passed on as no snapshot instead of being
    // ignored.
    std::optional<ProductsSettingsFromCashier> snapshot;
    if (const auto it = request.body->find("productsSettingsFromCashier"); it != request.body->end()) {
        snapshot = ProductsSettingsFromCashier::fromJson(*it);
    }
    display->onReceiveProductsSettingsFromCashier(std::move(snapshot));
    co_return Json(true);
}

// The document is wrapped twice, as {"order": {"order": ...}}. The receiving handler takes off the
// outer key and gives the inner object to OrderFromCashier::fromJson, so dropping one level here
// would change what that function gets to read.
QCoro::Task<void> ClientSideScreenApisHandlers::sendOrderAfterPaymentToClient(
    std::shared_ptr<StationLink> link, LinkedStation display, Json orderDocument)
{
    Json inner = Json::object();
    inner["order"] = std::move(orderDocument);
    Json body = Json::object();
    body["order"] = std::move(inner);
    co_await send(
        link, std::move(body), display.ip, LocalServerEndPoints::cashierSendOrderAfterPaymentToClient);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::clientHandlerToOrderAfterPayment(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *display = link->display();
    if (!display || !request.senderAccepted || !request.body) {
        co_return std::nullopt;
    }
    const auto it = request.body->find("order");
    if (it == request.body->end()) {
        co_return std::nullopt;
    }
    auto order = OrderFromCashier::fromJson(*it);
    // An unreadable paid order is dropped and the display is not called, whereas the active order
    // handler passes on an empty one. The reply is empty in every case, so the cashier cannot see
    // the difference.
    if (order) {
        qCInfo(lcLocalNetwork).noquote()
            << "Paid order from the cashier:" << JsonText::dumpText(order->order);
        display->onReceiveAfterPaymentOrder(std::move(order));
    }
    co_return std::nullopt;
}

// From the display: routes 6, 7, 14 --------------------------------------------

QCoro::Task<void> ClientSideScreenApisHandlers::sendPhoneNumberOnOrderToCashier(
    std::shared_ptr<StationLink> link, LinkedStation cashier, QString orderUuid, QString phone)
{
    // The uuid travels with the number so that the cashier can tell which order it belongs to. The
    // receiving handler returns an empty reply on success and failure alike, so there is no result
    // to report.
    Json body = Json::object();
    body["order_uuid"] = JsonText::toStd(orderUuid);
    body["phone_number"] = JsonText::toStd(phone);
    co_await send(
        link, std::move(body), cashier.ip, LocalServerEndPoints::clientSendPhoneNumberOnOrderToCashier);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::cashierHandlerToReceivePhoneNumber(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    auto *cashier = link->cashier();
    if (!cashier || !request.senderAccepted || !request.body) {
        co_return std::nullopt;
    }
    // Both fields are read before the cashier is called, so a wrong type in either one discards
    // the whole message. A missing or null field is not an error and is passed on as none.
    try {
        auto uuid = optionalText(*request.body, "order_uuid");
        auto phone = optionalText(*request.body, "phone_number");
        cashier->onReceivePhoneNumberOnOrderFromClientScreen(std::move(uuid), std::move(phone));
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote()
            << "Unreadable phone number from the customer display:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> ClientSideScreenApisHandlers::sendCouponCodeToCashier(
    std::shared_ptr<StationLink> link, LinkedStation cashier, QString code, std::optional<qint64> orderId)
{
    // Without an order id the key is still sent, as null, which the receiving handler treats like
    // an absent key. The result is true only for an explicit success; a refusal, an error at the
    // cashier and a lost reply all give false.
    Json body {
        {"order_id", orderId ? Json(*orderId) : Json(nullptr)}, {"coupon_code", JsonText::toStd(code)}};
    const auto reply = co_await send(
        link, std::move(body), cashier.ip, LocalServerEndPoints::clientSendCouponCodeToCashier);
    co_return trueAt(reply, "success");
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::cashierHandlerToReceiveCouponCode(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    const Json refused {{"success", false}};
    if (!link->cashier() || !request.senderAccepted || !request.body) {
        co_return refused;
    }
    std::optional<qint64> orderId;
    QString code;
    try {
        const auto id = request.body->find("order_id");
        if (id != request.body->end() && !id->is_null()) {
            // Only a JSON integer will do: 12 is taken, while 12.0 and "12" are refused. An absent
            // or null id is allowed and goes on as no order id.
            if (!id->is_number_integer()) {
                co_return refused;
            }
            orderId = id->get<qint64>();
        }
        // A missing or null code becomes an empty string and is still passed on, which leaves the
        // decision to addGiftFromClientScreen.
        code = optionalText(*request.body, "coupon_code").value_or(QString());
    } catch (const std::exception &) {
        co_return refused;
    }
    // A separate try block keeps the two kinds of failure apart: an unreadable body was refused
    // above without a log entry, while an error in adding the gift is logged. Both end in the same
    // refusal, so the display gets a definite answer.
    try {
        const bool added = co_await link->environment().addGiftFromClientScreen(code, orderId);
        co_return Json {{"success", added}};
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Gift code from the customer display failed:" << error.what();
    }
    co_return refused;
}

// Missing values are written as null rather than left out, and paymentFromJson reads null back as
// missing. The exception is isDeleted: an unset flag is written as false and so arrives as a set
// false.
Json ClientSideScreenApisHandlers::paymentToJson(const NearPayPayment &payment)
{
    const auto text = [](const std::optional<QString> &value) {
        return value ? Json(JsonText::toStd(*value)) : Json(nullptr);
    };
    return Json {{"id", payment.id ? Json(*payment.id) : Json(nullptr)},
        {"transaction_uuid", text(payment.transaction_uuid)},
        {"customer_reference_number", text(payment.customer_reference_number)},
        {"shift_server_id", text(payment.shift_server_id)},
        {"amount", payment.amount ? Json(*payment.amount) : Json(nullptr)},
        {"isDeleted", payment.isDeleted.value_or(false)}};
}

// Absent and null fields stay unset, but a wrong type throws, so the caller never receives a
// half-read payment. It must be ready to catch JsonReadError.
NearPayPayment ClientSideScreenApisHandlers::paymentFromJson(const Json &object)
{
    if (!object.is_object()) {
        throw JsonReadError("a payment is not an object");
    }
    NearPayPayment payment;
    if (const auto id = object.find("id"); id != object.end() && !id->is_null()) {
        if (!id->is_number_integer()) {
            throw JsonReadError("id is not an integer");
        }
        payment.id = id->get<qint64>();
    }
    payment.transaction_uuid = optionalText(object, "transaction_uuid");
    payment.customer_reference_number = optionalText(object, "customer_reference_number");
    payment.shift_server_id = optionalText(object, "shift_server_id");
    if (const auto amount = object.find("amount"); amount != object.end() && !amount->is_null()) {
        // A whole number is accepted too, so 12 is stored as 12.0. The isfinite test keeps
        // infinity and NaN out of the amount.
        if (!amount->is_number() || !std::isfinite(amount->get<double>())) {
            throw JsonReadError("amount is not a number");
        }
        payment.amount = amount->get<double>();
    }
    if (const auto deleted = object.find("isDeleted"); deleted != object.end() && !deleted->is_null()) {
        if (!deleted->is_boolean()) {
            throw JsonReadError("isDeleted is not true or false");
        }
        payment.isDeleted = deleted->get<bool>();
    }
    return payment;
}

QCoro::Task<void> ClientSideScreenApisHandlers::sendOldPaymentOperationsToCashier(
    std::shared_ptr<StationLink> link, LinkedStation cashier, QString shiftServerId)
{
    auto *nearPay = link->nearPay();
    if (!nearPay) {
        co_return;
    }
    const auto payments = co_await nearPay->loadAllSuccessfulPaymentStoredInThisShift(shiftServerId);
    // A shift without payments still sends an empty list, which the cashier's handler accepts and
    // passes on. Only a link without a NearPay provider sends nothing.
    Json list = Json::array();
    for (const NearPayPayment &payment : payments) {
        list.push_back(paymentToJson(payment));
    }
    Json body = Json::object();
    body["payments"] = std::move(list);
    co_await send(
        link, std::move(body), cashier.ip, LocalServerEndPoints::clientSendOldPaymentOperationsToCashier);
}

QCoro::Task<StationReply> ClientSideScreenApisHandlers::cashierHandlerToReceiveOldPaymentOperations(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    if (!request.senderAccepted) {
        co_return Json(true);
    }
    QList<NearPayPayment> payments;
    // The list is taken whole or not at all, because the payments are handed over only after the
    // loop: if the third of five entries is unreadable, the two already read are discarded as
    // well. The sender gets true either way, and only the log tells of the failure.
    try {
        if (!request.body) {
            throw JsonReadError("the body is not a JSON object");
        }
        const auto list = request.body->find("payments");
        if (list == request.body->end() || !list->is_array()) {
            throw JsonReadError("payments is not a list");
        }
        for (const auto &entry : *list) {
            payments.append(paymentFromJson(entry));
        }
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote()
            << "Error in parsing payments coming from client screen" << error.what();
        co_return Json(true);
    }
    // This stands outside the try block, so a failure while the payments are being taken in is not
    // logged as a parsing error.
    co_await link->environment().receiveOldPaymentOperations(std::move(payments));
    co_return Json(true);
}
