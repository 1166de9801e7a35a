/*
 * Runs the payments the dialog offers besides handing methods to callbacks: card charges on a
 * terminal, and postponing a takeaway order. The two card functions choose a device and go through
 * payAndMark to _paymentWithNearPay, which sends one request and answers through callbacks. While
 * that request runs, its reference sits in a process-wide set that isNearPayPaymentOutstanding
 * reads. The two postpone functions start a provider operation and share one helper for the wait
 * page and its outcome.
 */
#include "views/screens/home/payment_dialog/payment_dialog_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/near_pay_payment_result.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/texts/near_pay_texts.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/widgets/toast/toast.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/later_payment_texts.h"
#include "views/screens/home/receipt/add_order_phone_number_dialog.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include <QSet>

namespace {

QCoro::Task<> postponeBehindWaitPage(QCoro::Task<std::optional<QString>> operation)
{
    // A missing answer counts as false, so the page underneath is popped and the toast shown only
    // after a definite success.
    const std::optional<bool> shown = co_await AppNavigationHandler::pushWaitScreen(std::move(operation));
    if (shown.value_or(false)) {
        AppNavigationHandler::popPage();
        AppFeedbackHandler::showSuccessToast(tx(Texts::LaterPayment::postponedSuccessfully));
    }
}

// Where a card payment runs.
enum class NearPayDevice { thisDevice, clientDevice, paymentTerminal };

// The set outlives any single dialog, so a dialog opened again with the same reference still finds
// the earlier request. It has no lock, so every access must stay on one thread.
QSet<QString> &outstandingReferences()
{
    static QSet<QString> references;
    return references;
}

// Marks a reference outstanding for as long as its request runs.
class OutstandingRequest
{
public:
    // The set does not count: with two guards for one reference, the first to end would clear it
    // for both. Keep to one running request per reference.
    explicit OutstandingRequest(QString reference)
        : m_reference(std::move(reference))
    {
        outstandingReferences().insert(m_reference);
    }
    ~OutstandingRequest() { outstandingReferences().remove(m_reference); }
    // A copy would remove the reference on its own destruction while the original request was
    // still running.
    OutstandingRequest(const OutstandingRequest &) = delete;
    OutstandingRequest &operator=(const OutstandingRequest &) = delete;

private:
    QString m_reference;
};

void printReceiptImage(const QByteArray &png)
{
    auto &printing = AppNavigationHandler::getBuildContext().read<RestaurantPrintingProvider>();
    // The print task is started but not awaited, so the payment's answer does not wait for the
    // printer.
    TaskScope::of(&printing).start(
        printing.printNearPayReceipt(png), QStringLiteral("printing a card receipt"));
}

// An unknown station and a station without a token both give nullopt, so callers handle the two
// cases alike.
std::optional<QString> tokenFor(const std::optional<QString> &appUniqueId)
{
    if (!appUniqueId) {
        return std::nullopt;
    }
    const auto &tokens
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().nearPayTerminalTokens();
    const auto found = tokens.find(*appUniqueId);
    if (found == tokens.end()) {
        return std::nullopt;
    }
    return found.value();
}

QCoro::Task<> _paymentWithNearPay(QString referenceNumber, NearPayDevice device,
    std::function<void()> onFailure, std::function<void(QString)> onSuccess,
    std::optional<TavrixDevice> terminal, std::optional<QString> token, double amount)
{
    const BuildContext context = AppNavigationHandler::getBuildContext();
    const auto &shift = context.read<ShiftProvider>().activeShift();
    // With no active shift, or a shift that lacks the id, an empty string goes out and the payment
    // still proceeds.
    const QString shiftServerId = shift ? shift->server_id.value_or(QString()) : QString();
    const QString shiftUuid = shift ? shift->uuid.value_or(QString()) : QString();
    const auto &settings = context.read<RestaurantProvider>().restaurantSettings();
    // Until settings are present both receipts count as wanted. The flags travel with the request
    // and also decide the printing further down.
    const bool printSuccess = !settings || settings->near_pay_print_success_receipt;
    const bool printFailed = !settings || settings->near_pay_print_failed_receipt;

    // Payment terminals are exempt because their caller passes no token. For the other two devices
    // this check is what makes the later *token valid. Returning here runs neither callback, so
    // payAndMark keeps its initial false, and the reference is never marked outstanding.
    if (device != NearPayDevice::paymentTerminal && (!token || token->isEmpty())) {
        toast::showMessageToast(QString::fromUtf8(Texts::NearPay::paymentTokenNotFound));
        co_return;
    }
    // Must be created before the request is sent. It lives in the coroutine frame, so the
    // reference is released on every way out, including an exception, and not before the callbacks
    // have run.
    const OutstandingRequest outstanding(referenceNumber);
    NearPayPaymentResult result;
    if (device == NearPayDevice::clientDevice) {
        auto &display = context.read<CashierSideForClientScreenProvider>();
        QCoro::Task<NearPayPaymentResult> request = display.sendNearPayPaymentRequestToClient(
            referenceNumber, printFailed, printSuccess, shiftServerId, shiftUuid, amount, *token);
        result = co_await std::move(request);
    } else if (device == NearPayDevice::thisDevice) {
        auto &nearPay = context.read<NearPayProvider>();
        QCoro::Task<NearPayPaymentResult> request = nearPay.payWithNearPay(
            referenceNumber, printFailed, printSuccess, shiftServerId, *token, amount);
        result = co_await std::move(request);
    } else {
        // If no station can be built from the terminal, nothing is sent and the
        // default-constructed result goes through the branches below.
        const std::optional<LinkedStation> station
            = terminal ? LinkedStation::fromJson(terminal->toJson()) : std::nullopt;
        if (station) {
            auto &terminals = context.read<PaymentTerminalProvider>();
            QCoro::Task<NearPayPaymentResult> request = terminals.sendNearPayPaymentRequestToPaymentTerminal(
                referenceNumber, printFailed, printSuccess, shiftServerId, shiftUuid, amount, *station);
            result = co_await std::move(request);
        }
    }
    if (result.isPaymentSuccessful) {
        if (result.transactionUuid && onSuccess) {
            onSuccess(*result.transactionUuid);
        } else if (onFailure) {
            // An approval without a transaction cannot be recorded.
            onFailure();
        }
        // Printing follows the approval, not the callback: an approval without a transaction uuid
        // reports failure, yet its success receipt is still printed.
        if (printSuccess && result.successReceiptImage) {
            printReceiptImage(*result.successReceiptImage);
        }
    } else {
        if (onFailure) {
            onFailure();
        }
        if (printFailed && result.failedReceiptImage) {
            printReceiptImage(*result.failedReceiptImage);
        }
    }
}

// Runs the payment and writes the reference and the transaction on the
// method when it succeeds.
QCoro::Task<bool> payAndMark(QString referenceNumber, std::shared_ptr<PaymentMethod> method,
    NearPayDevice device, std::optional<TavrixDevice> terminal, std::optional<QString> token, double amount)
{
    // Shared with both callbacks, which hold it by value. It starts as false so that a payment
    // that ends without calling either of them counts as not approved.
    auto answer = std::make_shared<bool>(false);
    std::function<void()> onFailure = [answer] { *answer = false; };
    std::function<void(QString)> onSuccess = [answer, method, referenceNumber](QString transactionUuid) {
        *answer = true;
        // The method may be null; the approval is then still reported, with nothing recorded. A
        // failed payment leaves the method's fields untouched.
        if (method) {
            method->nearPayCustomerReferenceNumber = referenceNumber;
            method->nearPayTransactionUuid = transactionUuid;
        }
    };
    QCoro::Task<> payment = _paymentWithNearPay(referenceNumber, device, std::move(onFailure),
        std::move(onSuccess), std::move(terminal), std::move(token), amount);
    co_await std::move(payment);
    const bool approved = *answer;
    co_return approved;
}

} // namespace

