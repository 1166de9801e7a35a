/*
 * Carries kitchen tickets from a cashier to a kitchen display and holds both ends of the exchange.
 * The sending end wraps the ticket under "kdsReceipt" and reduces the answer to one bool. The
 * receiving end, bound to the same end point, parses the ticket, passes it to the kitchen provider
 * and answers under "confirmed". Both key names have to match on the two sides.
 */
#include "data/providers/kds/kds_screen_apis_handlers.h"

#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/synchronization/local_network_logging.h"

#include <QDebug>

void KDSScreenApisHandlers::registerRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link)
{
    sink(
        LocalServerEndPoints::cashierItemsToKDS,
        [link](StationRequest request) { return kdsHandlerToItemsFromCashier(link, std::move(request)); },
        StationSenderCheck());
}

QCoro::Task<bool> KDSScreenApisHandlers::sendItemsToKDS(
    std::shared_ptr<StationLink> link, LinkedStation station, KdsReceiptCollection ticket)
{
    Json body = Json::object();
    body["kdsReceipt"] = ticket.toJson();
    const auto reply = co_await ClientSideScreenApisHandlers::send(
        link, std::move(body), station.ip, LocalServerEndPoints::cashierItemsToKDS);
    if (!reply) {
        co_return false;
    }
    const auto confirmed = reply->find("confirmed");
    // A missing key or a value of another type counts as not confirmed. The type is tested first
    // because get<bool>() throws on a mismatch.
    co_return confirmed != reply->end() && confirmed->is_boolean() && confirmed->get<bool>();
}

QCoro::Task<StationReply> KDSScreenApisHandlers::kdsHandlerToItemsFromCashier(
    std::shared_ptr<StationLink> link, StationRequest request)
{
    if (!request.body) {
        co_return Json(false);
    }
    const Json notConfirmed {{"confirmed", false}};
    auto *kds = link->kds();
    const auto document = request.body->find("kdsReceipt");
    if (!kds || document == request.body->end() || !document->is_object()) {
        co_return notConfirmed;
    }
    std::optional<KdsReceiptCollection> ticket;
    try {
        ticket = KdsReceiptCollection::fromJson(*document);
    } catch (const std::exception &error) {
        qCWarning(lcLocalNetwork).noquote() << "Unreadable kitchen ticket:" << error.what();
        co_return notConfirmed;
    }
    const KdsProvider::Taken taken = co_await kds->onReceiveOrderItems(std::move(*ticket));
    // Every outcome except notStored confirms, so the cashier stops offering a ticket that needs
    // no further delivery.
    co_return Json {{"confirmed", taken != KdsProvider::Taken::notStored}};
}
