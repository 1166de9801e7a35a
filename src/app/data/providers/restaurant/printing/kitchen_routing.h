#pragma once

#include "data/providers/restaurant/printing/kitchen_ticket_line.h"

#include <QList>

#include <memory>

class BasePrinter;
class KitchenBatch;

// One ticket of a batch for one printer: "New" lines or "Canceled" lines.
struct KitchenTicket
{
    std::shared_ptr<BasePrinter> printer;
    bool areNewOrders = true;
    QList<KitchenTicketLinePtr> lines;
};

// Which lines of a kitchen batch go to which printer.
class KitchenRouting
{
public:
    struct Lines
    {
        // Every order line of the batch, then its changes that add (or carry
        // no quantity), in order.
        QList<KitchenTicketLinePtr> newLines;
        // The changes that take units off, in order. A change of 0 is on no
        // ticket.
        QList<KitchenTicketLinePtr> cancelledLines;
    };

    struct Result
    {
        // In printing order: first the printers with categories of their own,
        // then those without; per printer the "New" ticket before the
        // "Canceled" one. No ticket is empty.
        QList<KitchenTicket> tickets;
        // New and cancelled lines that are on no ticket, in order.
        QList<KitchenTicketLinePtr> unroutedLines;
    };

    static Lines splitBatch(const KitchenBatch &batch);

    // The kitchen printers; without any, the cashier printers that also
    // print kitchen tickets.
    static QList<std::shared_ptr<BasePrinter>> targetPrinters(
        const QList<std::shared_ptr<BasePrinter>> &kitchenPrinters,
        const QList<std::shared_ptr<BasePrinter>> &cashierPrinters);

    // A printer with categories takes the lines of those categories; a
    // printer without takes the lines of categories no target printer
    // claims, and the lines whose product is not held.
    static Result route(const Lines &lines, const QList<std::shared_ptr<BasePrinter>> &targets);
};
