/*
 * Connects the catalogue to the push channel, the station network and the customer display.
 * Services are looked up on each call and not stored, so one that appears or goes away later is
 * taken into account; when one is absent, queries give none and commands do nothing.
 */
#include "data/providers/client_side/station_catalogue_links.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"

void StationCatalogueLinks::enablePusher(bool enabled)
{
    if (auto *push = MainApiController::findService<PusherProvider>()) {
        push->setEnablePusher(enabled);
    }
}

std::optional<QString> StationCatalogueLinks::ownStationUniqueId() const
{
    const auto *network = MainApiController::findService<LocalSynchronizationProvider>();
    // An empty id is reported as none, so callers have a single case for "no id yet".
    if (!network || network->appUniqueId().isEmpty()) {
        return std::nullopt;
    }
    return network->appUniqueId();
}

std::optional<QString> StationCatalogueLinks::pairedDisplayUniqueId() const
{
    const auto *cashier = StationLink::standard()->cashier();
    // Must come before tavrixDevice() is dereferenced below.
    if (!cashier || !cashier->isPaired()) {
        return std::nullopt;
    }
    return cashier->tavrixDevice()->appUniqueId;
}

void StationCatalogueLinks::sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
    const QList<std::shared_ptr<SupplementaryOption>> &options, double vatRate)
{
    // Without a cashier side the data is dropped here, not kept for later.
    if (auto *cashier = StationLink::standard()->cashier()) {
        cashier->sendProductsDataToClient(products, options, vatRate);
    }
}
