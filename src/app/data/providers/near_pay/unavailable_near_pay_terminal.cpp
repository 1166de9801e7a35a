/*
 * Answers for a station that has no card terminal. createClient ignores the token and environment
 * and makes a client whose operations finish at once without waiting. Those that can carry an
 * error give noTerminalText, and the other queries and payments give none.
 */
#include "data/providers/near_pay/unavailable_near_pay_terminal.h"

#include "data/providers/near_pay/near_pay_terminal_client.h"

namespace {

class UnavailableClient : public NearPayTerminalClient
{
public:
    QCoro::Task<std::optional<QString>> initialize() override
    {
        // None would mean success here, so the text must be returned for the caller to see a
        // failure.
        co_return UnavailableNearPayTerminal::noTerminalText();
    }
    QCoro::Task<std::optional<NearPayTransaction>> purchase(qint64, QString) override
    {
        co_return std::nullopt;
    }
    void dismiss() override { }
    QCoro::Task<NearPayTransactionList> transactions(QString, QDateTime, int) override
    {
        // The error tells this answer apart from a reference that has no transactions.
        co_return NearPayTransactionList {{}, UnavailableNearPayTerminal::noTerminalText()};
    }
    QCoro::Task<std::optional<NearPayTransaction>> transaction(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> receiptImage(NearPayReceipt, int, int) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<NearPayReceipt>> reconcile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> reconciliationReceiptImage(NearPayReceipt, int) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> logout() override { co_return; }
};

} // namespace

std::shared_ptr<NearPayTerminalClient> UnavailableNearPayTerminal::createClient(QString, NearPayEnvironment)
{
    return std::make_shared<UnavailableClient>();
}
