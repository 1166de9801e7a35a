/*
 * Keeps stations informed of which tables each of them holds. One round trip serves both
 * directions: the sender posts its own document, the receiver stores it and answers with its own,
 * and the sender stores that answer through the same parsing. What is received goes into the
 * station provider's map, which this class shares with it, and then listeners and the tables
 * service are told. A document is an object keyed by station id, with a list of table entries
 * under each key.
 */
#include "data/providers/synchronization/occupied_tables_exchange.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/synchronization/local_network_logging.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/task_scope.h"

#include <QPointer>

OccupiedTablesExchange::OccupiedTablesExchange(LocalSynchronizationProvider &station)
    : m_station(station)
{ }

// Builds an object with a single key, this station's id. The list is written even when it is
// empty: receivers replace what they hold under that key, so an empty list is what releases tables
// freed since the last exchange.
std::optional<Json> OccupiedTablesExchange::tablesData() const
{
    if (!m_station.tavrixDevice()) {
        return std::nullopt;
    }
    Json list = Json::array();
    const auto tables = occupiedTablesWithOrders();
    for (const auto &table : tables) {
        if (table.tableId == 0 || table.orders.isEmpty()) {
            continue;
        }
        // The order with the smallest local id counts as the table's first, whatever order the
        // list is in: with ids 9, 4 and 7 the entry takes the creation time of order 4.
        const StationOrderOnTable *first = &table.orders.front();
        for (const auto &order : table.orders) {
            if (order.localId < first->localId) {
                first = &order;
            }
        }
        OccupiedTableByOtherUser entry;
        entry.appId = m_station.m_appUniqueId;
        entry.tableId = QString::number(table.tableId);
        entry.occupyTime = first->createdAt;
        list.push_back(entry.toJson());
    }
    Json document = Json::object();
    document[JsonText::toStd(m_station.m_appUniqueId)] = std::move(list);
    return document;
}

void OccupiedTablesExchange::sendToDevices()
{
    if (m_station.m_devices.isEmpty()) {
        return;
    }
    // Built once, so that every station is sent the same state.
    const auto document = tablesData();
    if (!document) {
        return;
    }
    for (const auto &device : m_station.m_devices) {
        sendToDevice(device, *document);
    }
}

// Starts the request and returns at once; the answer is handled later in the task.
void OccupiedTablesExchange::sendToDevice(const TavrixDevice &record, Json document)
{
    // The station may be destroyed while the request is waiting, so the task holds a guarded
    // pointer and checks it after the wait. The lambda captures nothing and takes everything as
    // parameters by value, because a coroutine keeps its parameters alive but not the captures of
    // a lambda that has gone out of scope.
    QPointer<LocalSynchronizationProvider> self(&m_station);
    auto send = [](QPointer<LocalSynchronizationProvider> self, QString ip, Json document,
                    LocalNetworkSendOptions options) -> QCoro::Task<void> {
        const auto reply = co_await localNetworkRequest(document, ip, LocalServerEndPoints::tables,
            localNetworkConnectionTimeout(LocalServerEndPoints::tables), options);
        // The reply is the other station's own document, so it is stored like one that arrived on
        // the route.
        if (self && reply) {
            self->parseAndStoreTables(*reply);
        }
    };
    TaskScope::of(&m_station)
        .start(send(self, record.ip, std::move(document), m_station._sendOptions()),
            QStringLiteral("tables to station"));
}

// Collects everything into a local map first, so one bad entry rejects the whole document and
// leaves the stored tables as they were. An empty object is accepted: it changes no tables but
// still notifies.
bool OccupiedTablesExchange::parseAndStore(const Json &document)
{
    if (!document.is_object()) {
        return false;
    }
    TablesOfOtherDevices received;
    for (const auto &[key, value] : document.items()) {
        if (!value.is_array()) {
            return false;
        }
        QList<OccupiedTableByOtherUser> tables;
        for (const auto &item : value) {
            const auto table = OccupiedTableByOtherUser::fromJson(item);
            if (!table) {
                return false;
            }
            tables.append(*table);
        }
        received.insert(JsonText::toQString(key), tables);
    }
    onReceive(received);
    return true;
}

void OccupiedTablesExchange::onReceive(const TablesOfOtherDevices &received)
{
    for (auto it = received.constBegin(); it != received.constEnd(); ++it) {
        const QString &appId = it.key();
        // Replaces the station's whole list instead of merging, so tables missing from the new
        // list are no longer held. Stations not named in the document keep their earlier lists.
        m_station.m_tablesOfOtherDevices.insert(appId, it.value());
        for (auto &device : m_station.m_devices) {
            if (device.appUniqueId == appId) {
                // Hearing from a registered station also refreshes its last contact time. Tables
                // of an unregistered station are stored all the same.
                device.lastSync = m_station._now();
            }
        }
    }
    // Runs after the whole map is updated, so listeners do not see a half-applied document.
    m_station.notifyListeners();
    notifyTables();
}

void OccupiedTablesExchange::notifyTables()
{
    // A callback in the environment takes the place of the tables service; with neither present,
    // nothing happens.
    if (m_station.m_environment.afterReceiveTablesFromOtherDevices) {
        m_station.m_environment.afterReceiveTablesFromOtherDevices();
    } else if (auto *tables = MainApiController::findService<TablesProvider>()) {
        tables->afterReceiveTablesFromOtherDevices();
    }
}

// Reduces the tables service's orders to the id and creation time the document needs. Orders
// without an id are left out, which can leave a table with no orders; tablesData skips such
// tables.
QList<StationTableOrders> OccupiedTablesExchange::occupiedTablesWithOrders() const
{
    if (m_station.m_environment.occupiedTablesWithOrders) {
        return m_station.m_environment.occupiedTablesWithOrders();
    }
    QList<StationTableOrders> out;
    auto *tables = MainApiController::findService<TablesProvider>();
    if (!tables) {
        return out;
    }
    const auto byTable = tables->occupiedTablesWithOrders();
    for (auto it = byTable.constBegin(); it != byTable.constEnd(); ++it) {
        StationTableOrders table;
        table.tableId = it.key();
        for (const auto &order : it.value()) {
            if (!order || !order->restaurantOrder().id) {
                continue;
            }
            table.orders.append({*order->restaurantOrder().id, order->restaurantOrder().create_at});
        }
        out.append(table);
    }
    return out;
}

// Stores the caller's tables before answering. A request without a body just reads this station's
// tables, and an unreadable body is logged but still answered.
QCoro::Task<StationReply> OccupiedTablesExchange::handleRoute(StationRequest request)
{
    if (request.body) {
        if (!parseAndStore(*request.body)) {
            qCDebug(lcLocalNetwork).noquote() << "unreadable tables from" << request.remoteIp;
        }
    }
    const auto own = tablesData();
    // An empty object when this station has no record yet; the caller accepts it as a document
    // that names no station.
    co_return own ? *own : Json::object();
}
