/*
 * Takes card payments through a NearPay client and looks for an earlier charge before making a new
 * one. payWithNearPay waits for its turn, then _pay checks the stored rows, sets up a new client,
 * asks the terminal for a recent approval and only then purchases and stores the outcome.
 * _initialize puts the client into m_sdk, which the queries, receipt images, reconciliation and
 * logout share; without one they do nothing or return none. The provider may be destroyed while a
 * coroutine waits, so the longer flows test a QPointer before they touch members again.
 */
#include "data/providers/near_pay/near_pay_provider.h"

#include "common_functionality_framework/api_config.h"
#include "data/providers/near_pay/near_pay_terminal_client.h"
#include "data/providers/near_pay/time_limited_await.h"
#include "data/providers/near_pay/unavailable_near_pay_terminal.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_report_functions.h"
#include "logic/copy_of.h"
#include "logic/detached_task.h"
#include "logic/log_categories.h"
#include "logic/named_periods.h"
#include "logic/runtime_settings.h"
#include "logic/task_scope.h"

#include <QDebug>
#include <QPointer>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Page size of a transaction query. getTransactions asks once and does not fetch further pages.
constexpr int kTransactionPageSize = 30;
constexpr int kReceiptWidth = 580;
constexpr int kReconciliationReceiptWidth = 575;
constexpr int kReceiptFontSize = 1;

// Any mood other than sandBox maps to production, so a newly added mood would run against the
// production environment.
NearPayEnvironment selectedEnvironment()
{
    return apiConfig().selectedDomainMood() == DomainMood::sandBox ? NearPayEnvironment::sandbox
                                                                   : NearPayEnvironment::production;
}

} // namespace

NearPayProvider::NearPayProvider(QObject *parent)
    : NearPayProvider(std::make_shared<UnavailableNearPayTerminal>(), parent)
{ }

// A null terminal is replaced by the unavailable one, here and in setTerminal, so m_terminal is
// never null and can be used without a check.
NearPayProvider::NearPayProvider(std::shared_ptr<NearPayTerminal> terminal, QObject *parent)
    : MainApiController(parent)
    , m_terminal(terminal ? std::move(terminal) : std::make_shared<UnavailableNearPayTerminal>())
{
    // The printing service is looked up at the moment of printing, not at construction. Without
    // one, the receipt is dropped silently.
    printReceipt = [](QByteArray png) -> QCoro::Task<void> {
        if (auto *printing = findService<RestaurantPrintingProvider>()) {
            co_await printing->printNearPayReceipt(std::move(png));
        }
    };
    // Printing is the default: only loaded restaurant settings with the option turned off prevent
    // it. A missing provider or settings not yet loaded count as yes.
    printReconciliationReceipt = [] {
        const auto *restaurant = findService<RestaurantProvider>();
        return !restaurant || !restaurant->restaurantSettings()
            || restaurant->restaurantSettings()->near_pay_print_reconciliation_receipt;
    };
}

NearPayProvider::~NearPayProvider() = default;

// Running over this limit does not fail the attempt: _initialize goes on with the client that is
// still starting.
std::chrono::milliseconds NearPayProvider::initializeLimit()
{
    return NamedPeriods::get(initializeLimitName(), 25s);
}

// Running over this limit dismisses the client and fails the attempt.
std::chrono::milliseconds NearPayProvider::purchaseLimit()
{
    return NamedPeriods::get(purchaseLimitName(), 60s);
}

// Running over this limit makes getTransactions throw, unlike an error reported by the terminal,
// which gives none.
std::chrono::milliseconds NearPayProvider::transactionsQueryLimit()
{
    return NamedPeriods::get(transactionsQueryLimitName(), 10s);
}

