#pragma once

#include "data/providers/client_side/station_route_sink.h"

#include <memory>

class StationLink;
class StationServer;

// Installs the routes of the links between stations: the customer display
// link (4 to 12, 14), card payments (13) and kitchen tickets (15).
void registerStationLinkRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link);
void registerStationLinkRoutes(StationServer &server, std::shared_ptr<StationLink> link);

// Lets the catalogue service reach the cashier's display link (the paired
// display's unique id, the menu for the display). Called once at start-up.
void plugStationLinkIntoCatalogue();
