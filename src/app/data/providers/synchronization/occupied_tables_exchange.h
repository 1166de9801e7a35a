#pragma once

#include "data/providers/synchronization/local_synchronization_environment.h"
#include "data/providers/synchronization/occupied_table_by_other_user.h"
#include "data/providers/synchronization/station_server.h"
#include "logic/json_text.h"

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalSynchronizationProvider;
class TavrixDevice;

// Received occupied tables, per sending station (by unique id).
using TablesOfOtherDevices = QMap<QString, QList<OccupiedTableByOtherUser>>;

// The occupied-tables exchange of a station: the document of this station's
// occupied tables, sending it to the known stations, the route that receives
// the others' and answers with ours, and storing what was received.
class OccupiedTablesExchange
{
public:
    explicit OccupiedTablesExchange(LocalSynchronizationProvider &station);

    // This station's tables document; none while the station has no record.
    std::optional<Json> tablesData() const;
    void sendToDevices();
    void sendToDevice(const TavrixDevice &record, Json document);
    bool parseAndStore(const Json &document);
    void onReceive(const TablesOfOtherDevices &received);
    // Tells the tables service that the tables of other stations changed.
    void notifyTables();
    QCoro::Task<StationReply> handleRoute(StationRequest request);

private:
    QList<StationTableOrders> occupiedTablesWithOrders() const;

    LocalSynchronizationProvider &m_station;
};
