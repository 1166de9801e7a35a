#pragma once

#include "data/providers/restaurant/printing/templates/shift_ending_report.h"

#include <qcoro/qcorotask.h>

#include <functional>

class Shift;

// What the shift service needs of the order operations and of the shift
// report, which live in other parts of the program: the cash the shift's
// orders put into the drawer, the ending report of a shift and its printing.
// Each has a link that works from the database and the print service; the
// order service may plug in its in-memory orders, tests their own. Interface
// thread only.
class ShiftProviderNeighbours
{
public:
    // Cash kept in the drawer by the shift's orders that came in at the
    // station (no online order id), less the cash paid back on their returns.
    using OrdersCash = std::function<QCoro::Task<double>(const Shift &shift)>;
    // The ending shift's figures; throws when they cannot be computed.
    using EndShiftReport = std::function<QCoro::Task<ShiftEndingReport>(const Shift &shift)>;
    // Renders the confirmed report and queues it on the cashier printers;
    // completes when the rendering is done.
    using PrintShiftReceipt
        = std::function<QCoro::Task<void>(const Shift &shift, const ShiftEndingReport &report)>;

    static void setOrdersCash(OrdersCash link);
    static void setEndShiftReport(EndShiftReport link);
    static void setPrintShiftReceipt(PrintShiftReceipt link);
    // Back to the links below (tests).
    static void reset();

    // Without a link: from the shift's orders as stored.
    static QCoro::Task<double> ordersCash(const Shift &shift);
    // Without a link: ShiftReportTemplates::createEndShiftReport.
    static QCoro::Task<ShiftEndingReport> endShiftReport(const Shift &shift);
    // Without a link: RestaurantPrintingProvider::printShiftReceipt.
    static QCoro::Task<void> printShiftReceipt(const Shift &shift, const ShiftEndingReport &report);
};
