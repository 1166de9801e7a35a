/*
 * Runs whole payments through NearPayProvider against a scripted card terminal and compares three
 * records of each: the result given to the caller, the charges the terminal took and the payment
 * rows in the database. init() builds a fresh folder, clock, terminal and provider for every test
 * row, and cleanup() takes them down in reverse. pay() blocks until an attempt has ended, while
 * restart() replaces the provider but keeps the terminal and the stored rows, so what is still
 * known afterwards came from one of those two. Tests script the terminal before they pay, because
 * an attempt meets whatever script is set when it gets there.
 */
#include "data/models/near_pay_payment.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/near_pay/near_pay_terminal_client.h"
#include "data/providers/near_pay/unavailable_near_pay_terminal.h"
#include "logic/runtime_settings.h"
#include "orm/norvane_connection_registry.h"
#include "scripted_near_pay_terminal.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using Charge = ScriptedNearPayTerminal::Charge;

namespace {

// The middle part is searched for, by its text, in the recorded events and logs of the failed
// initialisation test; change both together or that search can no longer find a leak.
const QString kToken = QStringLiteral("eyJ.secret-terminal-token.sig");
const QString kShift = QStringLiteral("501");

// Reads the table without any condition, so a row stored under a wrong shift or reference still
// shows up in the size checks.
QList<NearPayPayment> storedRows()
{
    return TestWait::waitFor(NearPayPayment().select().toList(), 5s);
}

} // namespace

class TestNearPay : public QObject
{
    Q_OBJECT

private:
    // Declared in the order init() builds them. The provider comes last because it is built on the
    // terminal.
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<TestClock> m_clock;
    std::unique_ptr<ShortPeriods> m_periods;
    // Shared with the providers: restart() hands the same terminal to the next one, so its charges
    // and ledger run on across a program run.
    std::shared_ptr<ScriptedNearPayTerminal> m_terminal;
    std::unique_ptr<NearPayProvider> m_provider;

    // The two flags say which receipt image the caller wants, for a failed and for a successful
    // payment; by default both are asked for. The 10 s bound the test's wait for the whole attempt
    // and are not a limit of the provider.
    NearPayPaymentResult pay(const QString &reference, double amount, bool loadFail = true,
        bool loadSuccess = true, const QString &shift = kShift)
    {
        return TestWait::waitFor(
            m_provider->payWithNearPay(reference, loadFail, loadSuccess, shift, kToken, amount), 10s);
    }

