/*
 * Computes the closing figures of a shift and lays out the shift report and the delivery driver
 * report. createEndShiftReport reads withdrawals, orders, deposits and refunds one after another
 * and adds them up in a ShiftEndingReport. shiftReportDocument works from that finished struct
 * without reading the database, so a figure has to be settled before layout. Both pages are
 * vectors of rows, wrapped by createReceipt and then rendered to an image. The methods are static
 * and share no state; user and settings are looked up during layout.
 */
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"

#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/user.h"
#include "data/models/withdrawal.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/printing/templates/common_widgets.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/payments_sum.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/money_format.h"

#include <cmath>

namespace {

// Wraps stored payment rows in the controllers that paymentsSum takes. Rows that were not loaded
// and null rows add nothing, so the result may be shorter than the input or empty.
QList<std::shared_ptr<RestaurantPaymentOperationController>> paymentControllers(
    const std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> &rows)
{
    QList<std::shared_ptr<RestaurantPaymentOperationController>> out;
    if (rows) {
        for (const auto &row : *rows) {
            if (row) {
                out.append(RestaurantPaymentOperationController::loadFromOldOItem(*row));
            }
        }
    }
    return out;
}

using namespace PrintLayout;
using namespace PrintHelpers;

// None when the service, its session or the user is absent, so a report can also be laid out with
// nobody logged in.
std::optional<User> loggedInUser()
{
    const auto *session = MainApiController::findService<AuthorizationProvider>();
    if (!session || !session->auth() || !session->auth()->user) {
        return std::nullopt;
    }
    return session->auth()->user;
}

Element headLine(const QString &text, bool bold = false)
{
    return createText(text, {Alignment::center(), 26, bold});
}

// A borrowed pointer, null without a provider or without settings. The caller does not own it and
// must test it; use it at once rather than storing it.
const RestaurantSettings *settings()
{
    const auto *catalogue = MainApiController::findService<RestaurantProvider>();
    return catalogue && catalogue->restaurantSettings() ? catalogue->restaurantSettings().get() : nullptr;
}

} // namespace

// Builds one controller per row, in the order of the query. Nothing is filtered here;
// createEndShiftReport itself leaves out the orders cancelled before payment.
QCoro::Task<QList<std::shared_ptr<RestaurantOrderController>>> ShiftReportTemplates::loadOrdersOfShift(
    qint64 shiftId)
{
    const QList<RestaurantOrder> rows = co_await RestaurantOrder::shiftOrders(shiftId);
    QList<std::shared_ptr<RestaurantOrderController>> orders;
    orders.reserve(rows.size());
    for (const RestaurantOrder &row : rows) {
        orders.append(RestaurantOrderController::loadFromOldOrder(row));
    }
    co_return orders;
}

