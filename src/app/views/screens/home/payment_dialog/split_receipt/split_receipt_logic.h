#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>

class PaymentMethod;
class PaymentMethodInMultiPayment;
class RestaurantOrderController;

namespace SplitReceipt {
// Answers true when the payments were recorded.
using OnMultipleMethods = std::function<QCoro::Task<bool>(QList<PaymentMethod> multipleMethods)>;

// The amounts of an equal division among `people`: each gets the amount
// divided and rounded to halalas, and person 1 absorbs what the rounding
// left over (so 100 for 3 is 33.34, 33.33, 33.33).
QList<double> equalDivision(double amount, int people);

// One new payment per person, in person order: the person's method with the
// amount as typed (0 when empty) handed over and no change.
QList<PaymentMethod> paymentsOf(const QList<const PaymentMethodInMultiPayment *> &people);

// Two amounts of money are the same to the halala; the split and the
// payment compare paid against due this way, so an amount given with more
// than two decimals can still be matched.
bool sameMoney(double a, double b);
} // namespace SplitReceipt

// Pushes the split page over the payment dialog; it pops itself and the
// dialog once the payments were recorded.
void openSplitPaymentDialog(SplitReceipt::OnMultipleMethods onMultipleMethods,
    std::shared_ptr<RestaurantOrderController> orderController, double amount);
