/*
 * Plays a whole pairing between two programs: the cashier runs in this process, the customer
 * display in a child process that reports its steps as lines of text on standard output. The test
 * follows request, acceptance, order, payment and disconnection in that order, since each step
 * needs the state left by the one before. Output of the child gathers in m_lines, and line() looks
 * up a report by its first word, so the test waits on those reports instead of reaching into the
 * display. Both sides use loopback addresses and a shared port.
 */
#include "station_peer.h"

#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kDisplayIp = QStringLiteral("127.0.0.2");
const QString kCashierIp = QStringLiteral("127.0.0.3");

Json orderDocument(const char *finalAmount)
{
    return Json {{"local_id", "57"}, {"uuid", "0712345678901234567"},
        {"receipt", {{"receipt_amount", finalAmount}, {"receipt_final_amount", finalAmount}}},
        {"items", Json::array({Json {{"product_id", "4"}, {"quantity", "2"}, {"full_price", finalAmount}}})}};
}
} // namespace

// A cashier station here and a customer display in a program of its own.
class DisplayTwoProgramsTest : public QObject
{
    Q_OBJECT

    QStringList m_lines;
    // Bytes received after the last newline. They stay undecoded until their line is complete,
    // because a chunk can end in the middle of a word or of a UTF-8 character.
    QByteArray m_pending;

    // Gives the words of the earliest line that starts with this word, so a repeated report never
    // replaces the first. An empty line is harmless: split() still yields one empty part.
    std::optional<QStringList> line(const QString &head) const
    {
        for (const auto &text : m_lines) {
            const QStringList parts = text.split(QLatin1Char(' '));
            if (parts.first() == head) {
                return parts;
            }
        }
        return std::nullopt;
    }

private slots:
    void pairMirrorAndSendThePhoneBack()
    {
        TempDataFolder folder;
        StationPeer cashier(
            kCashierIp, QStringLiteral("cashier-two-programs"), QStringLiteral("Sara"), qint64(31));
        cashier.recordExtras = Json {{"companyName", "مطعم النخيل"}};
        QVERIFY(cashier.start());
        qint64 arrivedAt = 0;
        // Keeps the moment of the first request only; later changed signals find arrivedAt set and
        // leave it alone.
        QObject::connect(cashier.cashier.get(), &MainApiController::changed, cashier.cashier.get(), [&] {
            if (!arrivedAt && cashier.cashier->deviceConnectingTo()) {
                arrivedAt = QDateTime::currentMSecsSinceEpoch();
            }
        });

        QProcess display;
        display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&display, &QProcess::readyReadStandardOutput, this, [&] {
            m_pending += display.readAllStandardOutput();
            // One read may carry several lines or half of one. "REQUEST 12" followed by "34 99\n"
            // gives a single line, "REQUEST 1234 99".
            while (m_pending.contains('\n')) {
                const int end = m_pending.indexOf('\n');
                m_lines << QString::fromUtf8(m_pending.left(end));
                m_pending.remove(0, end + 1);
            }
        });
        display.start(QStringLiteral(TAVRIX_DISPLAY_STATION_PROGRAM),
            {QString::number(stationTestPort()), kDisplayIp, kCashierIp});
        QVERIFY(display.waitForStarted(10000));

        QVERIFY(TestWait::waitUntil([&] { return line(QStringLiteral("REQUEST")).has_value(); }, 20s));
        // The display may print its request before the cashier has received it, and the comparison
        // below dereferences the cashier's copy.
        QVERIFY(TestWait::waitUntil([&] { return cashier.cashier->deviceConnectingTo().has_value(); }, 5s));
        const QStringList request = *line(QStringLiteral("REQUEST"));
        QCOMPARE(request[1].toInt(), cashier.cashier->deviceConnectingTo()->confirmCode);
        const qint64 sentAt = request[2].toLongLong();

        const qint64 decidedAt = QDateTime::currentMSecsSinceEpoch();
        TestWait::waitFor(cashier.cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(cashier.cashier->isPaired());
        Json body = Json::object();
        body["ordersFromCashier"] = Json {{"order", orderDocument("20")}};
        TestWait::waitFor(ClientSideScreenApisHandlers::sendActiveOrdersToClient(
                              cashier.link, *cashier.cashier->tavrixDevice(), body),
            5s);
        QVERIFY(TestWait::waitUntil([&] { return line(QStringLiteral("ORDER")).has_value(); }, 5s));
        // Checked without a wait: pairing must already have been reported by the time the order is
        // shown.
        QVERIFY(line(QStringLiteral("PAIRED")).has_value());
        const qint64 shownAt = (*line(QStringLiteral("ORDER")))[1].toLongLong();
        // Both programs read the same machine's clock, so their times can be subtracted. Sent at
        // 1000, arrived at 1040, decided at 1500 and shown at 1570 gives 40 + 70 = 110 ms; the 460
        // ms between arrival and decision are left out.
        const qint64 roundTrip = (arrivedAt - sentAt) + (shownAt - decidedAt);
        // Reported, not asserted: a time measured under a loaded machine or a
        // sanitizer says nothing about the code.
        qInfo("request to snapshot, without the decision: %lld ms", roundTrip);

        TestWait::waitFor(ClientSideScreenApisHandlers::sendOrderAfterPaymentToClient(
                              cashier.link, *cashier.cashier->tavrixDevice(), orderDocument("20")),
            5s);
        QVERIFY(TestWait::waitUntil([&] { return cashier.phones.size() == 1; }, 10s));
        // The phone must come back with the uuid that orderDocument() put in the order, which ties
        // it to that order.
        QCOMPARE(cashier.phones.first().first, std::optional<QString>(QStringLiteral("0712345678901234567")));
        QCOMPARE(cashier.phones.first().second, std::optional<QString>(QStringLiteral("0551234567")));

        TestWait::waitFor(cashier.cashier->cashierDisconnectFromClient(), 5s);
        QVERIFY(TestWait::waitUntil([&] { return display.state() == QProcess::NotRunning; }, 10s));
        // The exit code means something only once the process has ended, hence the wait before it.
        QCOMPARE(display.exitCode(), 0);
        QVERIFY(line(QStringLiteral("DISCONNECTED")).has_value());
        TestWait::settle();
    }
};

QTEST_MAIN(DisplayTwoProgramsTest)
#include "tst_display_two_programs.moc"