// Adds up unrounded doubles and rounds only when a figure is final. The report's own sums cover
// all payment methods, while the local cash sums take just what the summing helpers hand to their
// callbacks and feed the drawer estimate. The shift comes by value so that it stays valid across
// the co_awaits.
QCoro::Task<ShiftEndingReport> ShiftReportTemplates::createEndShiftReport(Shift shift)
{
    ShiftEndingReport report;
    report.startDrawerAmount = shift.start_drawer_amount;
    report.endDrawerAmount = shift.end_drawer_amount;
    report.startedAt = shift.start_at;
    report.endedAt = shift.ended_at;
    if (!shift.id) {
        // A shift that was never stored has nothing recorded against it.
        report.estimatedCash = moneyRoundedToTowDecimals(shift.start_drawer_amount.value_or(0));
        co_return report;
    }
    const qint64 shiftId = *shift.id;

    // 1. Withdrawals, whatever their payment method.
    double withdrawals = 0;
    const QList<Withdrawal> withdrawalRows = co_await Withdrawal::ofShift(shiftId);
    for (const Withdrawal &row : withdrawalRows) {
        withdrawals += row.amount.value_or(0);
    }

    // 2. Orders.
    const QList<std::shared_ptr<RestaurantOrderController>> orders = co_await loadOrdersOfShift(shiftId);
    // Assigned by the order sums and only added to in step 5, so orders must come before deposits;
    // the other way round the deposits' cash would be overwritten.
    double drawerCash = 0;
    report.paymentsByMethod = paymentMethodsSumFromOrders(
        orders, [&drawerCash](double value) { drawerCash = value; },
        [&report](double value) { report.onlineOrdersAmount = value; },
        [&report](double value) { report.ordersTotal = value; });

    // 3. Returns and 4. delivery apps. An order cancelled before it was paid
    // sold nothing, so its cancellation takes nothing back either.
    double returnsCash = 0;
    for (const auto &order : orders) {
        if (!order || isCancelledBeforePayment(*order)) {
            continue;
        }
        // Decides where the returns go: into the online refund total, which leaves the drawer
        // alone, or into the payments by method, whose cash is taken out of the drawer.
        const bool paidOnline = order->isOnlineOrderAndPaidOnline();
        for (const auto &returnOrder : order->returns) {
            if (!returnOrder) {
                continue;
            }
            if (paidOnline) {
                // The absolute value makes the refund positive whichever sign the receipt carries,
                // because it is subtracted later: -35 and 35 both add 35.
                report.returnOnlineOrdersAmount += std::abs(returnOrder->calculateReceipt().amountToPay);
            } else {
                report.returnPaymentsByMethod.addAll(paymentsSum(
                    returnOrder->payments, [&returnsCash](double value) { returnsCash += value; }));
            }
        }
        // This test does not look at paidOnline: an order of a delivery app is booked by channel
        // whether or not it was paid online.
        const auto channel = order->salesChannel();
        if (channel && channel->is_delivery_app) {
            report.deliveryApps.deliveryOrders.add(channel, order->calculateReceipt().amountToPay);
            for (const auto &returnOrder : order->returns) {
                if (returnOrder) {
                    report.deliveryApps.returnDeliveryOrders.add(
                        channel, std::abs(returnOrder->calculateReceipt().amountToPay));
                }
            }
        }
    }

    // 5. Deposits: paid ones count as deposits; the payments of every one
    // count, paid or not.
    const QList<OrderInsurance> deposits = co_await OrderInsurance::ofShift(shiftId);
    // An unpaid deposit of 100 with a recorded payment of 40 leaves insuranceAmount alone but adds
    // 40 to the payments by method. These are the same sums the orders filled, so the report shows
    // both together.
    for (const OrderInsurance &deposit : deposits) {
        if (deposit.is_paid.value_or(false)) {
            report.insuranceAmount += deposit.amount.value_or(0);
        }
        report.paymentsByMethod.addAll(paymentsSum(paymentControllers(deposit.loadedRestaurantOrderPayments),
            [&drawerCash](double value) { drawerCash += value; }));
    }

    // 6. Deposit refunds.
    double refundsCash = 0;
    const QList<OrderInsuranceRefund> refunds = co_await OrderInsuranceRefund::ofShift(shiftId);
    for (const OrderInsuranceRefund &refund : refunds) {
        if (!refund.loadedRestaurantOrderPayments) {
            continue;
        }
        report.refundPaymentsByMethod.addAll(
            paymentsSum(paymentControllers(refund.loadedRestaurantOrderPayments),
                [&refundsCash](double value) { refundsCash += value; }));
    }
    const double refunded = report.refundPaymentsByMethod.sum();

    // 7. and 8. The drawer.
    const double expected
        = shift.start_drawer_amount.value_or(0) + drawerCash - returnsCash - withdrawals - refundsCash;
    // With 500 at the start, 1200 cash taken in, 100 returned, 200 withdrawn and 50 of deposits
    // refunded, expected is 1350; a counted 1340 gives a surplus of -10. A missing end amount
    // counts as zero here.
    std::optional<double> surplus;
    if (shift.start_at && shift.ended_at) {
        surplus = shift.end_drawer_amount.value_or(0) - expected;
    }

    // 9. Summaries, from the unrounded parts.
    const double returned = report.returnPaymentsByMethod.sum();
    const double deliveryReturned = report.deliveryApps.sumOfReturnDeliveryOrders();
    const double ordersPart = report.ordersTotal - returned - deliveryReturned;
    const double onlinePart = report.onlineOrdersAmount - report.returnOnlineOrdersAmount;
    const double insurancePart = report.insuranceAmount - refunded;
    // Rounding comes last, so the total can differ by 0.01 from the sum of the rounded parts:
    // orders 10.004 and online 10.004 become 10.00 each, while their total 20.008 becomes 20.01.
    report.summaries.orders = moneyRoundedToTowDecimals(ordersPart);
    report.summaries.onlineOrders = moneyRoundedToTowDecimals(onlinePart);
    report.summaries.insurance = moneyRoundedToTowDecimals(insurancePart);
    report.summaries.withdrawal = moneyRoundedToTowDecimals(withdrawals);
    report.summaries.total = moneyRoundedToTowDecimals(ordersPart + onlinePart + insurancePart - withdrawals);

    // 10.
    report.withdrawalAmount = withdrawals;
    report.onlineOrdersTotal = onlinePart;
    report.estimatedCash = moneyRoundedToTowDecimals(expected);
    // A shift without a surplus figure gets 0, which the layout then shows under the surplus
    // label.
    report.cashSurplus = surplus ? moneyRoundedToTowDecimals(*surplus) : 0;
    co_return report;
}

