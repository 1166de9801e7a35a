/*
 * Carries a card payment from a cashier to the station that takes it and brings the result back as
 * the answer to the same request. The sending side writes the request as JSON, and the receiving
 * side checks it, settles which terminal token to use and runs the payment through this station's
 * NearPayProvider. Who may ask is decided apart from that, by the sender check given to the sink
 * together with the handler. Both sides report a missing or unreadable message as
 * NearPayPaymentResult::failed(), so a failed result does not prove that a card was declined.
 */
#include "data/providers/client_side/handlers/payment_between_devices_apis_handlers.h"

#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/synchronization/local_network_logging.h"

#include <QDebug>

#include <cmath>

void PaymentBetweenDevicesApisHandlers::registerRoutes(
    const StationRouteSink &sink, std::shared_ptr<StationLink> link)
{
    // The sender check holds the link weakly and refuses everyone once the link is gone. The
    // handler's lambda holds it strongly, so the link lives at least as long as that lambda.
    const std::weak_ptr<StationLink> weak = link;
    sink(
        LocalServerEndPoints::cashierSendNearPayToClient,
        [link](StationRequest request) {
            // The link is copied into the coroutine's own parameter, so a payment still running
            // does not depend on the lambda's captures.
            return clientHandlerToReceiveNearPayPaymentRequest(link, std::move(request));
        },
        [weak](const QString &remoteIp) {
            const auto held = weak.lock();
            return held && isAcceptedPaymentSender(*held, remoteIp);
        });
}

bool PaymentBetweenDevicesApisHandlers::isAcceptedPaymentSender(
    const StationLink &link, const QString &remoteIp)
{
    const auto *display = link.display();
    // A display provider may exist on a station that is not acting as a customer display, so its
    // presence alone does not decide; such a station goes on to the registry check below.
    if (display && display->isClientSide()) {
        return ClientSideScreenApisHandlers::isPairedCashier(link, remoteIp);
    }
    // A payment terminal charges cards for the cashiers it knows, not for
    // any host on the network.
    const auto stations = link.environment().knownStations();
    for (const LinkedStation &station : stations) {
        if (station.ip == remoteIp && station.isCashier()) {
            return true;
        }
    }
    return false;
}

QCoro::Task<NearPayPaymentResult> PaymentBetweenDevicesApisHandlers::sendNearPayPaymentRequestToClient(
    std::shared_ptr<StationLink> link, LinkedStation station, QString customerReferenceNumber,
    bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId, QString shiftUuid, double amount,
    std::optional<QString> token)
{
    // These keys are the ones clientHandlerToReceiveNearPayPaymentRequest looks up, so a renamed
    // key must change on both sides. A missing token travels as null, which tells the receiver to
    // use its own.
    Json body {{"amount_in_rial", amount},
        {"customer_reference_number", JsonText::toStd(customerReferenceNumber)},
        {"token", token ? Json(JsonText::toStd(*token)) : Json(nullptr)},
        {"load_success_receipt", loadSuccessReceipt}, {"load_fail_receipt", loadFailReceipt},
        {"shift_server_id", JsonText::toStd(shiftServerId)}, {"shift_uuid", JsonText::toStd(shiftUuid)}};
    const auto reply = co_await ClientSideScreenApisHandlers::send(
        link, std::move(body), station.ip, LocalServerEndPoints::cashierSendNearPayToClient);
    // Only the reading of the answer is inside the try. No answer, no "result" object and an
    // exception from NearPayPaymentResult::fromJson all end in the same log line and the same
    // failed result.
    try {
        if (!reply) {
            throw std::runtime_error("no answer");
        }
        // On an answer that is not an object, find returns end(), so a list or a bare text is
        // refused here as well.
        const auto result = reply->find("result");
        if (result == reply->end() || !result->is_object()) {
            throw std::runtime_error("no result in the answer");
        }
        co_return NearPayPaymentResult::fromJson(*result);
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote()
            << "Error in reading Data in [sendNearPayPaymentRequestToClient]" << error.what();
    }
    co_return NearPayPaymentResult::failed();
}

QCoro::Task<StationReply> PaymentBetweenDevicesApisHandlers::clientHandlerToReceiveNearPayPaymentRequest(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    // Refusals use the same "result" envelope as a finished payment, so the cashier reads both in
    // one way.
    const auto failed = [] { return Json {{"result", NearPayPaymentResult::failed().toJson()}}; };
    auto *nearPay = link->nearPay();
    // Must stay ahead of all reading: the body is dereferenced right after it, and a sender that
    // was not accepted must not reach the terminal.
    if (!nearPay || !request.senderAccepted || !request.body) {
        co_return failed();
    }
    // The reference stays valid across the co_await below because `request` is a by-value
    // parameter kept in the coroutine's frame.
    const Json &body = *request.body;
    // A missing key and a value of another kind both give none, while an empty text counts as
    // present; only the token is tested for emptiness later.
    const auto text = [&body](const char *key) -> std::optional<QString> {
        const auto it = body.find(key);
        if (it == body.end() || !it->is_string()) {
            return std::nullopt;
        }
        return JsonText::toQString(it->get<std::string>());
    };
    // Three outcomes: a missing or null flag means true, a boolean is taken as it is, and anything
    // else gives none, which fails the request. The later tests with `!` therefore ask whether the
    // flag was readable; its value needs `*`.
    const auto flag = [&body](const char *key) -> std::optional<bool> {
        const auto it = body.find(key);
        if (it == body.end() || it->is_null()) {
            return true;
        }
        if (!it->is_boolean()) {
            return std::nullopt;
        }
        return it->get<bool>();
    };
    const auto amount = body.find("amount_in_rial");
    const auto reference = text("customer_reference_number");
    const auto shiftServerId = text("shift_server_id");
    const auto shiftUuid = text("shift_uuid");
    const auto loadSuccess = flag("load_success_receipt");
    const auto loadFail = flag("load_fail_receipt");
    std::optional<QString> token;
    // A token in the request wins, and null or no token falls back to the one stored for this
    // station's own appUniqueId. A token of the wrong kind, such as 5, fails the request and does
    // not fall back.
    if (const auto given = body.find("token"); given != body.end() && !given->is_null()) {
        token = text("token");
        if (!token) {
            co_return failed();
        }
    } else if (const auto own = link->environment().ownRecord()) {
        if (const auto id = own->find("appUniqueId"); id != own->end() && id->is_string()) {
            token = link->environment().terminalToken(JsonText::toQString(id->get<std::string>()));
        }
    }
    // The order of the tests matters: get<double>() is reached only once the amount is known to
    // exist and to be a number.
    if (amount == body.end() || !amount->is_number() || !std::isfinite(amount->get<double>()) || !reference
        || !shiftServerId || !shiftUuid || !loadSuccess || !loadFail || !token || token->isEmpty()) {
        co_return failed();
    }
    // The fail flag goes before the success flag. Both are bool, so swapping them would still
    // compile.
    const auto result = co_await nearPay->payWithNearPay(
        *reference, *loadFail, *loadSuccess, *shiftServerId, *token, amount->get<double>());
    co_return Json {{"result", result.toJson()}};
}
