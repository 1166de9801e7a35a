/*
 * Forwards each step of ending a shift to the order loading, report and printing code, and holds
 * no state of its own.
 */
#include "data/providers/shift/standard_shift_ending_links.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/payments_sum.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"

QCoro::Task<double> StandardShiftEndingLinks::ordersCash(const Shift &shift)
{
    // A shift without an id cannot be looked up, so its cash counts as 0.0 and no orders are
    // loaded.
    if (!shift.id) {
        co_return 0.0;
    }
    const auto orders = co_await ShiftReportTemplates::loadOrdersOfShift(*shift.id);
    co_return ordersCashInRegister(orders);
}

QCoro::Task<ShiftEndingReport> StandardShiftEndingLinks::endShiftReport(const Shift &shift)
{
    co_return co_await ShiftReportTemplates::createEndShiftReport(shift);
}

QCoro::Task<void> StandardShiftEndingLinks::printShiftReceipt(
    const Shift &shift, const ShiftEndingReport &report)
{
    // When no printing service is found, the task completes without printing and without an error.
    if (auto *printing = MainApiController::findService<RestaurantPrintingProvider>()) {
        co_await printing->printShiftReceipt(shift, report);
    }
}
