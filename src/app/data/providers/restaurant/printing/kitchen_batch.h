#pragma once

#include "data/providers/restaurant/printing/kitchen_ticket_line.h"

#include <QDateTime>
#include <QList>

#include <optional>

// A change to a line that is in the kitchen already: its signed quantity
// (none counts as an addition) and the line as it prints.
struct KitchenBatchUpdate
{
    std::optional<qint64> quantity;
    KitchenTicketLinePtr line;
};

// One kitchen batch of an order as printing sees it: the lines sent with it,
// the changes tied to it, and its printed mark.
class KitchenBatch
{
public:
    virtual ~KitchenBatch() = default;

    virtual QList<KitchenTicketLinePtr> items() const = 0;
    virtual QList<KitchenBatchUpdate> updateItems() const = 0;
    virtual std::optional<QDateTime> sentToKitchenAt() const = 0;
    virtual bool isPrinted() const = 0;
    // Marks the batch printed and saves the mark.
    virtual void setSentToPrinter() = 0;
};
