#pragma once

#include "data/models/table.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class TablesProvider;

// How a table tile is drawn, in the order of its pictures.
enum class TableStatus { free, occupiedAndPaid, occupiedAndNotPaid, occupiedByDifferentUser };

// How full a section is, from its share of occupied tables.
enum class TableCrowding { crowded, lessCrowded, notCrowded };

// What a tile of the map shows for one table.
struct TableTileState
{
    TableStatus status = TableStatus::free;
    std::optional<QDateTime> occupiedAt;
    // This station has open orders on the table.
    bool hasOrders = false;
};

// Drops the table's entry (its orders stay open), tells the other stations
// and saves the map.
QCoro::Task<> closeOccupiedTable(Table table);
// The menu's new-order flow for a dine-in order on this table.
QCoro::Task<> createOrderOnTable(Table table);

// The state of a table: this station's open orders decide it (the oldest
// order's creation time; paid when all are paid or all are cancelled), else
// another station holding it, else free.
TableTileState tableTileState(const Table &table, const TablesProvider &tables);

// 0.8 of the tables occupied or more is crowded, 0.5 or more less crowded;
// none for a section without tables.
std::optional<TableCrowding> tableCrowding(qsizetype occupiedCount, qsizetype tablesCount);

// The elapsed-time caption: [hh:]mm:ss, hours modulo 24 and only when above
// zero; none for a negative duration.
std::optional<QString> tableTimerText(std::chrono::milliseconds elapsed);

// The number staff read on a table; empty when it has none.
QString tableNumberText(const Table &table);
