#pragma once

#include "data/providers/near_pay/near_pay_transaction.h"
#include "data/providers/near_pay/near_pay_transaction_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// One client of the card terminal, made for one terminal token. Every
// operation reports failure as a value; none of them throws.
class NearPayTerminalClient
{
public:
    virtual ~NearPayTerminalClient() = default;

    // Authenticates with the token given when the client was made: none on
    // success, else the terminal's error text.
    virtual QCoro::Task<std::optional<QString>> initialize() = 0;
    // Charges a whole number of halalas under the customer reference. The
    // transaction the terminal completed (approved or declined), or none.
    virtual QCoro::Task<std::optional<NearPayTransaction>> purchase(qint64 amountInHalalas, QString reference)
        = 0;
    // Closes whatever operation of this client is still open on the terminal.
    virtual void dismiss() = 0;
    // At most `limit` transactions of the reference started after `from`.
    virtual QCoro::Task<NearPayTransactionList> transactions(QString reference, QDateTime from, int limit)
        = 0;
    // One transaction by its UUID, or none.
    virtual QCoro::Task<std::optional<NearPayTransaction>> transaction(QString transactionUuid) = 0;
    // A receipt rendered as PNG bytes of the given width, or none.
    virtual QCoro::Task<std::optional<QByteArray>> receiptImage(
        NearPayReceipt receipt, int width, int fontSize)
        = 0;
    // The terminal's reconciliation, authorised by the administrator PIN; its
    // receipt, or none.
    virtual QCoro::Task<std::optional<NearPayReceipt>> reconcile(QString adminPin) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> reconciliationReceiptImage(
        NearPayReceipt receipt, int width)
        = 0;
    virtual QCoro::Task<void> logout() = 0;
};
