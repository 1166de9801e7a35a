#pragma once

// The five closing figures of a shift, each rounded to two decimals.
struct ShiftReportSummaries
{
    double orders = 0;
    double onlineOrders = 0;
    double insurance = 0;
    double withdrawal = 0;
    double total = 0;
};