std::optional<qint64> NearPayProvider::amountInHalalas(double amountInRiyals)
{
    // The product of a two-decimal amount and 100 can fall just short of the
    // whole number (19.99 * 100 is 1998.9999999999998); cutting would charge
    // a halala less.
    const double halalas = std::round(amountInRiyals * 100.0);
    // NaN passes both comparisons, so it needs the isfinite test. An amount of 0.004 rounds to 0
    // and is refused, while 0.01 gives 1. The upper bound stays below 2^53, where a double still
    // holds every whole number exactly, and well inside qint64.
    if (!std::isfinite(halalas) || halalas < 1.0 || halalas > 9.0e15) {
        return std::nullopt;
    }
    return qint64(halalas);
}

// Only the terminal changes. A client already in m_sdk stays in use until the next _initialize
// replaces it.
void NearPayProvider::setTerminal(std::shared_ptr<NearPayTerminal> terminal)
{
    m_terminal = terminal ? std::move(terminal) : std::make_shared<UnavailableNearPayTerminal>();
}

bool NearPayProvider::hasTerminal() const
{
    return m_terminal->isPresent();
}

QCoro::Task<NearPayPaymentResult> NearPayProvider::payWithNearPay(QString customerReferenceNumber,
    bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId, QString token, double amount)
{
    // Becomes null when the provider is destroyed during a wait; using a member after that would
    // touch freed memory.
    QPointer<NearPayProvider> self(this);
    // One attempt at a time: two overlapping requests for the same order
    // would both pass the duplicate checks before either had charged.
    const auto turn = co_await m_attempts.enter();
    if (!self) {
        co_return NearPayPaymentResult::failed();
    }
    try {
        // The task is awaited inside the try block so that an exception from any step of _pay,
        // such as a query timeout, ends up in the handlers below and becomes a failed result.
        co_return co_await _pay(std::move(customerReferenceNumber), loadFailReceipt, loadSuccessReceipt,
            std::move(shiftServerId), std::move(token), amount);
    } catch (const NearPayQueryTimeout &error) {
        qCWarning(lcOrders).noquote() << "NearPay payment attempt failed:" << error.what();
    } catch (const std::exception &error) {
        qCWarning(lcOrders).noquote() << "NearPay payment attempt failed:" << error.what();
    }
    co_return NearPayPaymentResult::failed();
}

