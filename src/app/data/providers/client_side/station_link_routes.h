#pragma once

#include "data/providers/client_side/station_route_sink.h"

#include <memory>

class LocalSynchronizationProvider;
class StationLink;
class StationServer;

// Installs the routes of the links between stations: the customer display
// link (4 to 12, 14), card payments (13) and kitchen tickets (15).
void registerStationLinkRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link);
void registerStationLinkRoutes(StationServer &server, std::shared_ptr<StationLink> link);

// The program's station network, with the links' routes and the station's
// customer-display and kitchen-display roles plugged in.
std::unique_ptr<LocalSynchronizationProvider> makeLinkedLocalSynchronizationProvider();
