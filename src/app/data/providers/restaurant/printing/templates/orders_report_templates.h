#pragma once

#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"

#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;
class RestaurantOrderItemController;

// The orders report: what the given orders sold and took back, per category
// and product, then their counts.
class OrdersReportTemplates
{
public:
    // One row of a section: a product's name, quantity and amount.
    struct ProductRow
    {
        QString name;
        qint64 quantity = 0;
        double amount = 0;
    };
    // A section's rows and its net line.
    struct Section
    {
        QString title;
        QList<ProductRow> rows;
        qint64 netQuantity = 0;
        double netAmount = 0;
    };

    // Every order as given (paid, unpaid, cancelled, online); none when it
    // cannot be rendered.
    static QCoro::Task<std::optional<QImage>> ordersReport(
        QList<std::shared_ptr<RestaurantOrderController>> orders);
    static PrintLayout::PrintDocument ordersReportDocument(
        const QList<std::shared_ptr<RestaurantOrderController>> &orders);
    // The sections of the report, in print order: each category in order of
    // first appearance, then the redeemed products when there are any.
    static QList<Section> sections(const QList<std::shared_ptr<RestaurantOrderController>> &orders);
    static PrintLayout::Element ordersStats(const QList<std::shared_ptr<RestaurantOrderController>> &orders);

private:
    static Section _sectionRows(
        const QString &title, const QList<std::shared_ptr<RestaurantOrderItemController>> &lines);
    static PrintLayout::Element _buildCategorySection(const Section &section);
    static PrintLayout::Element _itemBuilder(double amount, const QString &name, const QString &quantity);
    static PrintLayout::Element _statusField(
        const QString &english, const QString &arabic, const QString &value);
};