// Runs with the turn held by payWithNearPay. The order of the steps matters: both searches for an
// earlier charge come before the purchase, and the new row is saved before the turn passes on.
QCoro::Task<NearPayPaymentResult> NearPayProvider::_pay(QString reference, bool loadFailReceipt,
    bool loadSuccessReceipt, QString shiftServerId, QString token, double amount)
{
    QPointer<NearPayProvider> self(this);
    // Refused before any lookup or terminal call, so an amount that cannot be charged leaves no
    // trace.
    if (!amountInHalalas(amount)) {
        co_return NearPayPaymentResult::failed();
    }

    // 1. Charged here before for this reference, amount and shift.
    const auto stored = co_await loadPastSuccessfulPaymentFromMemory(reference, amount, shiftServerId);
    if (!self) {
        co_return NearPayPaymentResult::failed();
    }
    // From here on no path reaches a purchase. If the client can show the transaction's receipt,
    // its approval flag and image are returned; otherwise the row alone is the answer, without an
    // image.
    if (stored) {
        if (auto earlier = co_await _paymentWasDoneBefore(*stored, loadSuccessReceipt)) {
            co_return std::move(*earlier);
        }
        if (!self) {
            co_return NearPayPaymentResult::failed();
        }
        if (!m_sdk) {
            // After a restart there is no client to ask: make one first, so a
            // stored payment is never charged again just because its client is gone.
            if (co_await _initialize(token); self) {
                if (auto earlier = co_await _paymentWasDoneBefore(*stored, loadSuccessReceipt)) {
                    co_return std::move(*earlier);
                }
            }
        }
        // The row is the record of a completed charge: report it rather than
        // charge a second time.
        co_return NearPayPaymentResult::success(reference, true, std::nullopt, stored->transaction_uuid);
    }

    // 2. A fresh client for this attempt.
    if (!co_await _initialize(token) || !self) {
        co_return NearPayPaymentResult::failed();
    }
    // 3. Close what an earlier attempt left open.
    if (m_usedBefore) {
        _dismiss();
    }

    // 4. Approved moments ago (a reply that never reached the cashier).
    std::optional<NearPayPaymentResult> result;
    // A timeout throws here and ends the attempt before the purchase. Treating it as an empty list
    // could charge a card that was approved moments ago.
    const auto recent = co_await getTransactions(reference, recentApprovedWindow);
    if (!self) {
        co_return NearPayPaymentResult::failed();
    }
    if (recent) {
        std::optional<NearPayTransaction> approved;
        // The loop does not stop at a match, so with several approved transactions the last in the
        // list is used.
        for (const NearPayTransaction &transaction : *recent) {
            if (transaction.isApproved) {
                approved = transaction;
            }
        }
        if (approved) {
            std::optional<QByteArray> image;
            if (loadSuccessReceipt && approved->transactionUuid) {
                image = co_await receiptToImage(std::nullopt, approved->transactionUuid);
            }
            result = NearPayPaymentResult::success(reference, true, image, approved->transactionUuid);
        }
    }

    // 5. Otherwise charge.
    if (!result) {
        result = co_await _purchase(reference, loadSuccessReceipt, amount);
    }
    if (!self) {
        co_return NearPayPaymentResult::failed();
    }
    // 6.
    m_usedBefore = true;

    // 7. Stored before the next attempt may look for it.
    if (result->isPaymentSuccessful) {
        // Amount, reference and shift are what step 1 searches by, so they are stored exactly as
        // received: the amount stays in riyals, not in halalas.
        NearPayPayment row;
        row.amount = amount;
        row.customer_reference_number = reference;
        row.transaction_uuid = result->transactionUuid;
        row.shift_server_id = shiftServerId;
        // The card has been charged by now, so a failed save is logged and the payment is still
        // reported as made.
        if (!co_await row.save()) {
            qCWarning(lcOrders).noquote() << "NearPay payment could not be stored for" << reference;
        }
        if (!self) {
            co_return std::move(*result);
        }
    } else if (loadFailReceipt) {
        // 8. The declined transaction's receipt.
        const auto all = co_await getTransactions(reference);
        if (!self) {
            co_return std::move(*result);
        }
        if (all) {
            std::optional<NearPayTransaction> declined;
            // As with approvals, the last match in the list wins. The default window of 432000 s
            // reaches back five days, so the reference's earlier declined attempts can be in the
            // list too.
            for (const NearPayTransaction &transaction : *all) {
                if (!transaction.isApproved) {
                    declined = transaction;
                }
            }
            if (declined && declined->transactionUuid) {
                result->failedReceiptImage = co_await receiptToImage(std::nullopt, declined->transactionUuid);
            }
        }
    }
    co_return std::move(*result);
}

// None means that the terminal could not tell (no client, no transaction uuid or no receipt), not
// that the payment failed. The row is taken by reference, so the caller has to keep it alive until
// the task ends, as _pay does by awaiting it.
QCoro::Task<std::optional<NearPayPaymentResult>> NearPayProvider::_paymentWasDoneBefore(
    const NearPayPayment &stored, bool loadSuccessReceipt)
{
    if (!m_sdk || !stored.transaction_uuid) {
        co_return std::nullopt;
    }
    const auto receipt = co_await getTransactionReceipt(*stored.transaction_uuid);
    if (!receipt) {
        co_return std::nullopt;
    }
    std::optional<QByteArray> image;
    if (loadSuccessReceipt && receipt->isApproved) {
        image = co_await receiptToImage(*receipt);
    }
    // The second argument carries the approval, so a receipt that is not approved is still an
    // answer, with false in it. The row's uuid fills in when the receipt has none.
    co_return NearPayPaymentResult::success(stored.customer_reference_number, receipt->isApproved, image,
        receipt->transactionUuid ? receipt->transactionUuid : stored.transaction_uuid);
}

