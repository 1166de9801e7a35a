/*
 * Runs a station program as a child process against a fake back-end, kills it at chosen or random
 * moments, and checks that no committed order is lost or changes between uploads. The handler of
 * the order endpoint picks each reply, may kill the station, and records every body with the
 * status it answered. After the disturbed runs a last run without faults uploads what is left and
 * prints the stored orders, which are compared with those records. The data folder and the
 * back-end live through all runs of one test, so each run starts with what the one before left
 * behind.
 */
#include "support/compare_json.h"

#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

using Json = nlohmann::ordered_json;

// One "sendOrderData" request as the back-end saw it, and whether it
// answered it with a success status.
struct Delivery
{
    Json body;
    bool answeredSuccess = false;
};

// What the station wrote on its standard output.
struct StationRun
{
    // True when the process was ended by a kill or a crash; the exit code then says nothing
    // useful.
    bool killed = false;
    int exitCode = -1;
    QStringList committed;
    QList<Json> orders;
    QByteArray errors;
};

Json withoutSentAt(Json body)
{
    body.erase("sent_at");
    return body;
}

QString uuidOf(const Json &body)
{
    // A body without a uuid yields an empty string, not an exception.
    return QString::fromStdString(body["orders"][0].value("uuid", std::string()));
}

} // namespace

