/*
 * Connects the message handlers of the station links to whatever receives routes, and builds the
 * station network with those routes in place. Both register functions end in the same sink-based
 * one, so a bare server and the full network get the same set of routes for a given link.
 */
#include "data/providers/client_side/station_link_routes.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/handlers/payment_between_devices_apis_handlers.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_screen_apis_handlers.h"
#include "data/providers/synchronization/local_synchronization_provider.h"

void registerStationLinkRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link)
{
    // A null link means the program's own station, settled here once so that the three handler
    // groups share one link.
    if (!link) {
        link = StationLink::standard();
    }
    ClientSideScreenApisHandlers::registerRoutes(sink, link);
    PaymentBetweenDevicesApisHandlers::registerRoutes(sink, link);
    KDSScreenApisHandlers::registerRoutes(sink, link);
}

void registerStationLinkRoutes(StationServer &server, std::shared_ptr<StationLink> link)
{
    // The lambda refers to the server, so a sink kept beyond this call is usable only while the
    // server lives.
    registerStationLinkRoutes(
        [&server](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
            server.registerRoute(route, std::move(handler), std::move(check));
        },
        std::move(link));
}

std::unique_ptr<LocalSynchronizationProvider> makeLinkedLocalSynchronizationProvider()
{
    LocalSynchronizationEnvironment environment;
    environment.isClientScreenDevice = [] {
        // The role is asked for on each call, so a display attached after the network was built
        // still counts; with none attached the answer is false.
        const auto *display = StationLink::standard()->display();
        return display && display->isClientSide();
    };
    environment.isKDSDevice = [] {
        const auto *kds = StationLink::standard()->kds();
        return kds && kds->isThisKDSDevice();
    };
    auto network = std::make_unique<LocalSynchronizationProvider>(std::move(environment));
    // The plain pointer stays valid when the unique_ptr is returned, since moving it changes the
    // owner and not the object's address.
    LocalSynchronizationProvider *raw = network.get();
    registerStationLinkRoutes(
        [raw](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
            raw->setRouteHandler(route, std::move(handler), std::move(check));
        },
        StationLink::standard());
    return network;
}
