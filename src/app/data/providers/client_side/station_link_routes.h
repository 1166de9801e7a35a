#pragma once

#include <memory>

class StationLink;
class StationServer;

// Registers on a station's server the routes of the links between stations:
// the customer display link (4 to 12, 14), card payments (13) and kitchen
// tickets (15). The station network calls this when it (re)starts its server.
void registerStationLinkRoutes(StationServer &server, std::shared_ptr<StationLink> link);

// Lets the catalogue service reach the cashier's display link (the paired
// display's unique id, the menu for the display). Called once at start-up.
void plugStationLinkIntoCatalogue();
