#pragma once

#include "data/providers/near_pay/near_pay_terminal.h"
#include "data/providers/near_pay/near_pay_terminal_client.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// A card terminal for tests: what it does with each request is scripted, and
// it keeps a ledger of the transactions it ran, shared by all its clients
// (as a real terminal account would be). Operations told to hang end when
// their client is dismissed (or after a long safety bound).
class ScriptedNearPayTerminal : public NearPayTerminal
{
public:
    enum class Initialise { succeed, fail, slow };
    enum class Purchase { approve, decline, hang, noReceipt };

    struct Charge
    {
        qint64 halalas = 0;
        QString reference;
    };

    // Script.
    bool present = true;
    Initialise initialise = Initialise::succeed;
    std::chrono::milliseconds slowInitialise {0};
    QString initialiseError = QStringLiteral("terminal token rejected");
    Purchase purchase = Purchase::approve;
    bool hangQueries = false;

    // What happened.
    QList<Charge> charges;
    QStringList tokens;
    int initialisations = 0;
    int dismissals = 0;
    int queries = 0;
    QStringList reconcilePins;
    int logouts = 0;
    QList<NearPayTransaction> ledger;
    QList<QDateTime> ledgerStarted;

    // The PNG bytes the terminal renders for a receipt of a transaction.
    static QByteArray imageOf(const QString &transactionUuid) { return "png:" + transactionUuid.toUtf8(); }

    // Adds a transaction to the ledger as if taken earlier.
    void record(const QString &reference, bool approved, const QDateTime &started);

    bool isPresent() const override { return present; }
    std::shared_ptr<NearPayTerminalClient> createClient(
        QString token, NearPayEnvironment environment) override;
};
