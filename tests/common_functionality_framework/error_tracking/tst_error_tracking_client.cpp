/*
 * Drives the error-tracking client from a log record or exception to what leaves the program, and
 * checks it at the receiving end. A small HTTP server on the local machine keeps each envelope it
 * gets, and helpers take the JSON apart for comparison; another server accepts connections but
 * stays silent. Without a usable service address the client writes to a size-bounded local file
 * instead, which the tests read back. The address comes from the runtime settings, so a test sets
 * it before it creates the client. The previous sink, the settings and the named periods are
 * restored after each test.
 */
#include "common_functionality_framework/error_tracking/error_tracking_client.h"
#include "common_functionality_framework/error_tracking/error_tracking_dsn.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/runtime_settings.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <nlohmann/json.hpp>

#include <memory>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
// The parts of one request are copied out, because the request object is only valid inside the
// route handler while the tests look at them later.
struct Received
{
    QString path;
    QByteArray auth;
    QByteArray contentType;
    QByteArray body;
};

// A stand-in for the error-tracking service on this machine.
class FakeCollector
{
public:
    FakeCollector()
    {
        // The placeholder matches the project segment of the path. Its value is ignored since the
        // whole path is stored, and a request to some other path is never recorded.
        m_server.route("/api/<arg>/envelope/", [this](const QString &, const QHttpServerRequest &request) {
            m_received.append({request.url().path(), request.value("X-Sentry-Auth"),
                request.value("Content-Type"), request.body()});
            // The status is read for each request, so a test can set it any time before it sends.
            return QHttpServerResponse(QHttpServerResponder::StatusCode(status));
        });
        // With no port given the system picks a free one. dsn() builds on this value, so listening
        // has to come first.
        port = m_server.listen(QHostAddress::LocalHost);
    }

    // The key "publickey" should turn up in the auth header and the project 42 in the path, as
    // /api/42/envelope/.
    QString dsn() const { return QStringLiteral("http://publickey@127.0.0.1:%1/42").arg(port); }
    const QList<Received> &received() const { return m_received; }

    int status = 200;
    quint16 port = 0;

private:
    QHttpServer m_server;
    QList<Received> m_received;
};

// Accepts connections and never answers.
class SilentServer
{
public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        // The sockets are kept open and owned by the server, so a client sees a working connection
        // without a reply rather than a disconnect. The count lets a test wait until a send has
        // really begun.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                ++m_accepted;
            }
        });
    }
    QString dsn() const { return QStringLiteral("http://k@127.0.0.1:%1/1").arg(m_server.serverPort()); }
    int accepted() const { return m_accepted; }

private:
    QTcpServer m_server;
    int m_accepted = 0;
};

// The three lines of an envelope with one item.
struct Envelope
{
    Json header;
    Json itemHeader;
    QByteArray payloadBytes;
    Json payload;
};

// Splits the body at its newlines into header, item header and payload. With fewer than three
// pieces the fields stay null. More are allowed, because the newline that ends the body yields a
// fourth, empty piece.
Envelope parseEnvelope(const QByteArray &body)
{
    const QList<QByteArray> lines = body.split('\n');
    Envelope e;
    if (lines.size() < 3) {
        return e;
    }
    // With exceptions turned off, a malformed line becomes a discarded value instead of throwing
    // from the parser.
    e.header = Json::parse(lines.at(0).constBegin(), lines.at(0).constEnd(), nullptr, false);
    e.itemHeader = Json::parse(lines.at(1).constBegin(), lines.at(1).constEnd(), nullptr, false);
    // The raw bytes are kept beside the parsed form because the item header states a byte length,
    // which a new dump of the JSON need not reproduce.
    e.payloadBytes = lines.at(2);
    e.payload = Json::parse(lines.at(2).constBegin(), lines.at(2).constEnd(), nullptr, false);
    return e;
}

// Reads one JSON value per line, oldest first, and skips the empty piece after the last newline. A
// file that cannot be opened gives an empty list, which the size checks then catch.
QList<Json> fileLines(const QString &path)
{
    QFile file(path);
    QList<Json> out;
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            out.append(Json::parse(line.constBegin(), line.constEnd(), nullptr, false));
        }
    }
    return out;
}

