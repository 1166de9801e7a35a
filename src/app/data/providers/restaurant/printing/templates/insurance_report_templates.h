#pragma once

#include "data/models/order_insurance.h"
#include "data/models/order_insurance_item.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The customer's receipts for a deposit taken and for a deposit refunded.
class InsuranceReportTemplates
{
public:
    // Reads the deposit's shift, items and order first; none when it cannot
    // be rendered.
    static QCoro::Task<std::optional<QImage>> newInsuranceReport(OrderInsurance deposit);
    static QCoro::Task<std::optional<QImage>> refundInsuranceReport(OrderInsuranceRefund refund);

    // The pages, from what was read.
    static PrintLayout::PrintDocument newInsuranceReportDocument(const OrderInsurance &deposit,
        const std::optional<Shift> &shift, const QList<OrderInsuranceItem> &items,
        const std::optional<RestaurantOrder> &order);
    static PrintLayout::PrintDocument refundInsuranceReportDocument(
        const OrderInsuranceRefund &refund, const std::optional<Shift> &shift);

private:
    // "Cashier: " with the staff member's first name, when that staff member
    // opened the shift.
    static std::optional<PrintLayout::Element> _cashierLine(const std::optional<Shift> &shift);
    static PrintLayout::Element _createInsuranceItemLabel(const OrderInsuranceItem &item);
    static PrintLayout::Element _dataStringField(
        const QString &arabic, const QString &english, const std::optional<QString> &value);
    static PrintLayout::Element _moneyField(const QString &arabic, const QString &english, double amount);
    static PrintLayout::Element _dataField(
        const QString &arabic, const QString &english, PrintLayout::Element value);
};
