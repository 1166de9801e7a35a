#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/table.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;

// Which dining tables hold open orders: this station's orders per table
// (kept per shift in the preferences and published to the other stations)
// and the tables other stations report as taken. Table 0, the dine-in order
// without a known table, is never entered. Interface thread only.
class TablesProvider : public MainApiController
{
    Q_OBJECT

public:
    using Order = std::shared_ptr<RestaurantOrderController>;

    explicit TablesProvider(QObject *parent = nullptr);
    ~TablesProvider() override;

    // Table id to the row ids of this station's orders on it; a list may be empty.
    const QMap<qint64, QList<qint64>> &tableOrders() const { return m_tableOrders; }
    // Table id to the creation time of another station's order on it.
    const QMap<qint64, std::optional<QDateTime>> &tablesOccupiedByOthers() const
    {
        return m_tablesOccupiedByOthers;
    }
    // Test-only: this station's orders per table, and another station's
    // order on a table, without the orders or the station network.
    void setTableOrdersForTest(QMap<qint64, QList<qint64>> orders) { m_tableOrders = std::move(orders); }
    void setTableOccupiedByOtherForTest(qint64 tableId, std::optional<QDateTime> since)
    {
        m_tablesOccupiedByOthers.insert(tableId, since);
    }

    // Nothing for table 0, a table without id or an order without row id.
    void addOrderToTable(const Order &order, const Table &table);
    // Removes the order's first occurrence from every table; emptied lists stay.
    void deleteOrderFromTable(const Order &order);
    // Drops the table's entry, whatever it holds; notifies.
    void closeTable(const Table &table);
    // Only onto a table this station holds no order on; notifies when moved.
    QCoro::Task<void> moveOrdersFromTableToAnother(Table from, Table to);

    bool isTableOccupied(std::optional<qint64> tableId) const;
    bool isTableOccupiedByOtherUser(std::optional<qint64> tableId) const;
    std::optional<QDateTime> getOccupiedTableByOtherUser(std::optional<qint64> tableId) const;
    // The orders of the shift on that table, in list order; ids that no
    // longer resolve are left out.
    QList<Order> ordersOnTable(std::optional<qint64> tableId) const;
    // One entry per entry of tableOrders, empty lists included.
    QMap<qint64, QList<Order>> occupiedTablesWithOrders() const;

    // Merges the map stored for the open shift into tableOrders. A stored
    // map that cannot be read is reported and counts as empty.
    QCoro::Task<void> loadTablesFromLocalStorage();
    // Rebuilds tablesOccupiedByOthers from the station network; notifies.
    void afterReceiveTablesFromOtherDevices();
    // Empties both maps; the stored map stays.
    void clearAllTables();

    // The preferences item of the open shift's map; none without an open shift.
    static std::optional<QString> _keyTablesNameForShift();
    // The stored form of tableOrders: {"12": [31, 34], "15": []}.
    QString tablesJsonText() const;

private:
    QMap<qint64, QList<qint64>> m_tableOrders;
    QMap<qint64, std::optional<QDateTime>> m_tablesOccupiedByOthers;

    // Publishes the map, then saves it under the open shift's item.
    QCoro::Task<void> _afterChangeTables();
    void startAfterChangeTables();
};