// Makes a new client on every call and puts it into m_sdk only once it has started or is merely
// slow. After a failure the previous client stays in place.
QCoro::Task<bool> NearPayProvider::_initialize(QString token)
{
    QPointer<NearPayProvider> self(this);
    auto client = m_terminal->createClient(std::move(token), selectedEnvironment());
    if (!client) {
        co_return false;
    }
    const auto outcome = co_await awaitWithTimeLimit(
        client->initialize(), initializeLimit(), QStringLiteral("initialising the NearPay terminal"));
    if (!self) {
        co_return false;
    }
    if (!outcome) {
        // Slow to start is not a failure: close what the previous client had
        // open and go on with the new one.
        if (m_sdk) {
            m_sdk->dismiss();
        }
        m_sdk = client;
        co_return true;
    }
    // Two levels of optional: the outer one is empty on a timeout, handled above, and the inner
    // one holds an error text or is empty on success.
    if (const std::optional<QString> &error = *outcome) {
        // The report runs in this object's task scope, so the cashier does not wait for it before
        // learning of the failure.
        TaskScope::of(this).start(
            appReportErrorToServerAndFireBase(QStringLiteral("NearPay initialisation: %1").arg(*error)),
            QStringLiteral("reporting a NearPay initialisation error"));
        co_return false;
    }
    m_sdk = client;
    co_return true;
}

void NearPayProvider::_dismiss()
{
    if (m_sdk) {
        m_sdk->dismiss();
    }
}

QCoro::Task<NearPayPaymentResult> NearPayProvider::_purchase(
    QString reference, bool loadSuccessReceipt, double amount)
{
    QPointer<NearPayProvider> self(this);
    // A copy of the shared pointer keeps the client alive through the wait, even if m_sdk is
    // replaced or the provider is destroyed. The other methods that await the client do the same.
    const auto client = m_sdk;
    const auto halalas = amountInHalalas(amount);
    if (!client || !halalas) {
        co_return NearPayPaymentResult::failed();
    }
    const auto outcome = co_await awaitWithTimeLimit(
        client->purchase(*halalas, reference), purchaseLimit(), QStringLiteral("a NearPay purchase"));
    // The local client is used here because the provider may be gone by now.
    if (!outcome) {
        client->dismiss();
        co_return NearPayPaymentResult::failed();
    }
    // The terminal may answer without a result, or with one that has no receipts. The emptiness
    // test also guards first(), which must not be called on an empty list.
    if (!self || !*outcome || (*outcome)->receipts.isEmpty()) {
        co_return NearPayPaymentResult::failed();
    }
    const NearPayReceipt receipt = (*outcome)->receipts.first();
    std::optional<QByteArray> image;
    // Only an approved payment has a success receipt to print.
    if (loadSuccessReceipt && receipt.isApproved) {
        image = co_await receiptToImage(receipt);
    }
    // A declined card also comes through here, with false as the approval; the failed results
    // above are for attempts that gave no receipt.
    co_return NearPayPaymentResult::success(reference, receipt.isApproved, image, receipt.transactionUuid);
}

QCoro::Task<QList<NearPayPayment>> NearPayProvider::loadAllSuccessfulPaymentStoredInThisShift(
    QString shiftServerId)
{
    co_return co_await NearPayPayment::paymentsOfShift(shiftServerId);
}

QCoro::Task<std::optional<NearPayPayment>> NearPayProvider::loadPastSuccessfulPaymentFromMemory(
    QString customerReferenceNumber, double amount, QString shiftServerId)
{
    co_return co_await NearPayPayment::earlierPayment(customerReferenceNumber, amount, shiftServerId);
}

