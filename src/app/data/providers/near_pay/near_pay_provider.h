#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/near_pay_payment.h"
#include "data/models/near_pay_payment_result.h"
#include "data/providers/near_pay/near_pay_terminal.h"
#include "data/providers/near_pay/near_pay_transaction.h"
#include "data/providers/synchronization/serial_gate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class NearPayTerminalClient;

// A transaction query of the terminal that did not answer in time; it fails
// the payment attempt it belongs to.
class NearPayQueryTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Card payments taken on this station's NearPay terminal. A payment is never
// charged twice for one reference, amount and shift: a stored successful row
// or an approved transaction of the last five minutes is returned instead of
// a new purchase. Attempts run one at a time.
//
// The terminal token is handed to the terminal only; it is never logged,
// stored or put into a report.
class NearPayProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit NearPayProvider(QObject *parent = nullptr);
    explicit NearPayProvider(std::shared_ptr<NearPayTerminal> terminal, QObject *parent = nullptr);
    ~NearPayProvider() override;

    // Named periods and their standard lengths.
    static QString initializeLimitName() { return QStringLiteral("nearPay.initialize"); }
    static QString purchaseLimitName() { return QStringLiteral("nearPay.purchase"); }
    static QString transactionsQueryLimitName() { return QStringLiteral("nearPay.transactionsQuery"); }
    static std::chrono::milliseconds initializeLimit();
    static std::chrono::milliseconds purchaseLimit();
    static std::chrono::milliseconds transactionsQueryLimit();
    // The installation setting that holds the terminal administrator PIN
    // used by reconciliation; it has no built-in value.
    static QString reconcilePinSetting() { return QStringLiteral("nearPayReconcilePin"); }

    // How far back an approved transaction of the same reference is reused
    // instead of a new purchase, and the default window of a query.
    static constexpr std::chrono::seconds recentApprovedWindow {300};
    static constexpr std::chrono::seconds defaultSearchWindow {432000};

    // Riyals to whole halalas, rounded to the nearest (ties away from zero):
    // 19.99 is 1999. None for an amount that is not a positive finite number
    // of halalas.
    static std::optional<qint64> amountInHalalas(double amountInRiyals);

    bool usedBefore() const { return m_usedBefore; }
    // The client of the last attempt, kept after it.
    const std::shared_ptr<NearPayTerminalClient> &sdk() const { return m_sdk; }

    std::shared_ptr<NearPayTerminal> terminal() const { return m_terminal; }
    void setTerminal(std::shared_ptr<NearPayTerminal> terminal);
    bool hasTerminal() const;

    // Where receipts of reconciliation are printed and whether they are:
    // the cashier printers and the restaurant settings unless replaced.
    std::function<QCoro::Task<void>(QByteArray png)> printReceipt;
    std::function<bool()> printReconciliationReceipt;

    // One card payment on this station. Never throws: every failure is a
    // failed result.
    QCoro::Task<NearPayPaymentResult> payWithNearPay(QString customerReferenceNumber, bool loadFailReceipt,
        bool loadSuccessReceipt, QString shiftServerId, QString token, double amount);

    QCoro::Task<QList<NearPayPayment>> loadAllSuccessfulPaymentStoredInThisShift(QString shiftServerId);
    QCoro::Task<std::optional<NearPayPayment>> loadPastSuccessfulPaymentFromMemory(
        QString customerReferenceNumber, double amount, QString shiftServerId);

    // Reconciles, then logs the terminal out; waits for a payment under way.
    QCoro::Task<void> logoutNearPayTerminal();
    QCoro::Task<void> reconcileTerminal();
    // Transactions of the reference started within the window (none without
    // a client, on an error or when there are none). Throws
    // NearPayQueryTimeout when the terminal does not answer in time.
    QCoro::Task<std::optional<QList<NearPayTransaction>>> getTransactions(
        QString reference, std::chrono::seconds durationOfSearch = defaultSearchWindow);
    QCoro::Task<std::optional<NearPayReceipt>> getTransactionReceipt(QString transactionUuid);
    QCoro::Task<std::optional<QByteArray>> receiptToImage(std::optional<NearPayReceipt> transactionReceipt,
        std::optional<QString> transactionUUID = std::nullopt);
    QCoro::Task<std::optional<QByteArray>> reconciliationReceiptToImage(NearPayReceipt receipt);

private:
    bool m_usedBefore = false;
    std::shared_ptr<NearPayTerminalClient> m_sdk;

    QCoro::Task<NearPayPaymentResult> _pay(QString reference, bool loadFailReceipt, bool loadSuccessReceipt,
        QString shiftServerId, QString token, double amount);
    QCoro::Task<std::optional<NearPayPaymentResult>> _paymentWasDoneBefore(
        const NearPayPayment &stored, bool loadSuccessReceipt);
    QCoro::Task<bool> _initialize(QString token);
    void _dismiss();
    QCoro::Task<NearPayPaymentResult> _purchase(QString reference, bool loadSuccessReceipt, double amount);
    QCoro::Task<NearPayPaymentResult> _resultFrom(
        NearPayTransaction transaction, QString reference, bool loadSuccessReceipt);

    std::shared_ptr<NearPayTerminal> m_terminal;
    SerialGate m_attempts;
};
