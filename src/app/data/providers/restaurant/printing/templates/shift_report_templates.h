#pragma once

#include "data/models/delivery_worker.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"
#include "data/providers/restaurant/printing/templates/shift_ending_report.h"

#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;

// The shift's figures and the two shift documents: the shift report and the
// delivery driver report.
class ShiftReportTemplates
{
public:
    // The figures of the shift, read from the database (its orders with their
    // children, deposits, refunds and withdrawals). A failed read throws; there
    // is no partial report.
    static QCoro::Task<ShiftEndingReport> createEndShiftReport(Shift shift);
    // Every order row of the shift that is not deleted, whatever its state,
    // with its children.
    static QCoro::Task<QList<std::shared_ptr<RestaurantOrderController>>> loadOrdersOfShift(qint64 shiftId);

    // The shift report page; none when it cannot be rendered.
    static QCoro::Task<std::optional<QImage>> shiftReport(Shift shift, ShiftEndingReport report);
    // The unpaid, paid and all orders of one driver; none for an empty list.
    static QCoro::Task<std::optional<QImage>> deliveryDriverReport(DeliveryWorker driver,
        QList<std::shared_ptr<RestaurantOrderController>> orders, std::optional<Shift> shift);

    // The pages of the two, before rendering.
    static PrintLayout::PrintDocument shiftReportDocument(
        const Shift &shift, const ShiftEndingReport &report);
    static PrintLayout::PrintDocument deliveryDriverReportDocument(const DeliveryWorker &driver,
        const QList<std::shared_ptr<RestaurantOrderController>> &orders, const std::optional<Shift> &shift);

private:
    friend class OrdersReportTemplates;
    friend class InsuranceReportTemplates;

    // Two label lines, start-aligned, 26 pt, in the left three quarters; the
    // amount in bold 28 pt in the right quarter.
    static PrintLayout::Element _dataField(
        double amount, const QString &firstLine, const QString &secondLine);
    // A section title, centred, 32 pt.
    static PrintLayout::Element _titleLabel(const QString &title);
    // "عدد الطلبات" above "Orders count", with the count.
    static PrintLayout::Element _statusField(const QString &count);
    static PrintLayout::Element _deliveryReportSection(
        const QList<std::shared_ptr<RestaurantOrderController>> &orders, const QString &title);
};
