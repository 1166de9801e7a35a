/*
 * Tracks table occupancy in two maps that change in different ways. Adding, deleting, closing and
 * moving alter this station's map in memory first and then go through startAfterChangeTables,
 * which hands it to the station network and saves it under the open shift's key. Loading reads
 * that same key back and merges it in, without publishing or saving. The other stations' map is
 * replaced whole at each receipt and is not saved here. Both maps hold no order objects, so these
 * are looked up through RestaurantOperationProvider when asked for.
 */
#include "data/providers/restaurant/operations/tables_provider.h"

#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/json_text.h"
#include "logic/task_scope.h"

#include <QPointer>

namespace {

// Accepts a JSON integer or a text that holds one, so 31 and " 31 " both give 31. Values such as
// 31.5, "31a", true or null give nothing, and the load then skips that element.
std::optional<qint64> integerOf(const Json &value)
{
    QString text;
    if (value.is_string()) {
        text = QString::fromStdString(value.get<std::string>());
    } else if (value.is_number_integer()) {
        return value.get<qint64>();
    } else if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        return number <= quint64(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(number))
                                                                     : std::nullopt;
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

TablesProvider::TablesProvider(QObject *parent)
    : MainApiController(parent)
{ }

TablesProvider::~TablesProvider() = default;

void TablesProvider::addOrderToTable(const Order &order, const Table &table)
{
    if (!table.id || *table.id == 0 || !order || !order->restaurantOrder().id) {
        return;
    }
    // There is no check for duplicates: an order added twice is listed twice, and one
    // deleteOrderFromTable call takes off only one of the two.
    m_tableOrders[*table.id].append(*order->restaurantOrder().id);
    startAfterChangeTables();
}

void TablesProvider::deleteOrderFromTable(const Order &order)
{
    const std::optional<qint64> id = order ? order->restaurantOrder().id : std::nullopt;
    if (id) {
        for (auto it = m_tableOrders.begin(); it != m_tableOrders.end(); ++it) {
            it.value().removeOne(*id);
        }
    }
    // Runs even when the order had no id or was on no table, so each call publishes and saves.
    startAfterChangeTables();
}

void TablesProvider::closeTable(const Table &table)
{
    if (table.id) {
        m_tableOrders.remove(*table.id);
    }
    startAfterChangeTables();
    notifyListeners();
}

// The tables are taken by value because the coroutine suspends, and references to the caller's
// objects could dangle by the time it resumes.
QCoro::Task<void> TablesProvider::moveOrdersFromTableToAnother(Table from, Table to)
{
    if (!from.id || !to.id) {
        co_return;
    }
    const qint64 source = *from.id;
    const qint64 target = *to.id;
    // A target with an empty list counts as free, just like one without an entry. Moving a table
    // onto itself also ends here, since its own list is not empty.
    if (!m_tableOrders.contains(source) || m_tableOrders.value(source).isEmpty()
        || !m_tableOrders.value(target).isEmpty()) {
        co_return;
    }
    QPointer<TablesProvider> self(this);
    auto *operations = findService<RestaurantOperationProvider>();
    // This separate list of shared pointers keeps the orders alive and the loop valid while the
    // coroutine is suspended, whatever happens to the map meanwhile.
    const QList<Order> orders = ordersOnTable(source);
    for (const Order &order : orders) {
        if (operations) {
            co_await operations->_changeOrderTable(order, to);
        }
        // The provider may be destroyed during the wait, so this check must come before any member
        // is touched again.
        if (!self) {
            co_return;
        }
    }
    // The whole id list moves, with ids that ordersOnTable could not resolve: {12: [31, 34]} moved
    // to 15 becomes {15: [31, 34]}. It happens after the waits, so the map shows the old table
    // until the orders have been handled.
    m_tableOrders[target] = m_tableOrders.value(source);
    m_tableOrders.remove(source);
    startAfterChangeTables();
    notifyListeners();
}

bool TablesProvider::isTableOccupied(std::optional<qint64> tableId) const
{
    // An emptied list stays in the map, so the test is on the list's content and not on the key.
    return tableId && !m_tableOrders.value(*tableId).isEmpty();
}

bool TablesProvider::isTableOccupiedByOtherUser(std::optional<qint64> tableId) const
{
    return tableId && m_tablesOccupiedByOthers.contains(*tableId);
}

std::optional<QDateTime> TablesProvider::getOccupiedTableByOtherUser(std::optional<qint64> tableId) const
{
    // Empty has two meanings here: the table is not taken by another station, or it is taken but
    // no time is known. isTableOccupiedByOtherUser tells them apart.
    return tableId ? m_tablesOccupiedByOthers.value(*tableId) : std::nullopt;
}

QList<TablesProvider::Order> TablesProvider::ordersOnTable(std::optional<qint64> tableId) const
{
    QList<Order> orders;
    if (!tableId || !m_tableOrders.contains(*tableId)) {
        return orders;
    }
    auto *operations = findService<RestaurantOperationProvider>();
    // Without the operations service the result is empty even for an occupied table, so an empty
    // result does not prove that the table is free.
    if (!operations) {
        return orders;
    }
    for (const qint64 id : m_tableOrders.value(*tableId)) {
        if (Order order = operations->orderById(id)) {
            orders.append(std::move(order));
        }
    }
    return orders;
}

QMap<qint64, QList<TablesProvider::Order>> TablesProvider::occupiedTablesWithOrders() const
{
    QMap<qint64, QList<Order>> result;
    for (auto it = m_tableOrders.constBegin(); it != m_tableOrders.constEnd(); ++it) {
        result.insert(it.key(), ordersOnTable(it.key()));
    }
    return result;
}

std::optional<QString> TablesProvider::_keyTablesNameForShift()
{
    const std::optional<Shift> shift = OrderContext::current().openShift();
    if (!shift || !shift->id) {
        return std::nullopt;
    }
    // Shift 7 gives "tables:7", which keeps the maps of different shifts apart. Loading and saving
    // both take the key from here and so stay in step.
    return QStringLiteral("tables:") + QString::number(*shift->id);
}

QString TablesProvider::tablesJsonText() const
{
    Json map = Json::object();
    for (auto it = m_tableOrders.constBegin(); it != m_tableOrders.constEnd(); ++it) {
        Json ids = Json::array();
        for (const qint64 id : it.value()) {
            ids.push_back(id);
        }
        // JSON object keys are text, so table 12 is written as "12" and turned back into a number
        // on loading.
        map[QString::number(it.key()).toStdString()] = std::move(ids);
    }
    return QString::fromStdString(map.dump());
}

QCoro::Task<void> TablesProvider::loadTablesFromLocalStorage()
{
    const std::optional<QString> item = _keyTablesNameForShift();
    if (!item) {
        co_return;
    }
    // Guards against the provider being destroyed while the stored text is awaited.
    QPointer<TablesProvider> self(this);
    const std::optional<QString> stored = co_await SharedPreferencesController::getDataItem(*item, this);
    if (!self || !stored) {
        co_return;
    }
    const Json map = JsonText::parse(*stored);
    // All values are checked before the first merge, so {"12": [31], "15": 7} is refused as a
    // whole instead of leaving only table 12 loaded.
    bool readable = map.is_object();
    if (readable) {
        for (const auto &[key, ids] : map.items()) {
            if (!ids.is_array()) {
                readable = false;
                break;
            }
        }
    }
    if (!readable) {
        // Nothing of it is merged: the map stays as it was.
        TaskScope::of(this).start(appReportErrorToServerAndFireBase(QStringLiteral(
                                      "The stored tables map of the shift is not an object of lists; "
                                      "it is read as empty")),
            QStringLiteral("report of an unreadable tables map"));
        co_return;
    }
    for (const auto &[key, ids] : map.items()) {
        bool ok = false;
        const qint64 tableId = QString::fromStdString(key).trimmed().toLongLong(&ok);
        if (!ok) {
            continue;
        }
        // Creates the entry even for an empty stored list. Ids are appended to those already in
        // memory, so loading over a map that holds the same ids lists them twice.
        QList<qint64> &list = m_tableOrders[tableId];
        for (const auto &element : ids) {
            if (const auto id = integerOf(element)) {
                list.append(*id);
            }
        }
    }
}

void TablesProvider::afterReceiveTablesFromOtherDevices()
{
    // Built aside and then moved in, so tables no longer reported drop out. Without the network
    // service the map ends up empty.
    QMap<qint64, std::optional<QDateTime>> fresh;
    if (auto *network = findService<LocalSynchronizationProvider>()) {
        for (auto it = network->tablesOfOtherDevices().constBegin();
             it != network->tablesOfOtherDevices().constEnd(); ++it) {
            for (const OccupiedTableByOtherUser &entry : it.value()) {
                if (!entry.tableId) {
                    continue;
                }
                bool ok = false;
                const qint64 tableId = entry.tableId->trimmed().toLongLong(&ok);
                if (ok) {
                    // When several entries name the same table, the last one read sets the time.
                    fresh.insert(tableId, entry.occupyTime);
                }
            }
        }
    }
    m_tablesOccupiedByOthers = std::move(fresh);
    notifyListeners();
}

void TablesProvider::clearAllTables()
{
    // Neither publishes, saves nor notifies, unlike the edits of single tables.
    m_tableOrders.clear();
    m_tablesOccupiedByOthers.clear();
}

void TablesProvider::startAfterChangeTables()
{
    // Call this only after the map has been changed: a QCoro task runs at once up to its first
    // wait, so the map is published and encoded before this returns and only the save may still be
    // pending.
    TaskScope::of(this).start(_afterChangeTables(), QStringLiteral("saving the tables map"));
}

QCoro::Task<void> TablesProvider::_afterChangeTables()
{
    if (auto *network = findService<LocalSynchronizationProvider>()) {
        network->sendTablesToDevices();
    }
    // The missing shift is checked after publishing, so other stations hear of the change even
    // when nothing can be saved.
    const std::optional<QString> item = _keyTablesNameForShift();
    if (!item) {
        co_return;
    }
    // Encoded now, so a later change cannot alter what this save writes.
    const QString text = tablesJsonText();
    co_await SharedPreferencesController::saveItem(text, *item, this);
}
