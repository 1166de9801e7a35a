#include "data/providers/shift/shift_provider_neighbours.h"

#include "data/models/shift.h"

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
    links() = Links();
}

QCoro::Task<double> ShiftProviderNeighbours::ordersCash(const Shift &shift)
{
    const auto link = links().ordersCash;
    if (!link) {
        co_return 0.0;
    }
    co_return co_await link(shift);
}

QCoro::Task<std::optional<Json>> ShiftProviderNeighbours::endShiftReport(const Shift &shift)
{
    const auto link = links().endShiftReport;
    if (!link) {
        co_return std::nullopt;
    }
    co_return co_await link(shift);
}

QCoro::Task<void> ShiftProviderNeighbours::printShiftReceipt(const Shift &shift, const Json &report)
{
    const auto link = links().printShiftReceipt;
    if (link) {
        co_await link(shift, report);
    }
}