bool isNearPayPaymentOutstanding(const QString &referenceNumber)
{
    // Looks only at the reference, so it also answers for a request that another dialog started.
    return outstandingReferences().contains(referenceNumber);
}

QCoro::Task<bool> onPayWithNearPay(
    QString referenceNumber, std::shared_ptr<PaymentMethod> method, bool onClient, double amount)
{
    const BuildContext context = AppNavigationHandler::getBuildContext();
    // Stays empty when the chosen station is unknown. For example, with onClient true and no
    // paired display, tokenFor returns nullopt, the missing-token toast appears and the result is
    // false.
    std::optional<QString> appUniqueId;
    if (onClient) {
        const auto &display = context.read<CashierSideForClientScreenProvider>().tavrixDevice();
        if (display) {
            appUniqueId = display->appUniqueId;
        }
    } else if (const auto own = context.read<LocalSynchronizationProvider>().tavrixDevice()) {
        appUniqueId = own->appUniqueId;
    }
    const std::optional<QString> token = tokenFor(appUniqueId);
    const NearPayDevice device = onClient ? NearPayDevice::clientDevice : NearPayDevice::thisDevice;
    QCoro::Task<bool> payment
        = payAndMark(std::move(referenceNumber), std::move(method), device, std::nullopt, token, amount);
    co_return co_await std::move(payment);
}

QCoro::Task<bool> onPayWithNearPayOnPaymentTerminal(
    QString referenceNumber, std::shared_ptr<PaymentMethod> method, TavrixDevice terminal, double amount)
{
    // The nullopt is the token: this device skips the token check, and the station is built from
    // the terminal instead.
    QCoro::Task<bool> payment = payAndMark(std::move(referenceNumber), std::move(method),
        NearPayDevice::paymentTerminal, std::move(terminal), std::nullopt, amount);
    co_return co_await std::move(payment);
}

QCoro::Task<> onPostponePayment(std::shared_ptr<RestaurantOrderController> orderController)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // QCoro tasks start eagerly, so the operation may already be under way when the wait page is
    // pushed. The by-value orderController keeps the order alive until this coroutine ends.
    QCoro::Task<std::optional<QString>> operation
        = operations.postponePaymentForTakeoutOrder(orderController);
    co_await postponeBehindWaitPage(std::move(operation));
}

QCoro::Task<> onPostponePaymentWithDelivery(
    DeliveryWorker worker, std::shared_ptr<RestaurantOrderController> orderController)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // The worker is moved into the operation and must not be used afterwards; the order is passed
    // as a further shared reference.
    QCoro::Task<std::optional<QString>> operation
        = operations.postponePaymentForTakeoutOrderForDelivery(std::move(worker), orderController);
    co_await postponeBehindWaitPage(std::move(operation));
}

QCoro::Task<> onOpenCustomerPhoneDialog(std::shared_ptr<RestaurantOrderController> orderController)
{
    // Gets no parent and is not deleted here. The order stays referenced by this coroutine until
    // the push has finished.
    auto *dialog = new AddOrderPhoneNumberDialog(orderController);
    co_await AppNavigationHandler::pushDialog(dialog, true);
}
