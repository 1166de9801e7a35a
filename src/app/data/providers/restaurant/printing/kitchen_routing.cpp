/*
 * Decides which printer gets which lines of a kitchen batch, without printing anything. The steps
 * build on each other: splitBatch() sorts the lines into new and cancelled, targetPrinters() picks
 * the printers, and route() turns both into tickets and a list of leftovers. No state is kept
 * between calls.
 */
#include "data/providers/restaurant/printing/kitchen_routing.h"

#include "data/models/base_printer.h"
#include "data/providers/restaurant/printing/kitchen_batch.h"

#include <QSet>

// Two passes over the changes, each keeping their order. Changes of 2, -1, none and 0 put the
// first and third in newLines, the second in cancelledLines and the last in neither.
KitchenRouting::Lines KitchenRouting::splitBatch(const KitchenBatch &batch)
{
    Lines out;
    out.newLines = batch.items();
    const QList<KitchenBatchUpdate> updates = batch.updateItems();
    for (const KitchenBatchUpdate &update : updates) {
        if (!update.quantity || *update.quantity > 0) {
            out.newLines.append(update.line);
        }
    }
    for (const KitchenBatchUpdate &update : updates) {
        if (update.quantity && *update.quantity < 0) {
            out.cancelledLines.append(update.line);
        }
    }
    return out;
}

// The flag on cashier printers counts only when there is no kitchen printer at all. The result may
// be empty; route() then reports every line as unrouted.
QList<std::shared_ptr<BasePrinter>> KitchenRouting::targetPrinters(
    const QList<std::shared_ptr<BasePrinter>> &kitchenPrinters,
    const QList<std::shared_ptr<BasePrinter>> &cashierPrinters)
{
    if (!kitchenPrinters.isEmpty()) {
        return kitchenPrinters;
    }
    QList<std::shared_ptr<BasePrinter>> out;
    for (const auto &printer : cashierPrinters) {
        if (printer->printKitchenReceiptIfThisIsCashierPrinter) {
            out.append(printer);
        }
    }
    return out;
}

KitchenRouting::Result KitchenRouting::route(
    const Lines &lines, const QList<std::shared_ptr<BasePrinter>> &targets)
{
    // Collected from all targets before any ticket is made, because a printer without categories
    // may take only what no other target claims, wherever that one stands in the list.
    QSet<qint64> claimed;
    for (const auto &printer : targets) {
        for (const qint64 id : printer->subCategoryIds) {
            claimed.insert(id);
        }
    }

    Result out;
    // Lines are remembered by address, so two separate lines of the same product are tracked
    // apart.
    QSet<const KitchenTicketLine *> routed;
    const auto addTicket = [&](const std::shared_ptr<BasePrinter> &printer, bool areNew, auto &&takes) {
        QList<KitchenTicketLinePtr> chosen;
        for (const KitchenTicketLinePtr &line : areNew ? lines.newLines : lines.cancelledLines) {
            if (line && takes(line->categoryId())) {
                chosen.append(line);
                routed.insert(line.get());
            }
        }
        if (!chosen.isEmpty()) {
            out.tickets.append({printer, areNew, std::move(chosen)});
        }
    };

    // With A claiming 5 and 7 and B claiming nothing, category 7 goes to A, while 9 and a line
    // without category go to B. Two printers that claim 7 both get the line, and so do two
    // printers without categories for 9.
    for (const auto &printer : targets) {
        if (printer->subCategoryIds.isEmpty()) {
            continue;
        }
        const auto inSet = [&](const std::optional<qint64> &category) {
            return category && printer->subCategoryIds.contains(*category);
        };
        addTicket(printer, true, inSet);
        addTicket(printer, false, inSet);
    }
    const auto unclaimed
        = [&](const std::optional<qint64> &category) { return !category || !claimed.contains(*category); };
    for (const auto &printer : targets) {
        if (!printer->subCategoryIds.isEmpty()) {
            continue;
        }
        addTicket(printer, true, unclaimed);
        addTicket(printer, false, unclaimed);
    }

    for (const QList<KitchenTicketLinePtr> *group : {&lines.newLines, &lines.cancelledLines}) {
        for (const KitchenTicketLinePtr &line : *group) {
            if (line && !routed.contains(line.get())) {
                out.unroutedLines.append(line);
            }
        }
    }
    return out;
}