// The value at a JSON pointer, or null when there is none.
Json at(const Json &root, const char *pointer)
{
    const Json::json_pointer where(pointer);
    // Looking before reading avoids the exception that at() throws for a missing path, so a test
    // fails on a comparison with null instead.
    if ((!root.is_object() && !root.is_array()) || !root.contains(where)) {
        return Json();
    }
    return root.at(where);
}

// Strings come out bare and other values as compact JSON, so the number 12 and the string "12"
// look the same here. Objects keep their insertion order, so expected objects must list their keys
// in the order the client writes them. Invalid UTF-8 is replaced rather than thrown on.
QString text(const Json &value)
{
    return QString::fromStdString(value.is_string()
            ? value.get<std::string>()
            : value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Accepts exactly 32 lower-case hex digits, which is 16 bytes; upper case or dashes fail.
bool isHexId(const Json &value)
{
    static const QRegularExpression rule(QStringLiteral("^[0-9a-f]{32}$"));
    return value.is_string() && rule.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// The level is fixed to Error, which is why the tests that use this helper expect "error" in the
// output.
LogRecord record(const QString &message, Json attributes = Json::object())
{
    LogRecord r;
    r.level = ErrorLevel::Error;
    r.message = message;
    r.attributes = std::move(attributes);
    return r;
}
} // namespace

class ErrorTrackingClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    // The sink found before the test. Tests that install a client change what the static
    // ErrorTracking calls reach, so cleanup() puts this one back.
    std::shared_ptr<ErrorTrackingSink> m_previousSink;

    // The setting is written first because the client takes its service address from it on
    // creation.
    std::shared_ptr<ErrorTrackingClient> clientFor(const QString &dsn)
    {
        RuntimeSettings::set(QStringLiteral("errorTrackingDsn"), dsn);
        return ErrorTrackingClient::create();
    }

private Q_SLOTS:
    // The temporary folder is in place before a client is created, so the local log file lands
    // there and each test starts with an empty one.
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        m_previousSink = ErrorTracking::sink();
        RuntimeSettings::set(QStringLiteral("errorTrackingDsn"), QString());
    }

    void cleanup()
    {
        ErrorTracking::setSink(m_previousSink);
        RuntimeSettings::remove(QStringLiteral("errorTrackingDsn"));
        RuntimeSettings::remove(QStringLiteral("errorTrackingLogLimitBytes"));
        NamedPeriods::reset();
        // Objects passed to deleteLater() normally wait for the event loop. Forcing their deletion
        // here ends them before the folder is removed and before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_folder.reset();
    }

    void aLogRecordArrivesAsALogEnvelope()
    {
        // The clock is fixed so that the sending time and the record's timestamp can be compared
        // as exact values.
        TestClock clock(QDateTime(QDate(2026, 2, 3), QTime(10, 20, 30, 400), Qt::UTC));
        FakeCollector collector;
        auto client = clientFor(collector.dsn());
        QVERIFY(client->hasService());
        // The attributes hold one string, one integer, one boolean and one double, to cover the
        // type names checked further down.
        const bool accepted = TestWait::waitFor(
            client->sendLog(record(QStringLiteral("{endpoint: https://back.end/api/v1/x, status_code: 404}"),
                Json {{"endpoint", "https://back.end/api/v1/x"}, {"branch_id", 12}, {"ok", false},
                    {"rate", 1.5}})));
        QVERIFY(accepted);
        QCOMPARE(collector.received().size(), 1);
        const Received &r = collector.received().first();
        QCOMPARE(r.path, QStringLiteral("/api/42/envelope/"));
        QCOMPARE(r.contentType, QByteArray("application/x-sentry-envelope"));
        QVERIFY(r.auth.startsWith("Sentry "));
        QVERIFY(r.auth.contains("sentry_version=7"));
        QVERIFY(r.auth.contains("sentry_key=publickey"));
        QVERIFY(r.auth.contains("sentry_client=tavrix/2.5.0+1"));

        const Envelope e = parseEnvelope(r.body);
        QCOMPARE(e.header.value("sent_at", std::string()), std::string("2026-02-03T10:20:30.400Z"));
        QCOMPARE(e.itemHeader.value("type", std::string()), std::string("log"));
        QCOMPARE(e.itemHeader.value("item_count", 0), 1);
        QCOMPARE(e.itemHeader.value("content_type", std::string()),
            std::string("application/vnd.sentry.items.log+json"));
        // The length counts the payload's bytes without the newline after it. The default of -1
        // makes a missing length fail, as no size is negative.
        QCOMPARE(e.itemHeader.value("length", qsizetype(-1)), e.payloadBytes.size());
        QVERIFY(r.body.endsWith('\n'));

        QCOMPARE(at(e.payload, "/items").size(), size_t(1));
        const Json log = at(e.payload, "/items/0");
        QCOMPARE(log.value("level", std::string()), std::string("error"));
        QCOMPARE(log.value("body", std::string()),
            std::string("{endpoint: https://back.end/api/v1/x, status_code: 404}"));
        QVERIFY(isHexId(at(log, "/trace_id")));
        // This is 2026-02-03 10:20:30.400 UTC in seconds since 1970, with the milliseconds as the
        // fraction .4. QCOMPARE allows doubles a tiny relative difference, here under two
        // milliseconds.
        QCOMPARE(log.value("timestamp", 0.0), 1770114030.4);
        const Json attributes = at(log, "/attributes");
        // Each attribute is wrapped as an object with value and type. The value keeps its JSON
        // type: 12 stays a number and is labelled integer.
        QCOMPARE(text(at(attributes, "/endpoint")),
            text((Json {{"value", "https://back.end/api/v1/x"}, {"type", "string"}})));
        QCOMPARE(text(at(attributes, "/branch_id")), text((Json {{"value", 12}, {"type", "integer"}})));
        QCOMPARE(text(at(attributes, "/ok")), text((Json {{"value", false}, {"type", "boolean"}})));
        QCOMPARE(text(at(attributes, "/rate")), text((Json {{"value", 1.5}, {"type", "double"}})));
        QCOMPARE(text(at(attributes, "/sentry.release/value")), text(Json("tavrix@2.5.0+1")));
    }

    void anExceptionArrivesWithItsStackFrames()
    {
        FakeCollector collector;
        auto client = clientFor(collector.dsn());
        ErrorEvent event;
        event.type = QStringLiteral("std::runtime_error");
        event.message = QStringLiteral("the drawer did not open");
        // Two lines in the usual backtrace form, module(symbol+offset) [address], with the
        // innermost call first.
        event.stackTrace = QStringLiteral("/opt/tavrix/libapp.so(_ZN6Drawer4openEv+0x1f) [0x7f00000010]\n"
                                          "/opt/tavrix/tavrix(main+0x2a) [0x55000020]");
        event.attributes = Json {{"context", "event loop"}};
        QVERIFY(TestWait::waitFor(client->sendEvent(event)));
        QCOMPARE(collector.received().size(), 1);

        const Envelope e = parseEnvelope(collector.received().first().body);
        QCOMPARE(e.itemHeader.value("type", std::string()), std::string("event"));
        QCOMPARE(e.itemHeader.value("length", qsizetype(-1)), e.payloadBytes.size());
        QVERIFY(isHexId(at(e.header, "/event_id")));
        // The same id has to appear in the envelope header and in the event itself.
        QCOMPARE(text(at(e.payload, "/event_id")), text(at(e.header, "/event_id")));
        QCOMPARE(text(at(e.payload, "/level")), text(Json("error")));
        QCOMPARE(text(at(e.payload, "/release")), text(Json("tavrix@2.5.0+1")));
        // An event's attributes travel under "extra" as plain values, unlike the typed wrappers of
        // a log record.
        QCOMPARE(text(at(e.payload, "/extra/context")), text(Json("event loop")));
        const Json exception = at(e.payload, "/exception/values/0");
        QCOMPARE(text(at(exception, "/type")), text(Json("std::runtime_error")));
        QCOMPARE(text(at(exception, "/value")), text(Json("the drawer did not open")));
        const Json frames = at(exception, "/stacktrace/frames");
        QCOMPARE(frames.size(), size_t(2));
        // Outermost first, C++ names demangled.
        QCOMPARE(text(at(frames, "/0/function")), text(Json("main")));
        QCOMPARE(text(at(frames, "/0/package")), text(Json("/opt/tavrix/tavrix")));
        // The innermost call came first in the text and is last here, so the client reversed the
        // order. The symbol _ZN6Drawer4openEv has become Drawer::open(), while main stays as it
        // is.
        QCOMPARE(text(at(frames, "/1/function")), text(Json("Drawer::open()")));
        QCOMPARE(text(at(frames, "/1/instruction_addr")), text(Json("0x7f00000010")));
    }

    void aCapturedExceptionCarriesTheCallersStack()
    {
        FakeCollector collector;
        RuntimeSettings::set(QStringLiteral("errorTrackingDsn"), collector.dsn());
        // install() makes the client the target of the static ErrorTracking calls used next,
        // whereas the tests above call their client directly.
        auto client = ErrorTrackingClient::install();
        ErrorTracking::captureException(std::runtime_error("unexpected"), QStringLiteral("test"));
        // captureException() gives nothing to await, so the test runs the event loop until the
        // request has come in.
        QVERIFY(TestWait::waitUntil([&] { return collector.received().size() == 1; }, 5s));
        const Envelope e = parseEnvelope(collector.received().first().body);
        const Json exception = at(e.payload, "/exception/values/0");
        QCOMPARE(text(at(exception, "/value")), text(Json("unexpected")));
        QVERIFY(!at(exception, "/stacktrace").is_null());
        // Which frames appear depends on the platform and build, so only a depth of more than two
        // is asked for.
        QVERIFY(at(exception, "/stacktrace/frames").size() > 2);
    }

    void aLogFromAnotherThreadArrives()
    {
        FakeCollector collector;
        RuntimeSettings::set(QStringLiteral("errorTrackingDsn"), collector.dsn());
        auto client = ErrorTrackingClient::install();
        std::unique_ptr<QThread> worker(QThread::create([] {
            ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("from a worker"), Json {{"n", 1}});
        }));
        worker->start();
        // This blocks the main thread without running its event loop. Logging on the worker
        // therefore has to return without help from the main thread, or the wait ends after five
        // seconds and the test fails.
        QVERIFY(worker->wait(5000));
        QVERIFY(TestWait::waitUntil([&] { return collector.received().size() == 1; }, 5s));
        const Envelope e = parseEnvelope(collector.received().first().body);
        QCOMPARE(text(at(e.payload, "/items/0/body")), text(Json("from a worker")));
        // The level Warning is written as "warn" in the envelope, not as its full name.
        QCOMPARE(text(at(e.payload, "/items/0/level")), text(Json("warn")));
    }

    void aRefusalIsNotAcceptance_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("rate limited") << 429;
        QTest::newRow("forbidden") << 403;
        // A redirect counts as a refusal as well: only an accepting answer means that the record
        // was delivered.
        QTest::newRow("redirect") << 302;
    }
    void aRefusalIsNotAcceptance()
    {
        QFETCH(int, status);
        FakeCollector collector;
        collector.status = status;
        auto client = clientFor(collector.dsn());
        QCOMPARE(TestWait::waitFor(client->sendLog(record(QStringLiteral("x")))), false);
        QCOMPARE(TestWait::waitFor(client->sendEvent(ErrorEvent {})), false);
        // A refused record is reported to the caller as false and is not diverted to the local
        // file, which serves only a client without a service.
        QVERIFY(!QFile::exists(client->localLogPath()));
    }

    void anAcceptingAnswerOtherThan200Counts()
    {
        FakeCollector collector;
        // Any success status should do, not just 200.
        collector.status = 202;
        auto client = clientFor(collector.dsn());
        QVERIFY(TestWait::waitFor(client->sendLog(record(QStringLiteral("x")))));
    }

    void aClosedPortIsNotAcceptance()
    {
        quint16 port = 0;
        {
            // The probe finds a free port and closes it at the end of the block, so the client
            // then connects to a port where nothing listens.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        auto client = clientFor(QStringLiteral("http://k@127.0.0.1:%1/1").arg(port));
        QCOMPARE(TestWait::waitFor(client->sendLog(record(QStringLiteral("x"))), 10s), false);
    }

    void aServiceThatNeverAnswersTimesOut()
    {
        ShortPeriods periods(1.0);
        // Only the send timeout is shortened; 300 ms keeps the test quick.
        periods.set(QStringLiteral("errorTrackingSendTimeout"), 300ms);
        SilentServer silent;
        auto client = clientFor(silent.dsn());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(TestWait::waitFor(client->sendLog(record(QStringLiteral("x"))), 10s), false);
        // The lower bound shows that the client really waited instead of failing at once, with 50
        // ms of slack for coarse timers. The upper bound stays well below the ten seconds the test
        // itself would wait.
        QVERIFY(timer.elapsed() >= 250);
        QVERIFY(timer.elapsed() < 5000);
    }

    // Two sends hang on a silent server while the last reference to their client is dropped. Both
    // must still finish, with false, since a coroutine that is never resumed would leave its
    // caller waiting for good.
    void aClientThatGoesAwayEndsItsSendsAsNotDelivered()
    {
        SilentServer silent;
        auto client = clientFor(silent.dsn());
        std::optional<bool> first;
        std::optional<bool> second;
        auto send
            = [](std::shared_ptr<ErrorTrackingClient> c, std::optional<bool> &out) -> QCoro::Task<void> {
            // The send starts with this call, before anything is awaited, so it is already running
            // when the coroutine lets go of the client.
            auto sending = c->sendLog(record(QStringLiteral("x")));
            // The coroutine gives up its own reference here. Otherwise it would keep the client
            // alive and the reset in the test would destroy nothing.
            c.reset();
            out = co_await std::move(sending);
        };
        // The tasks are kept in variables, and the two optionals they write to are declared
        // earlier and so outlive them.
        auto a = send(client, first);
        auto b = send(client, second);
        // The sends are under way when the client goes.
        QVERIFY(TestWait::waitUntil([&] { return silent.accepted() >= 1; }, 5s));
        // Both coroutines have dropped their copies by now, so this was the last reference the
        // test held.
        client.reset();
        QVERIFY(TestWait::waitUntil([&] { return first.has_value() && second.has_value(); }, 5s));
        QCOMPARE(*first, false);
        QCOMPARE(*second, false);
    }

    void withoutADsnEventsGoToTheLocalFile()
    {
        auto client = ErrorTrackingClient::create();
        QVERIFY(!client->hasService());
        QCOMPARE(client->localLogPath(), m_folder->filePath(QStringLiteral("error_tracking.log")));
        QVERIFY(
            TestWait::waitFor(client->sendLog(record(QStringLiteral("report"), Json {{"endpoint", "e"}}))));
        ErrorEvent event;
        event.type = QStringLiteral("std::logic_error");
        event.message = QStringLiteral("bad state");
        event.stackTrace = QStringLiteral("a\nb");
        QVERIFY(TestWait::waitFor(client->sendEvent(event)));

        // Each accepted send adds one line, in the order of sending.
        const QList<Json> lines = fileLines(client->localLogPath());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(text(at(lines[0], "/kind")), text(Json("log")));
        QCOMPARE(text(at(lines[0], "/level")), text(Json("error")));
        QCOMPARE(text(at(lines[0], "/message")), text(Json("report")));
        QCOMPARE(text(at(lines[0], "/attributes/endpoint")), text(Json("e")));
        QCOMPARE(text(at(lines[1], "/kind")), text(Json("event")));
        QCOMPARE(text(at(lines[1], "/type")), text(Json("std::logic_error")));
        // The line break inside the trace is escaped in the JSON, so the record still takes a
        // single line of the file.
        QCOMPARE(text(at(lines[1], "/stackTrace")), text(Json("a\nb")));
    }

    void theLocalFileKeepsItsBound()
    {
        // The bound is set before the client is created, which then reports it through
        // localLogLimit().
        RuntimeSettings::set(QStringLiteral("errorTrackingLogLimitBytes"), 2000);
        auto client = ErrorTrackingClient::create();
        QCOMPARE(client->localLogLimit(), qint64(2000));
        // Each record holds over 100 bytes, so 60 of them exceed 6000. Two files of at most 2000
        // bytes cannot hold that, so the oldest records have to be dropped.
        for (int i = 0; i < 60; ++i) {
            QVERIFY(TestWait::waitFor(client->sendLog(
                record(QStringLiteral("record %1 ").arg(i) + QString(100, QLatin1Char('x'))))));
        }
        const QString current = client->localLogPath();
        const QString previous = current + QStringLiteral(".1");
        QVERIFY(QFileInfo(current).size() <= 2000);
        QVERIFY(QFileInfo::exists(previous));
        QVERIFY(QFileInfo(previous).size() <= 2000);
        const QList<Json> lines = fileLines(current);
        QVERIFY(!lines.isEmpty());
        // Moving to a fresh file must not lose the record that caused it: the newest one is always
        // in the current file.
        QVERIFY(text(at(lines.last(), "/message")).startsWith(QStringLiteral("record 59 ")));

        // A record larger than the bound is cut down, not lost and not overflowing.
        QVERIFY(TestWait::waitFor(client->sendLog(
            record(QString(10000, QLatin1Char('y')), Json {{"big", std::string(5000, 'z')}}))));
        QVERIFY(QFileInfo(current).size() <= 2000);
        // An oversized record stays valid JSON: its attributes are left out, its message is
        // shortened, and a flag says so.
        const Json last = fileLines(current).last();
        QCOMPARE(text(at(last, "/truncated")), text(Json(true)));
        QVERIFY(!last.contains("attributes"));
        QVERIFY(text(at(last, "/message")).size() < 2000);
    }

    void unusableAddressesFallBackToTheLocalFile_data()
    {
        QTest::addColumn<QString>("dsn");
        // Plain http is accepted only for the local machine, as the "local relay" row of the next
        // table shows.
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://key@errors.example.com/3");
        QTest::newRow("no key") << QStringLiteral("https://errors.example.com/3");
        QTest::newRow("no project") << QStringLiteral("https://key@errors.example.com/");
        QTest::newRow("other scheme") << QStringLiteral("ftp://key@errors.example.com/3");
        QTest::newRow("not an address") << QStringLiteral("not a dsn");
    }
    void unusableAddressesFallBackToTheLocalFile()
    {
        QFETCH(QString, dsn);
        QCOMPARE(ErrorTrackingDsn::parse(dsn).has_value(), false);
        auto client = clientFor(dsn);
        QVERIFY(!client->hasService());
        // The send still counts as accepted, because the record was stored in the local file.
        QVERIFY(TestWait::waitFor(client->sendLog(record(QStringLiteral("x")))));
        QCOMPARE(fileLines(client->localLogPath()).size(), 1);
    }

    void theEnvelopeAddressFollowsTheDsn_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("envelope");
        QTest::newRow("plain") << QStringLiteral("https://abc@o1.ingest.example.com/77")
                               << QStringLiteral("https://o1.ingest.example.com/api/77/envelope/");
        // A path before the project is kept in front of "api": /tracking/5 becomes
        // /tracking/api/5/envelope/, and the port stays.
        QTest::newRow("port and path")
            << QStringLiteral("https://abc@errors.example.com:8443/tracking/5")
            << QStringLiteral("https://errors.example.com:8443/tracking/api/5/envelope/");
        QTest::newRow("local relay") << QStringLiteral("http://abc@localhost:9000/2")
                                     << QStringLiteral("http://localhost:9000/api/2/envelope/");
    }
    void theEnvelopeAddressFollowsTheDsn()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, envelope);
        const auto parsed = ErrorTrackingDsn::parse(dsn);
        QVERIFY(parsed);
        QCOMPARE(parsed->envelopeUrl().toString(), envelope);
        // The key is taken out of the address and is absent from the envelope URL; it is sent in
        // the auth header instead.
        QCOMPARE(parsed->publicKey(), QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(ErrorTrackingClientTest)
#include "tst_error_tracking_client.moc"
