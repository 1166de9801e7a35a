/*
 * Adds up payments per method and works out the drawer cash. paymentsSum handles one payment list,
 * paymentMethodsSumFromOrders runs it for each order that counts, and ordersCashInRegister uses
 * both to set the cash of sales against the cash of returns. Side figures travel through
 * callbacks, and an empty callback means the caller does not want that figure.
 */
#include "data/providers/restaurant/printing/templates/payments_sum.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_order_payment.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"

namespace {

// Null when there is no provider or the id is not in the catalogue; paymentsSum then drops that
// method's amount.
std::shared_ptr<PaymentMethod> catalogueMethod(qint64 id)
{
    const auto *catalogue = MainApiController::findService<RestaurantProvider>();
    if (!catalogue) {
        return nullptr;
    }
    for (const auto &method : catalogue->paymentMethods()) {
        if (method && method->id == id) {
            return method;
        }
    }
    return nullptr;
}

} // namespace

// Both payment lists must be empty: a cancelled order with any recorded payment still counts in
// the sums.
bool isCancelledBeforePayment(const RestaurantOrderController &order)
{
    return order.isCanceled() && !order.isPaid() && order.payments.isEmpty()
        && order.outsideSourcePayments.isEmpty();
}

AmountsByKey<PaymentMethod> paymentsSum(
    const QList<std::shared_ptr<RestaurantPaymentOperationController>> &payments, const AmountCallback &cash)
{
    QList<std::pair<qint64, double>> byId;
    double cashFigure = 0;
    for (const auto &payment : payments) {
        if (!payment) {
            continue;
        }
        const RestaurantOrderPayment &row = payment->restaurantOrderPayment();
        // The method amount and the cash are independent: a payment without a method id can still
        // add cash. A missing price counts as 0.
        if (row.payment_id) {
            auto found = std::find_if(byId.begin(), byId.end(),
                [&row](const auto &entry) { return entry.first == *row.payment_id; });
            if (found == byId.end()) {
                byId.append({*row.payment_id, row.price.value_or(0)});
            } else {
                found->second += row.price.value_or(0);
            }
        }
        // Cash handed over less the change: 100 given and 15 returned adds 85. Missing change
        // counts as 0.
        if (row.cash_inputted_amount) {
            cashFigure += *row.cash_inputted_amount - row.cash_remaining_amount.value_or(0);
        }
    }
    AmountsByKey<PaymentMethod> out;
    for (const auto &[id, amount] : byId) {
        if (auto method = catalogueMethod(id)) {
            out.add(method, amount);
        }
    }
    if (cash) {
        cash(cashFigure);
    }
    return out;
}

AmountsByKey<PaymentMethod> paymentMethodsSumFromOrders(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const AmountCallback &cash,
    const AmountCallback &online, const AmountCallback &sumOfLocalOrdersWithoutInsurance)
{
    AmountsByKey<PaymentMethod> out;
    double cashFigure = 0;
    double onlineAmount = 0;
    double localTotal = 0;
    for (const auto &order : orders) {
        if (!order || isCancelledBeforePayment(*order)) {
            continue;
        }
        const RestaurantOrderReceiptDetails receipt = order->calculateReceipt();
        // Adds the amount to pay and skips the rest, so neither the total nor the payments of this
        // order reach the local figures. An online order not paid online goes on as a local one.
        if (order->isOnlineOrderAndPaidOnline()) {
            onlineAmount += receipt.amountToPay;
            continue;
        }
        localTotal += receipt.total;
        if (!order->payments.isEmpty()) {
            // The callback runs once per order, so it has to add: orders with 85 and 40 in cash
            // give 125.
            out.addAll(paymentsSum(order->payments, [&cashFigure](double value) { cashFigure += value; }));
        }
    }
    if (cash) {
        cash(cashFigure);
    }
    if (online) {
        online(onlineAmount);
    }
    if (sumOfLocalOrdersWithoutInsurance) {
        sumOfLocalOrdersWithoutInsurance(localTotal);
    }
    return out;
}

double ordersCashInRegister(const QList<std::shared_ptr<RestaurantOrderController>> &orders)
{
    QList<std::shared_ptr<RestaurantOrderController>> local;
    for (const auto &order : orders) {
        if (order && !order->isOnlineOrder()) {
            local.append(order);
        }
    }
    double ordersCash = 0;
    // Plain assignment is enough here, as the callback runs once, after the last order. The empty
    // argument leaves the online figure out.
    paymentMethodsSumFromOrders(local, [&ordersCash](double value) { ordersCash = value; }, {});
    double returnsCash = 0;
    for (const auto &order : local) {
        for (const auto &returnOrder : order->returns) {
            if (returnOrder) {
                // Called once for each return, so these values are added up. With 125 taken in and
                // 30 paid back, the result is 95.
                paymentsSum(returnOrder->payments, [&returnsCash](double value) { returnsCash += value; });
            }
        }
    }
    return ordersCash - returnsCash;
}
