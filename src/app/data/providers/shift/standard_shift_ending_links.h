#pragma once

#include "data/providers/shift/shift_ending_links.h"

// The program's shift-ending links: the cash from the shift's orders as
// stored, ShiftReportTemplates::createEndShiftReport, and
// RestaurantPrintingProvider::printShiftReceipt.
class StandardShiftEndingLinks : public ShiftEndingLinks
{
public:
    QCoro::Task<double> ordersCash(const Shift &shift) override;
    QCoro::Task<ShiftEndingReport> endShiftReport(const Shift &shift) override;
    QCoro::Task<void> printShiftReceipt(const Shift &shift, const ShiftEndingReport &report) override;
};
