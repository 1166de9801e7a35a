#pragma once

#include "data/models/kds_receipt_collection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ScreenFixture;

// The kitchen display over the program's services: a logged-in kitchen
// display account of branch "M-1" on the fake back-end, which serves the
// catalogue ("Tea" with its sizes, "Cake", the add-on "Milk").
namespace KdsTestWorld {

// Scripts the back-end's catalogue, settings and version check.
void scriptBackend(ScreenFixture &screen, bool onlineOrdersActive = false);

// A line: product, quantity, optionally a weight, a size, add-ons and notes.
KdsReceiptItem line(qint64 productId, std::optional<qint64> quantity,
    std::optional<qint64> weightInGrams = {}, std::optional<qint64> sizeId = {}, QList<qint64> addOnIds = {},
    QString notes = {});

// A ticket of branch "M-1" with these lines, sent at that time.
KdsReceiptCollection ticket(
    const QString &uuid, const QDateTime &sentToKitchenAt, QList<KdsReceiptItem> lines);

} // namespace KdsTestWorld
