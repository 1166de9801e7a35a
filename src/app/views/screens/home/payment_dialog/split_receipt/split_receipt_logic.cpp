/*
 * Holds the money rules of the split apart from its page, so they work on plain values and people.
 * The page divides with equalDivision(), checks totals with sameMoney(), and turns the people into
 * payments with paymentsOf() when it pays. openSplitPaymentDialog() creates the page and starts
 * the push without waiting for it.
 */
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/payment_method.h"
#include "logic/detached_task.h"
#include "logic/money_format.h"
#include "views/screens/home/payment_dialog/split_receipt/payment_method_in_multi_payment.h"
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"

#include <cmath>

namespace SplitReceipt {

QList<double> equalDivision(double amount, int people)
{
    QList<double> out;
    // No people gives an empty list and avoids dividing by zero.
    if (people <= 0) {
        return out;
    }
    // The correction can also go down: 10 for 6 gives shares of 1.67, which make 10.02, so person
    // 1 gets 10 - 10.02 + 1.67 = 1.65.
    const double share = moneyRoundedToTowDecimals(amount / people);
    const double first
        = people * share == amount ? share : moneyRoundedToTowDecimals(amount - people * share + share);
    out.append(first);
    for (int person = 1; person < people; ++person) {
        out.append(share);
    }
    return out;
}

QList<PaymentMethod> paymentsOf(const QList<const PaymentMethodInMultiPayment *> &people)
{
    QList<PaymentMethod> out;
    for (const PaymentMethodInMultiPayment *person : people) {
        // A fresh object takes the amounts, because several people may share one method object.
        PaymentMethod payment;
        if (person->paymentMethod) {
            payment.id = person->paymentMethod->id;
            payment.ar_name = person->paymentMethod->ar_name;
            payment.en_name = person->paymentMethod->en_name;
            payment.type = person->paymentMethod->type;
        }
        payment.inputtedAmount = person->amountOfThisItem().value_or(0);
        payment.remainingAmount = 0;
        out.append(payment);
    }
    return out;
}

bool sameMoney(double a, double b)
{
    // Whole hundredths are compared, so 33.333 and 33.33 both become 3333 and match.
    return std::llround(a * 100) == std::llround(b * 100);
}

} // namespace SplitReceipt

namespace {
QCoro::Task<> pushSplit(SplitReceiptScreen *page)
{
    co_await AppNavigationHandler::pushPage(page);
}
} // namespace

void openSplitPaymentDialog(SplitReceipt::OnMultipleMethods onMultipleMethods,
    std::shared_ptr<RestaurantOrderController> orderController, double amount)
{
    auto *page = new SplitReceiptScreen(std::move(orderController), amount, std::move(onMultipleMethods));
    startDetached(pushSplit(page), QStringLiteral("split receipt page"));
}
