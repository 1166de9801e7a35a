#pragma once

#include "data/models/payment_method.h"
#include "data/providers/restaurant/printing/templates/amounts_by_key.h"
#include "data/providers/restaurant/printing/templates/shift_report_delivery_apps.h"
#include "data/providers/restaurant/printing/templates/shift_report_summaries.h"

#include <QDateTime>

#include <optional>

// The figures of one shift, computed once from the database. Amounts are in
// riyals and not rounded unless said.
struct ShiftEndingReport
{
    // Payments of the orders not paid online and of the shift's deposits.
    AmountsByKey<PaymentMethod> paymentsByMethod;
    // Payments of those orders' returns.
    AmountsByKey<PaymentMethod> returnPaymentsByMethod;
    // Payments of the shift's deposit refunds.
    AmountsByKey<PaymentMethod> refundPaymentsByMethod;
    double ordersTotal = 0; // receipt totals of the orders not paid online
    double insuranceAmount = 0; // paid deposits
    double withdrawalAmount = 0;
    std::optional<double> startDrawerAmount;
    std::optional<double> endDrawerAmount;
    double onlineOrdersAmount = 0; // amounts to pay of the orders paid online
    double returnOnlineOrdersAmount = 0; // their returns, positive
    double onlineOrdersTotal = 0;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt; // none while the shift runs
    ShiftReportDeliveryApps deliveryApps;
    double estimatedCash = 0; // rounded
    double cashSurplus = 0; // rounded; 0 while the shift runs
    ShiftReportSummaries summaries;
};
