/*
 * Carries out the deposit actions behind the dialogs: it collects money through the payment
 * dialog, lets InsuranceProvider store the result behind the wait page, and then starts the
 * upload. The order matters for a deposit without an order and for a refund: open shift first,
 * then payment, then record, then upload. A deposit on an order skips the payment and the upload.
 * The provider calls answer with an error text or nothing, which the wait page turns into an
 * optional success flag.
 */
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/arabic_to_english_number_formatter.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/insurance_texts.h"
#include "logic/detached_task.h"
#include "logic/version_one_uuid.h"
#include "views/screens/home/insurance_dialog/add_dialog/add_insurance_dialog.h"
#include "views/screens/home/insurance_dialog/return_insurance/return_insurance_dialog.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

#include <algorithm>
#include <cmath>

namespace {

using Methods = std::shared_ptr<QList<PaymentMethod>>;

// A free function rather than a coroutine lambda, so that the list pointer lives in the
// coroutine's own frame. The captures of a lambda would be gone if the lambda were destroyed while
// the coroutine was suspended.
QCoro::Task<bool> keepAll(Methods into, QList<PaymentMethod> methods)
{
    into->append(methods);
    co_return true;
}

QCoro::Task<bool> keepOne(Methods into, PaymentMethod method)
{
    into->append(method);
    co_return true;
}

// Opens the payment dialog in its collect-only use and gives back what was
// chosen in it; empty when it closed without a payment.
QCoro::Task<QList<PaymentMethod>> collectPayment(
    TextPair title, double amount, QString operationUuid, bool isMoneyOut)
{
    // The list is shared with the three callbacks, whichever of them the payment dialog uses. It
    // is read only after the dialog has closed, and is still empty if none was called.
    Methods methods = std::make_shared<QList<PaymentMethod>>();
    PaymentDialog::OnMultipleMethods onMultiple
        = [methods](QList<PaymentMethod> chosen) { return keepAll(methods, std::move(chosen)); };
    PaymentDialog::OnSinglePayMethod onSingle
        = [methods](PaymentMethod chosen) { return keepOne(methods, std::move(chosen)); };
    PaymentDialog::OnSinglePayMethod onNearPay
        = [methods](PaymentMethod chosen) { return keepOne(methods, std::move(chosen)); };
    PaymentDialog *dialog = PaymentDialog::forCustomUsage(title, amount, std::move(operationUuid),
        std::move(onMultiple), std::move(onSingle), std::move(onNearPay), isMoneyOut);
    auto shown = AppNavigationHandler::pushDialog(dialog, false);
    co_await std::move(shown);
    QList<PaymentMethod> collected = *methods;
    co_return collected;
}

bool hasOpenShift()
{
    return OrderContext::current().openShift().has_value();
}

QCoro::Task<std::optional<QString>> saveInsurance(std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    NewInsuranceData data, std::shared_ptr<RestaurantOrderController> order, QList<PaymentMethod> methods)
{
    auto &provider = AppNavigationHandler::getBuildContext().read<InsuranceProvider>();
    // Determined before order is moved away, since a moved-from shared_ptr is empty and would make
    // any deposit look standalone.
    const bool standalone = !order;
    auto saving = provider.addInsurance(std::move(oldInsurance), std::move(data), std::move(order),
        std::move(methods), standalone, standalone);
    std::optional<QString> error = co_await std::move(saving);
    co_return error;
}

QCoro::Task<std::optional<QString>> deleteBehindWait(
    std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    std::shared_ptr<RestaurantOrderController> order)
{
    auto &provider = AppNavigationHandler::getBuildContext().read<InsuranceProvider>();
    auto deleting = provider.deleteInsurance(std::move(oldInsurance), std::move(order));
    std::optional<QString> error = co_await std::move(deleting);
    co_return error;
}

QCoro::Task<std::optional<QString>> refundBehindWait(
    Insurance insurance, std::optional<QString> notes, QList<PaymentMethod> methods, double amount)
{
    auto context = AppNavigationHandler::getBuildContext();
    auto recording = context.read<InsuranceProvider>().addReturnInsurance(
        std::move(insurance), std::move(notes), std::move(methods), amount);
    std::optional<QString> error = co_await std::move(recording);
    // An error ends the work here, so the upload is started only for a refund that was recorded.
    // Its outcome is not part of the result.
    if (error) {
        co_return error;
    }
    context.read<RestaurantSyncProvider>().sendAllInsuranceRefunds();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> searchBehindWait(
    std::optional<QString> number, std::optional<QString> name, std::optional<QString> phone)
{
    auto &provider = AppNavigationHandler::getBuildContext().read<InsuranceProvider>();
    auto searching = provider.searchInsurances(std::move(number), std::move(name), std::move(phone));
    std::optional<QString> error = co_await std::move(searching);
    co_return error;
}

QCoro::Task<> waitBehind(QCoro::Task<std::optional<QString>> work)
{
    co_await AppNavigationHandler::pushWaitScreen(std::move(work));
}

QCoro::Task<> showDialog(QWidget *dialog, bool barrierDismissible)
{
    co_await AppNavigationHandler::pushDialog(dialog, barrierDismissible);
}

// Turns an empty search field into no criterion, so the provider does not receive an empty text to
// search for.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Money is compared and summed in whole hundredths to avoid rounding drift. Rounding is needed
// because 0.29 * 100 is slightly below 29 as a double, and a plain cast would give 28.
qint64 cents(double riyals)
{
    return qint64(std::llround(riyals * 100.0));
}

} // namespace

// The order's first unpaid deposit is opened for editing. If it has none, or no order is given,
// the dialog starts a new one; deposits already paid are passed over.
void openAddInsuranceDialog(std::shared_ptr<RestaurantOrderController> order)
{
    std::shared_ptr<RestaurantInsuranceController> oldInsurance;
    if (order) {
        for (const auto &insurance : std::as_const(order->insurances)) {
            if (insurance && !insurance->isPaid()) {
                oldInsurance = insurance;
                break;
            }
        }
    }
    startDetached(showDialog(new AddInsuranceDialog(std::move(order), std::move(oldInsurance)), false),
        QStringLiteral("deposit dialog"));
}

void openReturnInsuranceDialog()
{
    startDetached(showDialog(new ReturnInsuranceDialog, false), QStringLiteral("deposit refund dialog"));
}

// Maps Arabic digits to English ones before the formatter sees them, then puts a 0 in front of
// what it returns. Gives nothing when the formatter rejects the text.
std::optional<QString> normalisedMobileNumber(const QString &text)
{
    const std::optional<QString> digits
        = AppValidators::phoneGuaranteeFormatter(ArabicToEnglishNumberFormatter::mapText(text));
    if (!digits) {
        return std::nullopt;
    }
    return QStringLiteral("0") + *digits;
}

// Returns true only when the deposit was stored. Closing the payment dialog without paying gives
// false with no message, as nothing went wrong.
QCoro::Task<bool> addInsurance(std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    NewInsuranceData data, std::shared_ptr<RestaurantOrderController> order)
{
    if (!data.amount || *data.amount <= 0) {
        toast::showMessageToast(QString::fromUtf8(Texts::Insurance::insuranceAmountInvalid));
        co_return false;
    }
    QList<PaymentMethod> methods;
    if (!order) {
        // Money is taken only when the deposit can then be recorded.
        if (!hasOpenShift()) {
            toast::showMessageToast(QString::fromUtf8(Texts::Insurance::noActiveShift));
            co_return false;
        }
        // The payment runs under the deposit's own uuid, which ties the two together.
        auto paying = collectPayment(Texts::Insurance::insurancePayment, *data.amount, data.uuid, false);
        methods = co_await std::move(paying);
        if (methods.isEmpty()) {
            co_return false;
        }
    }
    // Has to be taken before order is moved into saveInsurance; it decides about the upload
    // afterwards.
    const bool standalone = !order;
    auto saving
        = saveInsurance(std::move(oldInsurance), std::move(data), std::move(order), std::move(methods));
    const std::optional<bool> saved = co_await AppNavigationHandler::pushWaitScreen(std::move(saving));
    // A wait page that ends without a value counts as a failure, like a reported error.
    if (saved.value_or(false)) {
        if (standalone) {
            AppNavigationHandler::getBuildContext().read<RestaurantSyncProvider>().sendAllInsuranceRecords();
        }
        co_return true;
    }
    toast::showMessageToast(QString::fromUtf8(Texts::Insurance::failedToAddInsurance));
    co_return false;
}

// Shows no message of its own; the caller learns from the result whether its dialog may close.
QCoro::Task<bool> deleteInsurance(std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    std::shared_ptr<RestaurantOrderController> order)
{
    auto deleting = deleteBehindWait(std::move(oldInsurance), std::move(order));
    const std::optional<bool> deleted = co_await AppNavigationHandler::pushWaitScreen(std::move(deleting));
    co_return deleted.value_or(false);
}

QCoro::Task<> loadLocalRefunds()
{
    co_await AppNavigationHandler::getBuildContext().read<InsuranceProvider>().loadAllLocalRefunds();
}

void searchInsurances(
    std::optional<QString> number, std::optional<QString> name, std::optional<QString> phone)
{
    startDetached(waitBehind(searchBehindWait(nonEmpty(number), nonEmpty(name), nonEmpty(phone))),
        QStringLiteral("deposit search"));
}

// Pays out through the same payment dialog, marked as money out and under a fresh uuid. Without a
// chosen method nothing is recorded.
QCoro::Task<bool> addReturnInsurance(Insurance insurance, std::optional<QString> notes, double amount)
{
    // Money is paid out only when the refund can then be recorded.
    if (!hasOpenShift()) {
        toast::showMessageToast(QString::fromUtf8(Texts::Insurance::noActiveShift));
        co_return false;
    }
    auto paying = collectPayment(Texts::Insurance::refundInsurance, amount, VersionOneUuid::create(), true);
    QList<PaymentMethod> methods = co_await std::move(paying);
    if (methods.isEmpty()) {
        co_return false;
    }
    auto recording = refundBehindWait(std::move(insurance), std::move(notes), std::move(methods), amount);
    const std::optional<bool> recorded = co_await AppNavigationHandler::pushWaitScreen(std::move(recording));
    if (recorded.value_or(false)) {
        AppFeedbackHandler::showSuccessToast(tx(Texts::Insurance::refundSucceeded));
        co_return true;
    }
    toast::showMessageToast(tx(Texts::Insurance::refundFailed));
    co_return false;
}

// Works out what is left to refund from the server's total and the refunds stored here, which may
// overlap. Take a price of 100, with 30 sent and 20 unsent here. If the server still reports 0,
// the larger of 0 + 20 and 50 is 50, leaving 50. If it reports 40, the larger of 40 + 20 and 50 is
// 60, leaving 40.
double refundableAmount(const Insurance &insurance, const QList<OrderInsuranceRefund> &localRefunds)
{
    qint64 allLocal = 0;
    qint64 unsentLocal = 0;
    for (const OrderInsuranceRefund &refund : localRefunds) {
        // Matches by server id when the deposit has one, otherwise by its invoice number against
        // the refund's insurance_uuid. With neither, no local refund counts.
        const bool same = insurance.id
            ? refund.server_insurance_id == insurance.id
            : (insurance.invoice_number && refund.insurance_uuid == insurance.invoice_number);
        if (!same) {
            continue;
        }
        const qint64 amount = cents(refund.amount.value_or(0));
        allLocal += amount;
        // A refund without the sent flag is treated as unsent.
        if (!refund.is_sent_to_server.value_or(false)) {
            unsentLocal += amount;
        }
    }
    // Adding all local refunds to the server's figure would count the sent ones twice; using the
    // server's figure alone could miss sent ones it does not show yet. The larger sum covers both
    // cases.
    const qint64 refunded = std::max(cents(insurance.returned_price.value_or(0)) + unsentLocal, allLocal);
    // Never below zero, even when the refunds exceed the price.
    return double(std::max<qint64>(0, cents(insurance.full_price.value_or(0)) - refunded)) / 100.0;
}
