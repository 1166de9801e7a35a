/*
 * Turns a list of orders into a printable sales report. Order lines are first regrouped by
 * category and then by product into plain Section values, and only then are the sections turned
 * into layout elements, so sections() gives the figures without any drawing. The status counts at
 * the foot come from a separate pass over the orders themselves. Null orders are skipped in both
 * passes, and category and product names are looked up in the restaurant catalogue while the
 * report is being built.
 */
#include "data/providers/restaurant/printing/templates/orders_report_templates.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/printing/templates/common_widgets.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/restaurant_provider.h"

using namespace PrintLayout;
using namespace PrintHelpers;

namespace {

// Can be null when no provider is found, so both name lookups below test it before use.
const RestaurantProvider *catalogue()
{
    return MainApiController::findService<RestaurantProvider>();
}

// Searches the catalogue's categories one by one. An unset id, an unknown id, a missing provider
// and a category without an Arabic name all give an empty string, so the section is still printed,
// with an empty title.
QString categoryName(std::optional<qint64> id)
{
    const RestaurantProvider *held = catalogue();
    if (!held || !id) {
        return {};
    }
    for (const auto &category : held->categories()) {
        if (category && category->id == id) {
            return category->ar_name.value_or(QString());
        }
    }
    return {};
}

// Falls back to an empty name in the same way, so a product that has left the catalogue keeps its
// row and its amounts.
QString productName(qint64 id)
{
    const RestaurantProvider *held = catalogue();
    const auto product = held ? held->productById(id) : nullptr;
    return product ? product->ar_name.value_or(QString()) : QString();
}

using Lines = QList<std::shared_ptr<RestaurantOrderItemController>>;

} // namespace

// Works in two steps: it groups the lines by product id, then adds up each group. A product can
// give two rows under the same name, the sold one first and the returned one after it, both with
// the quantities as the line reports them.
OrdersReportTemplates::Section OrdersReportTemplates::_sectionRows(const QString &title, const Lines &lines)
{
    // Products in order of first appearance; lines without one are skipped.
    QList<std::pair<qint64, Lines>> products;
    for (const auto &line : lines) {
        const auto productId = line->restaurantOrderItem().product_id;
        if (!productId) {
            continue;
        }
        // A linear search in a list, not a map, because the list keeps the order of first
        // appearance that the rows are printed in.
        auto found = std::find_if(
            products.begin(), products.end(), [&](const auto &entry) { return entry.first == *productId; });
        if (found == products.end()) {
            products.append({*productId, Lines {line}});
        } else {
            found->second.append(line);
        }
    }
    Section section;
    section.title = title;
    for (const auto &[productId, productLines] : products) {
        const QString name = productName(productId);
        qint64 soldQuantity = 0;
        double soldAmount = 0;
        qint64 returnedQuantity = 0;
        double returnedAmount = 0;
        for (const auto &line : productLines) {
            // The unit price is taken per line, since two lines of one product may be priced
            // differently. A line with unit price 10, 3 sold and 1 returned adds 30 to the sold
            // amount and 10 to the returned amount.
            const double unit = line->calculateDetails().unitFullPrice;
            const qint64 sold = line->quantityWithoutReturns();
            const qint64 returned = line->quantityOfAllReturns();
            // The net comes from its own pair of figures, not from the two rows: quantity 5 with 2
            // returned items at 10 adds 3 and 30 to the section's net line.
            const qint64 net = line->quantity() - line->returnedItemsQuantity();
            soldQuantity += sold;
            soldAmount += double(sold) * unit;
            returnedQuantity += returned;
            returnedAmount += double(returned) * unit;
            section.netQuantity += net;
            section.netAmount += unit * double(net);
        }
        // A product with nothing sold or nothing returned gets no row for that side, but its lines
        // have already been counted in the net line above.
        if (soldQuantity != 0) {
            section.rows.append({name, soldQuantity, soldAmount});
        }
        if (returnedQuantity != 0) {
            section.rows.append({name, returnedQuantity, returnedAmount});
        }
    }
    return section;
}

QList<OrdersReportTemplates::Section> OrdersReportTemplates::sections(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders)
{
    Lines regular;
    Lines redeemed;
    for (const auto &order : orders) {
        if (!order) {
            continue;
        }
        // Lines with a gift id go only to the redeemed list, so they are not counted a second time
        // under their category.
        for (const auto &line : order->items) {
            (line->restaurantOrderItem().gift_id ? redeemed : regular).append(line);
        }
    }
    QList<std::pair<std::optional<qint64>, Lines>> categories;
    for (const auto &line : regular) {
        const auto categoryId = line->restaurantOrderItem().category_id;
        // The ids are compared as optionals, so lines without a category match each other and
        // share one group.
        auto found = std::find_if(categories.begin(), categories.end(),
            [&](const auto &entry) { return entry.first == categoryId; });
        if (found == categories.end()) {
            categories.append({categoryId, Lines {line}});
        } else {
            found->second.append(line);
        }
    }
    QList<Section> out;
    // A category is added even if _sectionRows found no product in it; it then shows only its
    // titles and a zero total.
    for (const auto &[categoryId, lines] : categories) {
        out.append(_sectionRows(categoryName(categoryId), lines));
    }
    if (!redeemed.isEmpty()) {
        out.append(_sectionRows(QStringLiteral("المنتجات المستبدلة"), redeemed));
    }
    return out;
}