QCoro::Task<std::optional<QList<NearPayTransaction>>> NearPayProvider::getTransactions(
    QString reference, std::chrono::seconds durationOfSearch)
{
    const auto client = m_sdk;
    if (!client) {
        co_return std::nullopt;
    }
    // The window counts back from now in UTC: with 300 s, a query at 12:10:00 starts from
    // 12:05:00.
    const QDateTime from = TimeProvider::currentUTCMoment().addSecs(-durationOfSearch.count());
    const auto answer
        = co_await awaitWithTimeLimit(client->transactions(reference, from, kTransactionPageSize),
            transactionsQueryLimit(), QStringLiteral("a NearPay transaction query"));
    if (!answer) {
        throw NearPayQueryTimeout("the NearPay transaction query did not answer in time");
    }
    if (answer->error) {
        qCWarning(lcOrders).noquote() << "Error on get Transactions: " + *answer->error;
        co_return std::nullopt;
    }
    // An empty list is returned as none, so callers have a single case for "nothing found".
    if (answer->transactions.isEmpty()) {
        co_return std::nullopt;
    }
    co_return copyOf(answer->transactions);
}

QCoro::Task<std::optional<NearPayReceipt>> NearPayProvider::getTransactionReceipt(QString transactionUuid)
{
    const auto client = m_sdk;
    if (!client) {
        co_return std::nullopt;
    }
    const auto transaction = co_await client->transaction(transactionUuid);
    if (!transaction || transaction->receipts.isEmpty()) {
        co_return std::nullopt;
    }
    co_return copyOf(transaction->receipts.first());
}

QCoro::Task<std::optional<QByteArray>> NearPayProvider::receiptToImage(
    std::optional<NearPayReceipt> transactionReceipt, std::optional<QString> transactionUUID)
{
    const auto client = m_sdk;
    if (!client) {
        co_return std::nullopt;
    }
    // A receipt that was passed in takes precedence; the uuid is looked up only when there is
    // none.
    if (!transactionReceipt && transactionUUID) {
        transactionReceipt = co_await getTransactionReceipt(*transactionUUID);
    }
    if (!transactionReceipt) {
        co_return std::nullopt;
    }
    co_return co_await client->receiptImage(*transactionReceipt, kReceiptWidth, kReceiptFontSize);
}

QCoro::Task<std::optional<QByteArray>> NearPayProvider::reconciliationReceiptToImage(NearPayReceipt receipt)
{
    const auto client = m_sdk;
    if (!client) {
        co_return std::nullopt;
    }
    co_return co_await client->reconciliationReceiptImage(std::move(receipt), kReconciliationReceiptWidth);
}

// Takes no turn at the gate itself; logoutNearPayTerminal already holds one when it calls this.
QCoro::Task<void> NearPayProvider::reconcileTerminal()
{
    QPointer<NearPayProvider> self(this);
    const auto client = m_sdk;
    if (!client) {
        co_return;
    }
    const QString pin = RuntimeSettings::text(reconcilePinSetting());
    // Without a PIN only the reconciliation is left out; a logout in progress still goes on.
    if (pin.isEmpty()) {
        qCWarning(lcOrders).noquote() << "NearPay reconciliation skipped: no administrator PIN is configured";
        co_return;
    }
    const auto receipt = co_await client->reconcile(pin);
    // Both callbacks are public and replaceable, so each is tested for being set before it is
    // called. The image is made only when it is going to be printed.
    if (!self || !receipt || !printReconciliationReceipt || !printReconciliationReceipt()) {
        co_return;
    }
    const auto image = co_await reconciliationReceiptToImage(*receipt);
    if (self && image && printReceipt) {
        co_await printReceipt(*image);
    }
}

// Shares the gate with payments, so it cannot log the terminal out in the middle of a purchase,
// and a payment requested meanwhile waits until the logout is done.
QCoro::Task<void> NearPayProvider::logoutNearPayTerminal()
{
    QPointer<NearPayProvider> self(this);
    const auto turn = co_await m_attempts.enter();
    if (!self || !m_sdk) {
        co_return;
    }
    // The next payment then counts as a first one and skips the dismissal in step 3.
    m_usedBefore = false;
    // Reconciliation comes first because it needs the session that logout ends.
    co_await reconcileTerminal();
    if (!self || !m_sdk) {
        co_return;
    }
    const auto client = m_sdk;
    co_await client->logout();
}
