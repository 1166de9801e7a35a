/*
 * Derives what the map shows for a table or a section from the orders and occupancy in
 * TablesProvider, and passes the close and new-order actions on. The deriving functions keep no
 * state, so callers ask again after a change.
 */
#include "views/screens/home/tables/tables_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "views/screens/home/menu/home_menu_logic.h"

#include <algorithm>

QCoro::Task<> closeOccupiedTable(Table table)
{
    AppNavigationHandler::getBuildContext().read<TablesProvider>().closeTable(table);
    co_return;
}

QCoro::Task<> createOrderOnTable(Table table)
{
    // The table is taken by value so that it lives in the coroutine's frame; a reference could
    // dangle once the flow suspends.
    co_await onNewOrder(std::move(table));
}

TableTileState tableTileState(const Table &table, const TablesProvider &tables)
{
    TableTileState state;
    const QList<TablesProvider::Order> orders = tables.ordersOnTable(table.id);
    if (!orders.isEmpty()) {
        state.hasOrders = true;
        // Oldest means the smallest id, not the earliest create_at. An order without an id counts
        // as 0 and so goes before those with positive ids.
        const auto oldest = std::min_element(orders.begin(), orders.end(), [](const auto &a, const auto &b) {
            return a->restaurantOrder().id.value_or(0) < b->restaurantOrder().id.value_or(0);
        });
        state.occupiedAt = (*oldest)->restaurantOrder().create_at;
        // The two tests are separate: one paid order beside a cancelled one that does not report
        // itself paid fails both, and the table shows as not paid.
        const bool allPaid
            = std::all_of(orders.begin(), orders.end(), [](const auto &o) { return o->isPaid(); });
        const bool allCanceled
            = std::all_of(orders.begin(), orders.end(), [](const auto &o) { return o->isCanceled(); });
        state.status
            = allPaid || allCanceled ? TableStatus::occupiedAndPaid : TableStatus::occupiedAndNotPaid;
    } else if (tables.isTableOccupiedByOtherUser(table.id)) {
        state.status = TableStatus::occupiedByDifferentUser;
        state.occupiedAt = tables.getOccupiedTableByOtherUser(table.id);
    }
    return state;
}

std::optional<TableCrowding> tableCrowding(qsizetype occupiedCount, qsizetype tablesCount)
{
    if (tablesCount <= 0) {
        return std::nullopt;
    }
    const double ratio = double(occupiedCount) / double(tablesCount);
    // The higher limit is tested first: 8 of 10 is crowded, 7 of 10 less crowded, 4 of 10 not
    // crowded.
    if (ratio >= 0.8) {
        return TableCrowding::crowded;
    }
    if (ratio >= 0.5) {
        return TableCrowding::lessCrowded;
    }
    return TableCrowding::notCrowded;
}

std::optional<QString> tableTimerText(std::chrono::milliseconds elapsed)
{
    if (elapsed.count() < 0) {
        return std::nullopt;
    }
    const qint64 totalSeconds = elapsed.count() / 1000;
    // Whole days drop out: 90061 seconds is 25:01:01 and reads 01:01:01, while exactly 24 hours
    // reads 00:00.
    const qint64 hours = (totalSeconds / 3600) % 24;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString text = two(minutes) + QLatin1Char(':') + two(seconds);
    if (hours > 0) {
        text.prepend(two(hours) + QLatin1Char(':'));
    }
    return text;
}

QString tableNumberText(const Table &table)
{
    return table.disk_no ? QString::number(*table.disk_no) : QString();
}