// The real order and upload services in a child process, killed at random
// while they upload to a back-end that fails in every way it can: every
// committed order still reaches the back-end, under one id and with one
// content, and an order is marked sent only after a success reply for
// exactly what it holds.
class UploadChaosTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<FakeBackend> m_backend;
    // Collected over all runs of a test, the draining one included, and emptied before the next
    // test or data row.
    QList<Delivery> m_deliveries;
    // Chaos on: the back-end misbehaves, and the station may be killed.
    bool m_chaos = false;
    // The fixed seed gives the same sequence of draws each time, though the timing of the
    // processes still varies.
    QRandomGenerator m_random {20261219};
    QElapsedTimer m_clock;
    // A time on m_clock until which each request is dropped; -1 means the back-end is up.
    qint64 m_downUntilMs = -1;
    // Points to a local of runStation(), so it is set only while that call waits for the process.
    QProcess *m_station = nullptr;
    // Requests are counted from 1, so -1 never matches and turns this kind of kill off.
    int m_killAtRequest = -1;
    int m_requestsThisRun = 0;

    FakeReply answer(const RecordedRequest &request)
    {
        Delivery delivery {request.json(), false};
        ++m_requestsThisRun;
        if (m_station && m_requestsThisRun == m_killAtRequest) {
            // Killed while the upload waits for its reply.
            m_station->kill();
        }
        FakeReply reply = FakeReply::json(Json {{"message", "ok"}});
        if (m_chaos) {
            const qint64 now = m_clock.elapsed();
            // Drawn even while the back-end is down, so each request under chaos uses up one
            // number. The chances are 40% success after 0 to 195 ms, 15% status 500, 10% silence,
            // 15% a dropped connection, 10% a reply cut short and 10% the start of an outage.
            const int roll = int(m_random.bounded(100));
            if (now < m_downUntilMs) {
                reply = FakeReply::dropConnection();
            } else if (roll < 40) {
                reply = FakeReply::json(Json {{"message", "ok"}})
                            .withDelay(std::chrono::milliseconds(roll * 5));
            } else if (roll < 55) {
                reply = FakeReply::json(Json {{"message", "Server Error"}}, 500);
            } else if (roll < 65) {
                reply = FakeReply::silence();
            } else if (roll < 80) {
                // Cut after reading the body.
                reply = FakeReply::dropConnection();
            } else if (roll < 90) {
                reply = FakeReply::json(Json {{"message", "ok"}}).cutShortAfter(3);
            } else {
                // Down for a while.
                m_downUntilMs = now + 1200;
                // This request and all that arrive in the next 1200 ms are dropped.
                reply = FakeReply::dropConnection();
            }
        }
        const bool complete
            = reply.ending() == FakeReply::Ending::Complete || reply.ending() == FakeReply::Ending::CutShort;
        // A reply cut short counts as success if its status says so, because the station may
        // rightly mark the order sent on that status. It tells what was answered, not what a
        // killed station still received.
        delivery.answeredSuccess = complete && reply.status() >= 200 && reply.status() < 300;
        m_deliveries.append(std::move(delivery));
        return reply;
    }

    StationRun runStation(const QStringList &arguments, std::optional<std::chrono::milliseconds> killAfter)
    {
        QProcess process;
        process.setProgram(QStringLiteral(TAVRIX_CHAOS_STATION));
        process.setArguments(
            QStringList {m_folder->dataFolder(), QStringLiteral("127.0.0.1:%1").arg(m_backend->port())}
            + arguments);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        m_station = &process;
        m_requestsThisRun = 0;
        QTimer killer;
        killer.setSingleShot(true);
        connect(&killer, &QTimer::timeout, &process, [&process] { process.kill(); });
        process.start();
        if (!process.waitForStarted(10000)) {
            // The process is a local, so the pointer has to be cleared before the exception leaves
            // this function.
            m_station = nullptr;
            throw std::runtime_error("the station did not start");
        }
        if (killAfter) {
            killer.start(*killAfter);
        }
        // The wait has to keep events running, since the kill timer depends on them.
        const bool ended = TestWait::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 100s);
        killer.stop();
        m_station = nullptr;
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
            throw std::runtime_error("the station did not end in time");
        }
        StationRun run;
        run.killed = process.exitStatus() == QProcess::CrashExit;
        run.exitCode = process.exitCode();
        run.errors = process.readAllStandardError();
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            // The prefixes are 10 and 6 characters long, which is what mid() cuts off; lines with
            // another start are ignored.
            if (line.startsWith("committed ")) {
                run.committed.append(QString::fromUtf8(line.mid(10)));
            } else if (line.startsWith("order ")) {
                run.orders.append(Json::parse(line.mid(6).toStdString()));
            }
        }
        return run;
    }

    StationRun drain()
    {
        // With chaos and kills off, an unclean end cannot be blamed on the test, so it is raised
        // as an error together with what the station wrote.
        m_chaos = false;
        m_killAtRequest = -1;
        StationRun run = runStation({QStringLiteral("drain")}, std::nullopt);
        if (run.killed || run.exitCode != 0) {
            throw std::runtime_error("the draining station failed: " + run.errors.toStdString());
        }
        return run;
    }

    // Every paid or confirmed order is marked sent, and the back-end
    // answered success to a request carrying exactly its documents.
    void checkEveryDueOrderArrived(const StationRun &drained)
    {
        for (const Json &order : drained.orders) {
            if (!order["paid"].get<bool>() && !order["confirmed"].get<bool>()) {
                continue;
            }
            const QString uuid = QString::fromStdString(order["uuid"].get<std::string>());
            QVERIFY2(order["sent"].get<bool>(), qPrintable(uuid + QStringLiteral(" is not marked sent")));
            bool arrived = false;
            for (const Delivery &delivery : std::as_const(m_deliveries)) {
                // One matching success is enough, as an order may be uploaded several times. Both
                // the order and its returns must equal what is stored now, so a success for older
                // content does not count.
                arrived = arrived
                    || (delivery.answeredSuccess && delivery.body["orders"][0] == order["order"]
                        && delivery.body["returned_orders"] == order["returned_orders"]);
            }
            QVERIFY2(arrived, qPrintable(uuid + QStringLiteral(" never got a success for what it holds")));
        }
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        m_backend = std::make_unique<FakeBackend>();
        m_backend->setHandler("POST", QStringLiteral("/api/v1/sendOrderData"),
            [this](const RecordedRequest &request) { return answer(request); });
        // Other endpoints succeed throughout, so the faults hit order uploads alone.
        m_backend->setReply("POST", QStringLiteral("/api/v1/"), FakeReply::json(Json {{"message", "ok"}}),
            FakeBackend::Match::Prefix);
        m_deliveries.clear();
        m_chaos = false;
        m_downUntilMs = -1;
        m_clock.start();
    }

    void cleanup()
    {
        m_backend.reset();
        m_folder.reset();
    }

    // The writes of the order row from the payment to its upload's flags,
    // cut before each in turn.
    void aPaymentStoppedAtAnyWriteIsUploadedAfterTheRestart_data()
    {
        QTest::addColumn<int>("stopAtWrite");
        // One row for each write, counted from 1; the station gets the number as an argument.
        for (int write = 1; write <= 6; ++write) {
            QTest::addRow("before write %d", write) << write;
        }
    }

    void aPaymentStoppedAtAnyWriteIsUploadedAfterTheRestart()
    {
        QFETCH(int, stopAtWrite);
        const StationRun stopped
            = runStation({QStringLiteral("pay-and-stop"), QString::number(stopAtWrite)}, std::nullopt);
        // If the station ended by itself, it never reached the stop and the row would prove
        // nothing.
        QVERIFY2(stopped.killed, stopped.errors.constData());

        const StationRun drained = drain();
        QCOMPARE(drained.orders.size(), 1);
        const Json order = drained.orders.first();
        if (order["paid"].get<bool>()) {
            // Paid on disk: it is due for upload whatever step it stopped at.
            QVERIFY(order["confirmed"].get<bool>());
            QVERIFY(order["sent"].get<bool>());
            COMPARE_JSON(order["order"]["is_paid"], Json(true));
        } else {
            // Stopped before the payment was on disk, so the order must not be marked sent.
            QVERIFY(!order["sent"].get<bool>());
        }
        checkEveryDueOrderArrived(drained);
    }

    void killedAtRandomWhileTheBackEndMisbehaves()
    {
        QSet<QString> committed;
        constexpr int runs = 6;
        for (int run = 0; run < runs; ++run) {
            m_chaos = true;
            m_downUntilMs = -1;
            // Killed as an upload arrives, or at a moment of the run.
            const bool onRequest = run % 2 == 0;
            // Runs 0, 2 and 4 kill on request 1 to 6, as bounded(6) gives 0 to 5. The others kill
            // 300 to 1799 ms after the start.
            m_killAtRequest = onRequest ? 1 + int(m_random.bounded(6)) : -1;
            const std::optional<std::chrono::milliseconds> killAfter = onRequest
                ? std::nullopt
                : std::optional<std::chrono::milliseconds>(
                    300ms + std::chrono::milliseconds(m_random.bounded(1500)));
            const StationRun result = runStation({QStringLiteral("run"), QStringLiteral("6")}, killAfter);
            // A run may also end normally, for example when fewer requests arrive than the number
            // chosen for the kill.
            QVERIFY2(result.killed || result.exitCode == 0, result.errors.constData());
            for (const QString &uuid : result.committed) {
                committed.insert(uuid);
            }
        }
        QVERIFY2(!committed.isEmpty(), "no order was committed between the kills");

        const StationRun drained = drain();
        QHash<QString, Json> stored;
        for (const Json &order : drained.orders) {
            stored.insert(QString::fromStdString(order["uuid"].get<std::string>()), order);
        }
        for (const QString &uuid : std::as_const(committed)) {
            // The reverse is not required: a kill can fall between storing an order and reporting
            // it, so more may be stored than was reported.
            QVERIFY2(stored.contains(uuid), qPrintable(uuid + QStringLiteral(" committed but not stored")));
            QVERIFY(stored.value(uuid)["paid"].get<bool>());
        }
        checkEveryDueOrderArrived(drained);

        // Each repeat of an order: the same id and the same content.
        QHash<QString, Json> firstBody;
        QHash<qint64, QString> uuidOfLocalId;
        for (const Delivery &delivery : std::as_const(m_deliveries)) {
            const QString uuid = uuidOf(delivery.body);
            const qint64 localId = delivery.body["orders"][0]["local_id"].get<qint64>();
            // An id seen for the first time falls back to the uuid at hand and passes; later the
            // uuid must be the one remembered for that id.
            QVERIFY2(uuidOfLocalId.value(localId, uuid) == uuid, qPrintable(uuid));
            uuidOfLocalId.insert(localId, uuid);
            const Json body = withoutSentAt(delivery.body);
            // The first body of each order is the reference for all its repeats.
            if (const auto seen = firstBody.constFind(uuid); seen != firstBody.constEnd()) {
                COMPARE_JSON(body, *seen);
            } else {
                firstBody.insert(uuid, body);
            }
        }
        // Covers the other direction: if ids 1 and 2 carried the same uuid, the set would hold 1
        // entry against 2 ids.
        QCOMPARE(QSet<QString>(uuidOfLocalId.cbegin(), uuidOfLocalId.cend()).size(), uuidOfLocalId.size());
    }
};

QTEST_GUILESS_MAIN(UploadChaosTest)
#include "tst_upload_chaos.moc"