// Also used for the "Total" row, which keeps the total in line with the product rows above it.
Element OrdersReportTemplates::_itemBuilder(double amount, const QString &name, const QString &quantity)
{
    // The 3:2:2 widths must match the title row in _buildCategorySection, or the titles no longer
    // stand over their columns. Minus zero also equals 0, so the test on the amount replaces it
    // with a plain 0.0 and no stray sign is passed on, for example from a negative unit price
    // times 0.
    return row({expanded(createText(name, {Alignment::centerLeft(), 28}), 3),
        expanded(createText(quantity, {Alignment::centerLeft(), 28}), 2),
        expanded(
            align(Alignment::centerLeft(), moneyAmountWithRiyalIcon(amount == 0 ? 0.0 : amount, 28, true)),
            2)});
}

Element OrdersReportTemplates::_buildCategorySection(const Section &section)
{
    std::vector<Element> rows {createText(section.title, {Alignment::center(), 32}), verticalSpace(5),
        row({expanded(createText(QStringLiteral("Name"), {Alignment::centerLeft(), 30}), 3),
            expanded(createText(QStringLiteral("Q"), {Alignment::centerLeft(), 30}), 2),
            expanded(createText(QStringLiteral("Amount"), {Alignment::centerLeft(), 30}), 2)}),
        verticalSpace(5)};
    for (const ProductRow &product : section.rows) {
        rows.push_back(_itemBuilder(product.amount, product.name, QString::number(product.quantity)));
    }
    rows.push_back(
        _itemBuilder(section.netAmount, QStringLiteral("Total"), QString::number(section.netQuantity)));
    rows.push_back(verticalSpace(5));
    return column(std::move(rows), CrossAxisAlignment::Start);
}

// The Arabic title is stacked above the English one although the English text is the first
// argument. The titles take two thirds of the width left beside the 50 pt end space, the value one
// third.
Element OrdersReportTemplates::_statusField(
    const QString &english, const QString &arabic, const QString &value)
{
    return row({expanded(column({createText(arabic, {Alignment::centerLeft(), 28}),
                                    createText(english, {Alignment::centerLeft(), 28})},
                             CrossAxisAlignment::Start),
                    2),
        expanded(createText(value, {Alignment::centerRight(), 24, true}), 1), horizontalSpace(50)});
}

Element OrdersReportTemplates::ordersStats(const QList<std::shared_ptr<RestaurantOrderController>> &orders)
{
    qint64 dineIn = 0;
    qint64 takeaway = 0;
    qint64 online = 0;
    qint64 paid = 0;
    qint64 cancelled = 0;
    qint64 count = 0;
    for (const auto &order : orders) {
        if (!order) {
            continue;
        }
        ++count;
        const RestaurantOrder &row = order->restaurantOrder();
        // The three kinds exclude each other and add up to the count. The online id is tested
        // first, so an online order marked as take-out is counted as online, and an unset take-out
        // flag counts as dine-in: 10 orders with 2 online and 3 takeaway leave 5 dine-in.
        if (row.online_order_id) {
            ++online;
        } else if (row.is_take_out.value_or(false)) {
            ++takeaway;
        } else {
            ++dineIn;
        }
        // Paid and cancelled are counted apart from the kind and from each other, so one order may
        // add to both or to neither.
        paid += order->isPaid() ? 1 : 0;
        cancelled += order->isCanceled() ? 1 : 0;
    }
    std::vector<Element> rows {_statusField(QStringLiteral("Orders count"),
                                   QStringLiteral("اجمالي عدد الطلبات"), QString::number(count)),
        verticalSpace(5),
        _statusField(QStringLiteral("Dine-in"), QStringLiteral("طلبات محلية"), QString::number(dineIn)),
        verticalSpace(5),
        _statusField(QStringLiteral("Takeaway"), QStringLiteral("طلبات سفري"), QString::number(takeaway))};
    // Without this row the printed kinds would not add up to the orders count once online orders
    // exist; with none of them it is left out.
    if (online > 0) {
        rows.push_back(verticalSpace(5));
        rows.push_back(_statusField(QStringLiteral("Online Orders count"),
            QStringLiteral("عدد الطلبات الأونلاين"), QString::number(online)));
    }
    rows.push_back(verticalSpace(5));
    rows.push_back(
        _statusField(QStringLiteral("Paid"), QStringLiteral("الطلبات المدفوعة"), QString::number(paid)));
    rows.push_back(verticalSpace(5));
    rows.push_back(_statusField(
        QStringLiteral("Canceled"), QStringLiteral("الطلبات الملغية"), QString::number(cancelled)));
    return column(std::move(rows), CrossAxisAlignment::Start);
}

// The list is taken by value because a coroutine may outlive the caller's argument; the copy lives
// in the coroutine frame.
QCoro::Task<std::optional<QImage>> OrdersReportTemplates::ordersReport(
    QList<std::shared_ptr<RestaurantOrderController>> orders)
{
    co_return co_await convertDocumentToImage(ordersReportDocument(orders));
}

PrintDocument OrdersReportTemplates::ordersReportDocument(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders)
{
    std::vector<Element> rows {
        CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Orders Report"))};
    // Each section is followed by its own divider, which also parts the last one from the counts.
    // An empty order list gives just the header, zero counts and the closing label.
    for (const Section &section : sections(orders)) {
        rows.push_back(_buildCategorySection(section));
        rows.push_back(divider(30, 1.5));
    }
    rows.push_back(ordersStats(orders));
    rows.push_back(CommonWidgets::endOfReceiptLabel());
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}