    // A new program run: the database reopened and a provider without a client.
    void restart()
    {
        // The old provider goes before the connections are closed, so that it is not left alive
        // over a closed database. Folder, clock and terminal stay as they are.
        m_provider.reset();
        NorvaneConnectionRegistry::instance().closeAll();
        m_provider = std::make_unique<NearPayProvider>(m_terminal);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        // A fixed start time lets the tests place transactions at exact ages, such as 299 s,
        // without depending on how fast they run.
        m_clock = std::make_unique<TestClock>(QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC));
        m_periods = std::make_unique<ShortPeriods>();
        m_terminal = std::make_shared<ScriptedNearPayTerminal>();
        m_provider = std::make_unique<NearPayProvider>(m_terminal);
    }

    void cleanup()
    {
        // The reverse of init(): provider first, then the database connections, and the data
        // folder last, when nothing should hold its files open any more.
        m_provider.reset();
        NorvaneConnectionRegistry::instance().closeAll();
        // The setting is reached through static calls and would outlive the fixture. It is removed
        // here and not in the logout test because a failed check returns from a test at once.
        RuntimeSettings::remove(NearPayProvider::reconcilePinSetting());
        m_terminal.reset();
        m_periods.reset();
        m_clock.reset();
        m_folder.reset();
    }

    // 19.99 * 100 is 1998.999... as a double, so cutting off the fraction would charge 1998. 0.125
    // is exact in binary and gives exactly 12.5, a true tie, which must become 13; rounding to
    // even would give 12.
    void amountsBecomeWholeHalalas_data()
    {
        QTest::addColumn<double>("riyals");
        QTest::addColumn<qint64>("halalas");
        QTest::newRow("19.99 falls short of 1999 when multiplied") << 19.99 << qint64(1999);
        QTest::newRow("tie rounds away from zero") << 0.125 << qint64(13);
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << qint64(30);
        QTest::newRow("whole riyals") << 10.0 << qint64(1000);
        QTest::newRow("large amount") << 123456.78 << qint64(12345678);
    }
    void amountsBecomeWholeHalalas()
    {
        QFETCH(double, riyals);
        QFETCH(qint64, halalas);
        QCOMPARE(NearPayProvider::amountInHalalas(riyals), std::optional<qint64>(halalas));

        // The conversion was checked alone above; this shows that the same figure reaches the
        // terminal.
        const auto result = pay(QStringLiteral("order-a"), riyals);
        QVERIFY(result.isPaymentSuccessful);
        QCOMPARE(m_terminal->charges.size(), 1);
        QCOMPARE(m_terminal->charges.first().halalas, halalas);
        QCOMPARE(m_terminal->charges.first().reference, QStringLiteral("order-a"));
    }

    // 0.004 riyals are 0.4 halalas and round to 0, so the check has to hold for the rounded amount
    // too. Not-a-number compares false with everything and slips through a plain "less than or
    // equal to zero" test, and infinity is greater than zero.
    void unusableAmountsAreNeverCharged_data()
    {
        QTest::addColumn<double>("riyals");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("below half a halala") << 0.004;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }
    void unusableAmountsAreNeverCharged()
    {
        QFETCH(double, riyals);
        const auto result = pay(QStringLiteral("order-a"), riyals);
        QVERIFY(!result.isPaymentSuccessful);
        QVERIFY(!result.transactionUuid);
        // Refusal must come before the purchase: the terminal has seen no charge and no row was
        // written.
        QVERIFY(m_terminal->charges.isEmpty());
        QVERIFY(storedRows().isEmpty());
    }

    void approvedPurchaseIsStoredWithItsReceipt()
    {
        const auto result = pay(QStringLiteral("order-a"), 19.99);
        QVERIFY(result.isPaymentSuccessful);
        QVERIFY(result.transactionUuid);
        QCOMPARE(result.customerReferenceNumber, std::optional<QString>(QStringLiteral("order-a")));
        // The scripted image contains the transaction's uuid, so equality shows that the receipt
        // belongs to this very transaction.
        QCOMPARE(result.successReceiptImage,
            std::optional(ScriptedNearPayTerminal::imageOf(*result.transactionUuid)));
        QVERIFY(!result.failedReceiptImage);
        QCOMPARE(m_terminal->tokens, QStringList {kToken});
        QVERIFY(m_provider->usedBefore());

        const auto rows = storedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().transaction_uuid, result.transactionUuid);
        QCOMPARE(rows.first().customer_reference_number, std::optional<QString>(QStringLiteral("order-a")));
        QCOMPARE(rows.first().shift_server_id, std::optional<QString>(kShift));
        // The row keeps the amount in riyals as the caller gave it, although the terminal was
        // charged in halalas.
        QCOMPARE(rows.first().amount, std::optional<double>(19.99));

        const auto ofShift
            = TestWait::waitFor(m_provider->loadAllSuccessfulPaymentStoredInThisShift(kShift), 5s);
        QCOMPARE(ofShift.size(), 1);
        // No payment was made in shift 502, so a row here would mean that the shift is not used as
        // a filter.
        QVERIFY(
            TestWait::waitFor(m_provider->loadAllSuccessfulPaymentStoredInThisShift("502"), 5s).isEmpty());
    }

    void repeatReturnsStoredTransactionWithoutSecondCharge_data()
    {
        QTest::addColumn<bool>("restartBetween");
        QTest::addColumn<bool>("terminalForgot");
        QTest::newRow("same run") << false << false;
        QTest::newRow("after a restart") << true << false;
        // The terminal's ledger cannot be asked either (another account):
        // the stored row alone still prevents a second charge.
        QTest::newRow("after a restart, terminal knows nothing") << true << true;
    }
    // The second request has the same reference, amount and shift as the first, and must be
    // answered with the first transaction's uuid while the terminal still counts one charge.
    void repeatReturnsStoredTransactionWithoutSecondCharge()
    {
        QFETCH(bool, restartBetween);
        QFETCH(bool, terminalForgot);
        const auto first = pay(QStringLiteral("order-a"), 42.5);
        QVERIFY(first.isPaymentSuccessful);
        // Later than the five minutes in which the terminal's own list is consulted.
        m_clock->advance(600s);
        if (restartBetween) {
            restart();
        }
        if (terminalForgot) {
            // Both lists are emptied, so that neither a transaction nor a start time is left for a
            // query to find.
            m_terminal->ledger.clear();
            m_terminal->ledgerStarted.clear();
        }
        const auto second = pay(QStringLiteral("order-a"), 42.5);
        QVERIFY(second.isPaymentSuccessful);
        QCOMPARE(second.transactionUuid, first.transactionUuid);
        QCOMPARE(m_terminal->charges.size(), 1);
        QCOMPARE(storedRows().size(), 1);
    }

    void otherAmountOrShiftIsChargedAgain_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shift");
        QTest::newRow("other amount") << 43.0 << kShift;
        QTest::newRow("other shift") << 42.5 << QStringLiteral("502");
    }
    // A stored payment answers a request only when amount and shift match as well as the
    // reference. Here one of them differs, so the same reference leads to a second charge and a
    // second row.
    void otherAmountOrShiftIsChargedAgain()
    {
        QFETCH(double, amount);
        QFETCH(QString, shift);
        QVERIFY(pay(QStringLiteral("order-a"), 42.5).isPaymentSuccessful);
        // One second past the five minutes, so the terminal's list cannot answer for the first
        // purchase and the decision rests on the stored row.
        m_clock->advance(301s);
        QVERIFY(pay(QStringLiteral("order-a"), amount, true, true, shift).isPaymentSuccessful);
        QCOMPARE(m_terminal->charges.size(), 2);
        QCOMPARE(storedRows().size(), 2);
    }

    // The ages lie one second on either side of the 300 s limit; the limit itself is not tested.
    void recentApprovedTransactionIsReturnedInsteadOfCharging_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<int>("charges");
        QTest::newRow("299 s ago") << 299 << 0;
        QTest::newRow("301 s ago") << 301 << 1;
    }
    void recentApprovedTransactionIsReturnedInsteadOfCharging()
    {
        QFETCH(int, ageSeconds);
        QFETCH(int, charges);
        // Approved on the terminal, but the answer never reached the cashier.
        m_terminal->record(QStringLiteral("order-b"), true, m_clock->now().addSecs(-ageSeconds));
        // Read before paying, since the ledger also receives the transactions that the terminal
        // runs later.
        const QString earlier = *m_terminal->ledger.first().transactionUuid;
        const auto result = pay(QStringLiteral("order-b"), 10);
        QVERIFY(result.isPaymentSuccessful);
        QCOMPARE(m_terminal->charges.size(), charges);
        // Compares two truths: at 299 s the uuid is the earlier one and nothing is charged; at 301
        // s it is another one and there is one charge.
        QCOMPARE(result.transactionUuid == earlier, charges == 0);
        // One row in both cases: a transaction recovered from the terminal is stored just like a
        // newly charged one.
        QCOMPARE(storedRows().size(), 1);
    }

    void declinedPurchase_data()
    {
        QTest::addColumn<bool>("loadFail");
        QTest::newRow("failed receipt asked") << true;
        QTest::newRow("failed receipt not asked") << false;
    }
    // A decline still has a transaction with a uuid, and its receipt image is loaded only on
    // request. The success image stays empty although it was asked for.
    void declinedPurchase()
    {
        QFETCH(bool, loadFail);
        m_terminal->purchase = ScriptedNearPayTerminal::Purchase::decline;
        const auto result = pay(QStringLiteral("order-c"), 10, loadFail, true);
        QVERIFY(!result.isPaymentSuccessful);
        QVERIFY(!result.successReceiptImage);
        QCOMPARE(result.failedReceiptImage.has_value(), loadFail);
        if (loadFail) {
            QCOMPARE(*result.failedReceiptImage, ScriptedNearPayTerminal::imageOf(*result.transactionUuid));
        }
        // A stored row makes a later request count as paid, so a decline must not leave one.
        QVERIFY(storedRows().isEmpty());
    }

    void failedInitialisationChargesNothingAndKeepsTheTokenSecret()
    {
        ScopedRecordingSink sink;
        m_terminal->initialise = ScriptedNearPayTerminal::Initialise::fail;
        const auto result = pay(QStringLiteral("order-a"), 10);
        QVERIFY(!result.isPaymentSuccessful);
        QVERIFY(m_terminal->charges.isEmpty());
        // The report may reach the sink after the result is back, hence the wait before its text
        // is read.
        QVERIFY(TestWait::waitUntil([&] { return !sink->events().isEmpty(); }, 2s));
        QVERIFY(sink->events().first().message.contains(m_terminal->initialiseError));
        // The terminal's own error text is passed on, so events and logs are both searched for the
        // token.
        for (const auto &event : sink->events()) {
            QVERIFY(!event.message.contains(QStringLiteral("secret-terminal-token")));
        }
        for (const auto &record : sink->logs()) {
            QVERIFY(!record.message.contains(QStringLiteral("secret-terminal-token")));
        }
    }

    void slowInitialisationGoesOnAfterItsLimit()
    {
        // This first payment provides the earlier client and marks the terminal as used; the
        // dismissal count below depends on both.
        QVERIFY(pay(QStringLiteral("order-a"), 10).isPaymentSuccessful);
        const auto firstClient = m_provider->sdk();
        const int dismissedBefore = m_terminal->dismissals;
        m_terminal->initialise = ScriptedNearPayTerminal::Initialise::slow;
        // Four times the limit, so the start is certainly still running when the limit passes; the
        // payment has to succeed all the same.
        m_terminal->slowInitialise = NearPayProvider::initializeLimit() * 4;
        const auto result = pay(QStringLiteral("order-b"), 20);
        QVERIFY(result.isPaymentSuccessful);
        QCOMPARE(m_terminal->charges.size(), 2);
        QVERIFY(m_provider->sdk() != firstClient);
        // The earlier client's open operation was closed once for the slow
        // start, and the new one once because the terminal was used before.
        QCOMPARE(m_terminal->dismissals, dismissedBefore + 2);
        // The slow start ends before the terminal goes away.
        TestWait::settle(5s);
    }

    void purchaseWithoutOutcomeIsDismissedAndFails()
    {
        m_terminal->purchase = ScriptedNearPayTerminal::Purchase::hang;
        QElapsedTimer clock;
        clock.start();
        const auto result = pay(QStringLiteral("order-a"), 10, false);
        QVERIFY(!result.isPaymentSuccessful);
        // Measured in real time against the shortened limit; the 5 ms allow for a timer that fires
        // slightly early.
        QVERIFY(clock.elapsed() >= NearPayProvider::purchaseLimit().count() - 5);
        // The charge did reach the terminal, but without an outcome it is reported as failed and
        // not stored.
        QCOMPARE(m_terminal->charges.size(), 1);
        QVERIFY(m_terminal->dismissals >= 1);
        QVERIFY(storedRows().isEmpty());
    }

    // The terminal is asked for its transactions before anything is charged. Without an answer the
    // order might already be paid, so the attempt fails and takes no money.
    void slowTransactionQueryFailsTheAttempt()
    {
        m_terminal->hangQueries = true;
        const auto result = pay(QStringLiteral("order-a"), 10);
        QVERIFY(!result.isPaymentSuccessful);
        QVERIFY(m_terminal->charges.isEmpty());
        // The query still hangs after the attempt has failed. Dismissing the client ends it, and
        // settling lets it finish before cleanup() removes the terminal.
        m_provider->sdk()->dismiss();
        TestWait::settle(5s);
    }

    void overlappingAttemptsChargeOnce()
    {
        // The terminal takes a moment to start, so both requests are in
        // flight together, as two cashier taps would be.
        m_terminal->initialise = ScriptedNearPayTerminal::Initialise::slow;
        m_terminal->slowInitialise = 30ms;
        // Both calls are made before either is waited for. Waiting for the first at once would
        // turn this into the plain repeat case.
        auto first = m_provider->payWithNearPay(QStringLiteral("order-a"), true, true, kShift, kToken, 15);
        auto second = m_provider->payWithNearPay(QStringLiteral("order-a"), true, true, kShift, kToken, 15);
        const auto a = TestWait::waitFor(std::move(first), 10s);
        const auto b = TestWait::waitFor(std::move(second), 10s);
        QVERIFY(a.isPaymentSuccessful);
        QVERIFY(b.isPaymentSuccessful);
        QCOMPARE(b.transactionUuid, a.transactionUuid);
        QCOMPARE(m_terminal->charges.size(), 1);
        QCOMPARE(storedRows().size(), 1);
    }

    // Built without a terminal, the provider still answers with an ordinary failed result that has
    // no uuid, so callers need no special case.
    void stationWithoutTerminalTakesNoPayment()
    {
        NearPayProvider production;
        QVERIFY(!production.hasTerminal());
        const auto result = TestWait::waitFor(
            production.payWithNearPay(QStringLiteral("order-a"), true, true, kShift, kToken, 10), 5s);
        QVERIFY(!result.isPaymentSuccessful);
        QVERIFY(!result.transactionUuid);
        QVERIFY(storedRows().isEmpty());
    }

    // Reconciling needs a PIN, and printing needs both a reconciliation and the setting. Only the
    // middle row has both and so prints once.
    void logoutReconcilesWithTheConfiguredPin_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("printSetting");
        QTest::addColumn<int>("printed");
        QTest::newRow("no PIN configured") << QString() << true << 0;
        QTest::newRow("PIN, printing on") << QStringLiteral("4821") << true << 1;
        QTest::newRow("PIN, printing off") << QStringLiteral("4821") << false << 0;
    }
    void logoutReconcilesWithTheConfiguredPin()
    {
        QFETCH(QString, pin);
        QFETCH(bool, printSetting);
        QFETCH(int, printed);
        if (!pin.isEmpty()) {
            RuntimeSettings::set(NearPayProvider::reconcilePinSetting(), pin);
        }
        QList<QByteArray> prints;
        // The list is captured by reference, so it has to outlive the logout, which is awaited
        // below. The purchase goes through the same provider, and the counts show that it prints
        // nothing here.
        m_provider->printReceipt = [&prints](QByteArray png) -> QCoro::Task<void> {
            prints.append(png);
            co_return;
        };
        m_provider->printReconciliationReceipt = [printSetting] { return printSetting; };
        // Without a client there is nothing to log out.
        TestWait::waitFor(m_provider->logoutNearPayTerminal(), 5s);
        QCOMPARE(m_terminal->logouts, 0);

        QVERIFY(pay(QStringLiteral("order-a"), 10).isPaymentSuccessful);
        TestWait::waitFor(m_provider->logoutNearPayTerminal(), 5s);
        // Logging out also clears the mark that the terminal was used, with or without a PIN.
        QVERIFY(!m_provider->usedBefore());
        QCOMPARE(m_terminal->logouts, 1);
        QCOMPARE(m_terminal->reconcilePins, pin.isEmpty() ? QStringList() : QStringList {pin});
        QCOMPARE(prints.size(), printed);
        if (printed) {
            QCOMPARE(prints.first(), QByteArray("reconciliation:575"));
        }
    }
};

QTEST_GUILESS_MAIN(TestNearPay)
#include "tst_near_pay.moc"
