#pragma once

#include "logic/json_text.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Shift;

// What the shift service needs of the order operations and of the shift
// report, which live in other parts of the program: the cash their in-memory
// orders put into the drawer, the ending report of a shift and its printing.
// Each owner plugs in its link when it starts. Interface thread only.
class ShiftProviderNeighbours
{
public:
    // Cash kept in the drawer by the shift's orders that came in at the
    // station (no online order id), less the cash paid back on their returns.
    using OrdersCash = std::function<QCoro::Task<double>(const Shift &shift)>;
    // The ending shift's figures as the "shift_report" object of the end
    // request; throws when they cannot be computed.
    using EndShiftReport = std::function<QCoro::Task<Json>(const Shift &shift)>;
    // Renders the confirmed report and queues it on the cashier printers;
    // completes when the rendering is done.
    using PrintShiftReceipt = std::function<QCoro::Task<void>(const Shift &shift, const Json &report)>;

    static void setOrdersCash(OrdersCash link);
    static void setEndShiftReport(EndShiftReport link);
    static void setPrintShiftReceipt(PrintShiftReceipt link);
    // Forgets every link (tests).
    static void reset();

    // 0 while no order service is plugged in: there are no orders then.
    static QCoro::Task<double> ordersCash(const Shift &shift);
    // Nothing while no report is plugged in: a shift cannot be ended then.
    static QCoro::Task<std::optional<Json>> endShiftReport(const Shift &shift);
    static QCoro::Task<void> printShiftReceipt(const Shift &shift, const Json &report);
};
