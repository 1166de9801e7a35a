#pragma once

#include "data/providers/restaurant/printing/templates/shift_ending_report.h"

#include <qcoro/qcorotask.h>

class Shift;

// What the shift service needs of the order operations and of the shift
// report, which live in other parts of the program: the cash the shift's
// orders put into the drawer, the ending report of a shift and its printing.
// The program registers StandardShiftEndingLinks, which works from the
// database and the print service; a test registers a double in its place.
// Interface thread only.
class ShiftEndingLinks
{
public:
    virtual ~ShiftEndingLinks();

    // Cash kept in the drawer by the shift's orders that came in at the
    // station (no online order id), less the cash paid back on their returns.
    virtual QCoro::Task<double> ordersCash(const Shift &shift) = 0;
    // The ending shift's figures; throws when they cannot be computed.
    virtual QCoro::Task<ShiftEndingReport> endShiftReport(const Shift &shift) = 0;
    // Renders the confirmed report and queues it on the cashier printers;
    // completes when the rendering is done.
    virtual QCoro::Task<void> printShiftReceipt(const Shift &shift, const ShiftEndingReport &report) = 0;

    // The registered links, or the standard ones when none are registered.
    static ShiftEndingLinks &current();
};
