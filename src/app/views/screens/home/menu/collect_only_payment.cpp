/*
 * Opens the payment dialog with three callbacks that append to one shared list, and returns a copy
 * of that list once the dialog is closed.
 */
#include "views/screens/home/menu/collect_only_payment.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <memory>

namespace {
// The callbacks must return a task although they have nothing to wait for; this one completes with
// true.
QCoro::Task<bool> accepted()
{
    co_return true;
}
} // namespace

QCoro::Task<QList<PaymentMethod>> collectOnlyPayment(
    TextPair title, double amount, QString operationUuid, bool isMoneyOut)
{
    // The list outlives the dialog's callbacks, whichever ends first.
    auto collected = std::make_shared<QList<PaymentMethod>>();
    // All three callbacks append rather than assign, so if more than one runs, the methods add up
    // in the order of the calls.
    PaymentDialog::OnMultipleMethods onMultipleMethods = [collected](QList<PaymentMethod> multipleMethods) {
        collected->append(multipleMethods);
        return accepted();
    };
    PaymentDialog::OnSinglePayMethod onSinglePayMethod = [collected](PaymentMethod singlePayMethodPayment) {
        collected->append(singlePayMethodPayment);
        return accepted();
    };
    PaymentDialog::OnSinglePayMethod onNearPayPaid = [collected](PaymentMethod method) {
        collected->append(method);
        return accepted();
    };
    PaymentDialog *dialog = PaymentDialog::forCustomUsage(title, amount, operationUuid,
        std::move(onMultipleMethods), std::move(onSinglePayMethod), std::move(onNearPayPaid), isMoneyOut);
    co_await AppNavigationHandler::pushDialog(dialog, false);
    // Copied, not moved out, because the callbacks may still share the list.
    QList<PaymentMethod> result = *collected;
    co_return result;
}
