/*
 * Answers three needs of the shift service: the orders' cash, the ending report and its printing.
 * Each call first looks for a replacement set through the matching setter and otherwise uses the
 * report templates or the printing service. The replacements are shared by the whole process and
 * stay in force until they are set again or reset.
 */
#include "data/providers/shift/shift_provider_neighbours.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/payments_sum.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"

namespace {

struct Links
{
    ShiftProviderNeighbours::OrdersCash ordersCash;
    ShiftProviderNeighbours::EndShiftReport endShiftReport;
    ShiftProviderNeighbours::PrintShiftReceipt printShiftReceipt;
};

Links &links()
{
    static Links instance;
    return instance;
}

} // namespace

void ShiftProviderNeighbours::setOrdersCash(OrdersCash link)
{
    links().ordersCash = std::move(link);
}

void ShiftProviderNeighbours::setEndShiftReport(EndShiftReport link)
{
    links().endShiftReport = std::move(link);
}

void ShiftProviderNeighbours::setPrintShiftReceipt(PrintShiftReceipt link)
{
    links().printShiftReceipt = std::move(link);
}

void ShiftProviderNeighbours::reset()
{
    // Empties all three links at once, so later calls take the built-in way again.
    links() = Links();
}

QCoro::Task<double> ShiftProviderNeighbours::ordersCash(const Shift &shift)
{
    // The link is copied so that a setter or reset running during the await cannot destroy the
    // callable in use.
    const auto link = links().ordersCash;
    if (link) {
        co_return co_await link(shift);
    }
    // A shift that has no row id yet cannot have orders to load.
    if (!shift.id) {
        co_return 0.0;
    }
    const auto orders = co_await ShiftReportTemplates::loadOrdersOfShift(*shift.id);
    co_return ordersCashInRegister(orders);
}

QCoro::Task<ShiftEndingReport> ShiftProviderNeighbours::endShiftReport(const Shift &shift)
{
    const auto link = links().endShiftReport;
    if (link) {
        co_return co_await link(shift);
    }
    co_return co_await ShiftReportTemplates::createEndShiftReport(shift);
}

QCoro::Task<void> ShiftProviderNeighbours::printShiftReceipt(
    const Shift &shift, const ShiftEndingReport &report)
{
    const auto link = links().printShiftReceipt;
    if (link) {
        co_await link(shift, report);
        co_return;
    }
    // Without a printing service nothing is printed and the task still completes normally.
    if (auto *printing = MainApiController::findService<RestaurantPrintingProvider>()) {
        co_await printing->printShiftReceipt(shift, report);
    }
}
