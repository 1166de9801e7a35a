#pragma once

#include "data/models/kds_receipt_collection.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/station_route_sink.h"
#include "data/providers/synchronization/station_server.h"

#include <qcoro/qcorotask.h>

#include <memory>

class StationLink;

// Route 15: kitchen tickets from a cashier to a kitchen display.
class KDSScreenApisHandlers
{
public:
    static void registerRoutes(const StationRouteSink &sink, std::shared_ptr<StationLink> link);

    // True only when the kitchen display answers {"confirmed": true}.
    static QCoro::Task<bool> sendItemsToKDS(
        std::shared_ptr<StationLink> link, LinkedStation station, KdsReceiptCollection ticket);
    // {"confirmed": true} when the ticket was stored, was already there, or
    // is not for this display (another branch, no line of its categories);
    // {"confirmed": false} when it could not be read or stored; the JSON text
    // false for a body that is not an object.
    static QCoro::Task<StationReply> kdsHandlerToItemsFromCashier(
        std::shared_ptr<StationLink> link, StationRequest request);
};
