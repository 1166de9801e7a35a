#pragma once

#include "data/models/payment_method.h"
#include "data/providers/restaurant/printing/templates/amounts_by_key.h"

#include <QList>

#include <functional>
#include <memory>

class RestaurantOrderController;
class RestaurantPaymentOperationController;

using AmountCallback = std::function<void(double)>;

// The amounts of a payment list per catalogue method (payments whose method
// is not in the catalogue are left out), in the order the methods first
// appear. `cash` is called once, before returning, with the cash that stayed
// in the drawer: what was handed over less the change, for every payment
// that recorded cash, whether or not its method is still in the catalogue.
AmountsByKey<PaymentMethod> paymentsSum(
    const QList<std::shared_ptr<RestaurantPaymentOperationController>> &payments, const AmountCallback &cash);

// The method amounts of the orders' payments, leaving out the orders paid
// online. After the last order it calls `cash` with the drawer cash of those
// payments, `online` with the amounts to pay of the orders paid online and,
// when given, `sumOfLocalOrdersWithoutInsurance` with the receipt totals of
// the other orders. An order cancelled before anything was paid on it sold
// nothing and counts nowhere.
AmountsByKey<PaymentMethod> paymentMethodsSumFromOrders(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const AmountCallback &cash,
    const AmountCallback &online, const AmountCallback &sumOfLocalOrdersWithoutInsurance = {});

// The drawer cash the orders that came in at the station (no online order id)
// put in, less the cash paid back on their returns.
double ordersCashInRegister(const QList<std::shared_ptr<RestaurantOrderController>> &orders);

// Cancelled, not paid, and without any payment recorded: nothing of it was sold.
bool isCancelledBeforePayment(const RestaurantOrderController &order);
