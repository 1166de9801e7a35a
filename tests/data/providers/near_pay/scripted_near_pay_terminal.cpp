/*
 * Acts out a payment terminal from a script: the ScriptedNearPayTerminal holds the chosen
 * behaviour, the counters and a ledger, and the clients it creates work on that shared state.
 * Purchases that finish are added to the ledger, where later queries find them, even through
 * another client. Calls told to hang end once their client is dismissed or a time bound runs out.
 * Clients keep a plain pointer to the terminal, so it must outlive them and their running calls.
 */
#include "scripted_near_pay_terminal.h"

#include "data/providers/time/time_provider.h"

#include <QTimer>
#include <QUuid>

#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// The timer lives in the coroutine's frame and so survives the suspension; an event loop must run
// for it to fire.
QCoro::Task<void> pause(std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

// Must be owned by a shared_ptr, as createClient() does, because hanging calls use
// shared_from_this().
class ScriptedClient : public NearPayTerminalClient, public std::enable_shared_from_this<ScriptedClient>
{
public:
    ScriptedClient(ScriptedNearPayTerminal *terminal, QString token)
        : m_terminal(terminal)
        , m_token(std::move(token))
    { }

    QCoro::Task<std::optional<QString>> initialize() override
    {
        auto *terminal = m_terminal;
        // Counted before the outcome is chosen, so failed attempts and their tokens are recorded
        // too.
        ++terminal->initialisations;
        terminal->tokens.append(m_token);
        if (terminal->initialise == ScriptedNearPayTerminal::Initialise::fail) {
            co_return terminal->initialiseError;
        }
        if (terminal->initialise == ScriptedNearPayTerminal::Initialise::slow) {
            // Nothing after this wait touches the client, so it needs no hold on itself here.
            co_await pause(terminal->slowInitialise);
        }
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<NearPayTransaction>> purchase(
        qint64 amountInHalalas, QString reference) override
    {
        auto *terminal = m_terminal;
        // Logged first, so a purchase that hangs counts as a charge although it never reaches the
        // ledger.
        terminal->charges.append({amountInHalalas, reference});
        const auto behaviour = terminal->purchase;
        if (behaviour == ScriptedNearPayTerminal::Purchase::hang) {
            // Keeps the client alive while it hangs, since the loop reads m_dismissed after each
            // pause and the caller may have let go.
            const auto keep = shared_from_this();
            co_await hangUntilDismissed();
            co_return std::nullopt;
        }
        NearPayTransaction transaction;
        transaction.transactionUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        transaction.isApproved = behaviour == ScriptedNearPayTerminal::Purchase::approve;
        // Without a receipt there is no reference, so transactions() cannot find this entry;
        // transaction() still can, by its uuid.
        if (behaviour != ScriptedNearPayTerminal::Purchase::noReceipt) {
            NearPayReceipt receipt;
            receipt.transactionUuid = transaction.transactionUuid;
            receipt.isApproved = transaction.isApproved;
            receipt.details = Json {{"reference", JsonText::toStd(reference)}};
            transaction.receipts.append(receipt);
        }
        // The two lists run in parallel: entry i of ledgerStarted belongs to entry i of ledger, so
        // both must grow together.
        terminal->ledger.append(transaction);
        terminal->ledgerStarted.append(TimeProvider::currentUTCMoment());
        co_return transaction;
    }

    void dismiss() override
    {
        ++m_terminal->dismissals;
        // Never reset, so a later hanging call on this client returns at once.
        m_dismissed = true;
    }

    QCoro::Task<NearPayTransactionList> transactions(QString reference, QDateTime from, int limit) override
    {
        auto *terminal = m_terminal;
        ++terminal->queries;
        if (terminal->hangQueries) {
            const auto keep = shared_from_this();
            co_await hangUntilDismissed();
            co_return NearPayTransactionList {{}, QStringLiteral("dismissed")};
        }
        NearPayTransactionList list;
        // Walks from the oldest entry and stops at the limit: with two matches and a limit of 1,
        // the earlier one is returned.
        for (qsizetype i = 0; i < terminal->ledger.size() && list.transactions.size() < limit; ++i) {
            const auto &transaction = terminal->ledger.at(i);
            const bool sameReference = !transaction.receipts.isEmpty()
                && transaction.receipts.first().details.value("reference", std::string())
                    == JsonText::toStd(reference);
            // Strictly later: an entry started exactly at from is left out.
            if (sameReference && terminal->ledgerStarted.at(i) > from) {
                list.transactions.append(transaction);
            }
        }
        co_return list;
    }

    QCoro::Task<std::optional<NearPayTransaction>> transaction(QString transactionUuid) override
    {
        for (const auto &transaction : m_terminal->ledger) {
            if (transaction.transactionUuid == transactionUuid) {
                co_return transaction;
            }
        }
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<QByteArray>> receiptImage(NearPayReceipt receipt, int width, int) override
    {
        // Any width other than 580 gets no image, so a caller with a wrong width notices.
        if (width != 580 || !receipt.transactionUuid) {
            co_return std::nullopt;
        }
        co_return ScriptedNearPayTerminal::imageOf(*receipt.transactionUuid);
    }

    QCoro::Task<std::optional<NearPayReceipt>> reconcile(QString adminPin) override
    {
        m_terminal->reconcilePins.append(adminPin);
        NearPayReceipt receipt;
        receipt.transactionUuid = QStringLiteral("reconciliation");
        receipt.isApproved = true;
        co_return receipt;
    }

    QCoro::Task<std::optional<QByteArray>> reconciliationReceiptImage(NearPayReceipt, int width) override
    {
        // Puts the requested width in the bytes: 580 gives "reconciliation:580".
        co_return QByteArray("reconciliation:") + QByteArray::number(width);
    }

    QCoro::Task<void> logout() override
    {
        ++m_terminal->logouts;
        co_return;
    }

private:
    QCoro::Task<void> hangUntilDismissed()
    {
        // Bounded so that a test that forgets to dismiss still ends.
        for (int i = 0; i < 6000 && !m_dismissed; ++i) {
            co_await pause(5ms);
        }
    }

    ScriptedNearPayTerminal *m_terminal;
    QString m_token;
    bool m_dismissed = false;
};

} // namespace

// Adds a ledger entry without a charge, with a start time of the caller's choice, so it can fall
// before or after the from of a query.
void ScriptedNearPayTerminal::record(const QString &reference, bool approved, const QDateTime &started)
{
    NearPayTransaction transaction;
    transaction.transactionUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    transaction.isApproved = approved;
    NearPayReceipt receipt;
    receipt.transactionUuid = transaction.transactionUuid;
    receipt.isApproved = approved;
    receipt.details = Json {{"reference", JsonText::toStd(reference)}};
    transaction.receipts.append(receipt);
    ledger.append(transaction);
    ledgerStarted.append(started);
}

std::shared_ptr<NearPayTerminalClient> ScriptedNearPayTerminal::createClient(
    QString token, NearPayEnvironment)
{
    // Each call makes a new client with its own dismissed flag; the environment is ignored.
    return std::make_shared<ScriptedClient>(this, std::move(token));
}