// ---- layouts ----

Element ShiftReportTemplates::_dataField(double amount, const QString &firstLine, const QString &secondLine)
{
    // The comparison also catches negative zero, which rounding a tiny negative amount such as
    // -0.001 can leave behind, and passes on plain 0.0 so that no minus sign reaches the
    // formatter.
    return row({expanded(column({createText(firstLine, {Alignment::centerLeft(), 26}),
                                    createText(secondLine, {Alignment::centerLeft(), 26})},
                             CrossAxisAlignment::Start),
                    3),
        expanded(
            align(Alignment::centerLeft(), moneyAmountWithRiyalIcon(amount == 0 ? 0.0 : amount, 28, true)),
            1)});
}

Element ShiftReportTemplates::_titleLabel(const QString &title)
{
    return createText(title, {Alignment::center(), 32});
}

// Layout and rendering are separate steps, so the page can be built without making an image. The
// parameters belong to the coroutine, so the caller's objects may go while it waits.
QCoro::Task<std::optional<QImage>> ShiftReportTemplates::shiftReport(Shift shift, ShiftEndingReport report)
{
    co_return co_await convertDocumentToImage(shiftReportDocument(shift, report));
}

// The order of the push_back calls is the order on paper. Amounts are taken as the report holds
// them; the only sums formed here are the totals of the method sections.
PrintDocument ShiftReportTemplates::shiftReportDocument(const Shift &shift, const ShiftEndingReport &report)
{
    std::vector<Element> rows;
    // A divider, a section title and one row per entry with its total row.
    const auto methodSection = [&rows](const QString &title, const auto &amounts) {
        rows.push_back(divider(30, 2));
        rows.push_back(_titleLabel(title));
        // Serves payment methods and sales channels alike, since both have ar_name and en_name.
        // The key is dereferenced, so an entry needs a non-null one; a missing name gives an empty
        // label.
        for (const auto &[key, amount] : amounts.entries()) {
            rows.push_back(
                _dataField(amount, key->ar_name.value_or(QString()), key->en_name.value_or(QString())));
        }
        rows.push_back(_dataField(amounts.sum(), QStringLiteral("المجموع"), QStringLiteral("Total")));
    };
    rows.push_back(CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Shift Report")));
    if (shift.server_shift_number) {
        rows.push_back(headLine(QStringLiteral("Shift: ") + *shift.server_shift_number));
    }
    const auto user = loggedInUser();
    // Only the logged-in user's name is at hand, so the line is left out when somebody else's
    // shift is printed.
    if (user && user->id && user->id == shift.user_id) {
        rows.push_back(headLine(QStringLiteral("User: ") + user->first_name.value_or(QString())));
    }
    if (report.startedAt) {
        rows.push_back(headLine(QStringLiteral("Opened At: ") + dateFormatter(report.startedAt)));
    }
    if (report.endedAt) {
        rows.push_back(headLine(QStringLiteral("Closed At: ") + dateFormatter(report.endedAt)));
    } else {
        rows.push_back(headLine(QStringLiteral("** Not Closed Yet **"), true));
    }

    // Printed even without entries, as a title and a total of zero. The refund, delivery and
    // online sections that follow are skipped when they have nothing to show.
    methodSection(QStringLiteral("Payments"), report.paymentsByMethod);
    if (!report.returnPaymentsByMethod.isEmpty()) {
        methodSection(QStringLiteral("Refunded Orders"), report.returnPaymentsByMethod);
    }
    if (!report.deliveryApps.deliveryOrders.isEmpty()) {
        methodSection(QStringLiteral("Delivery Orders"), report.deliveryApps.deliveryOrders);
    }
    if (!report.deliveryApps.returnDeliveryOrders.isEmpty()) {
        methodSection(QStringLiteral("Refunded Delivery Orders"), report.deliveryApps.returnDeliveryOrders);
    }
    // Either amount is enough: 50 sold and 50 refunded give a total of 0 but still print all three
    // rows.
    if (report.onlineOrdersAmount != 0 || report.returnOnlineOrdersAmount != 0) {
        rows.push_back(divider(30, 2));
        rows.push_back(_titleLabel(QStringLiteral("Online Orders")));
        rows.push_back(_dataField(
            report.onlineOrdersAmount, QStringLiteral("مجموع الطلبات الأونلاين"), QStringLiteral("Online")));
        rows.push_back(_dataField(report.returnOnlineOrdersAmount,
            QStringLiteral("مجموع المرجع من الطلبات الأونلاين"), QStringLiteral("Online Refund Total")));
        rows.push_back(
            _dataField(report.onlineOrdersTotal, QStringLiteral("المجموع"), QStringLiteral("Total")));
    }
    if (!report.refundPaymentsByMethod.isEmpty()) {
        methodSection(QStringLiteral("Insurance Refunds"), report.refundPaymentsByMethod);
    }

    rows.push_back(divider(30, 2));
    rows.push_back(_titleLabel(QStringLiteral("Register")));
    // The start row needs a started shift and the end row a closed one; a missing drawer amount is
    // shown as 0.
    if (report.startedAt) {
        rows.push_back(_dataField(report.startDrawerAmount.value_or(0),
            QStringLiteral("العهدة عند بداية الوردية"), QStringLiteral("Register at the Start of Shift")));
        rows.push_back(verticalSpace(5));
    }
    if (report.endedAt) {
        rows.push_back(_dataField(report.endDrawerAmount.value_or(0),
            QStringLiteral("العهدة عند نهاية الوردية"), QStringLiteral("Register at the End of Shift")));
        rows.push_back(verticalSpace(5));
    }
    if (report.withdrawalAmount != 0) {
        rows.push_back(_dataField(report.withdrawalAmount, QStringLiteral("السحب من الدرج"),
            QStringLiteral("Cash withdrawal from Register")));
        rows.push_back(verticalSpace(5));
    }
    rows.push_back(_dataField(report.estimatedCash, QStringLiteral("المبلغ المتوقع في الدرج"),
        QStringLiteral("Estimated Cash In Register")));
    rows.push_back(verticalSpace(5));
    // Zero counts as a surplus. A deficit is passed on with its sign, for instance -10, under its
    // own label.
    if (report.cashSurplus >= 0) {
        rows.push_back(
            _dataField(report.cashSurplus, QStringLiteral("الفائض النقدي"), QStringLiteral("Cash Surplus")));
    } else {
        rows.push_back(
            _dataField(report.cashSurplus, QStringLiteral("العجز النقدي"), QStringLiteral("Cash deficit")));
    }

    rows.push_back(divider(30, 2));
    rows.push_back(_titleLabel(QStringLiteral("Shift Summary")));
    rows.push_back(
        _dataField(report.summaries.orders, QStringLiteral("مجموع الطلبات"), QStringLiteral("Orders Total")));
    rows.push_back(_dataField(
        report.summaries.onlineOrders, QStringLiteral("مجموع الأونلاين"), QStringLiteral("Online Total")));
    rows.push_back(_dataField(
        report.summaries.withdrawal, QStringLiteral("مجموع السحب"), QStringLiteral("Withdrawal Total")));
    // The insurance row depends on the restaurant's setting and is left out when there are no
    // settings. The total below includes the insurance part either way.
    const RestaurantSettings *restaurant = settings();
    if (restaurant && restaurant->insurance) {
        rows.push_back(_dataField(
            report.summaries.insurance, QStringLiteral("مجموع التأمين"), QStringLiteral("Insurance Total")));
    }
    rows.push_back(_dataField(report.summaries.total, QStringLiteral("المجموع"), QStringLiteral("Total")));
    rows.push_back(CommonWidgets::endOfReceiptLabel());
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}

Element ShiftReportTemplates::_statusField(const QString &count)
{
    return row(
        {expanded(column({createText(QStringLiteral("عدد الطلبات"), {Alignment::centerLeft(), 28}),
                             createText(QStringLiteral("Orders count"), {Alignment::centerLeft(), 28})},
                      CrossAxisAlignment::Start),
             3),
            expanded(createText(count, {Alignment::centerLeft(), 24}), 1)});
}

// Counts the orders and adds up their amounts to pay; an empty list gives zeros. The orders are
// dereferenced untested, so the list must hold no null pointers.
Element ShiftReportTemplates::_deliveryReportSection(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const QString &title)
{
    double amount = 0;
    for (const auto &order : orders) {
        amount += order->calculateReceipt().amountToPay;
    }
    return column(
        {_titleLabel(title), verticalSpace(3), _statusField(QString::number(orders.size())), verticalSpace(5),
            _dataField(amount, QStringLiteral("Total"), QStringLiteral("المجموع"))},
        CrossAxisAlignment::Center);
}

// Nulls are removed before the test for emptiness, so a list of nothing but nulls gives no page
// and the layout may dereference every order. The caller's own list is not changed.
QCoro::Task<std::optional<QImage>> ShiftReportTemplates::deliveryDriverReport(DeliveryWorker driver,
    QList<std::shared_ptr<RestaurantOrderController>> orders, std::optional<Shift> shift)
{
    orders.removeAll(nullptr);
    if (orders.isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await convertDocumentToImage(deliveryDriverReportDocument(driver, orders, shift));
}

// Needs a list without nulls, which deliveryDriverReport sees to. Unlike that method it also lays
// out an empty list, with zeros in all three sections.
PrintDocument ShiftReportTemplates::deliveryDriverReportDocument(const DeliveryWorker &driver,
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const std::optional<Shift> &shift)
{
    QList<std::shared_ptr<RestaurantOrderController>> unpaid;
    QList<std::shared_ptr<RestaurantOrderController>> paid;
    // An order goes into exactly one of the two lists, so their counts add up to that of the last
    // section: 3 unpaid and 5 paid give 8.
    for (const auto &order : orders) {
        (order->isPaid() ? paid : unpaid).append(order);
    }
    std::vector<Element> rows;
    rows.push_back(CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Delivery Report")));
    if (shift && shift->server_shift_number) {
        rows.push_back(headLine(QStringLiteral("Shift: ") + *shift->server_shift_number));
    }
    if (driver.name) {
        rows.push_back(headLine(QStringLiteral("Delivery: ") + *driver.name));
    }
    rows.push_back(divider(30, 2));
    rows.push_back(_deliveryReportSection(unpaid, QStringLiteral("الطلبات غير المدفوعة")));
    rows.push_back(divider(30, 2));
    rows.push_back(_deliveryReportSection(paid, QStringLiteral("الطلبات المدفوعة")));
    rows.push_back(divider(30, 2));
    rows.push_back(_deliveryReportSection(orders, QStringLiteral("Total")));
    rows.push_back(CommonWidgets::endOfReceiptLabel());
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}
