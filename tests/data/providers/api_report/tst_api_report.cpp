/*
 * Sends API calls through a provider to a fake back-end and checks what becomes of the failures: a
 * masked row in the report store, then a log record handed to the error-tracking sink, then the
 * row marked as sent. Saving and sending go on after a call has returned, so the tests poll for
 * the expected rows, or let the work settle before they check that nothing happened. A
 * controllable sink counts and slows the hand-overs, which makes the resend queue's parallelism
 * and pauses measurable. Other stores stand in where a save has to fail or hang. The last tests
 * check secret masking and the error text for a screen without making any call.
 */
#include "common_functionality_framework/error_tracking/error_tracking_client.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/error_tracking.h"
#include "logic/report_secret_mask.h"
#include "logic/runtime_settings.h"
#include "logic/task_queue.h"
#include "logic/task_scope.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <qcoro/qcorotimer.h>

#include <coroutine>
#include <memory>
#include <utility>

using namespace std::chrono_literals;

namespace {
// An error-tracking service the test controls: whether it accepts, how long
// a hand-over takes, and how many run at once.
class ControlledSink final : public ErrorTrackingSink
{
public:
    // Read when a hand-over ends, not when it starts, so a change made during the delay still
    // decides that record's result.
    bool accept = true;
    std::chrono::milliseconds delay {0};
    int inFlight = 0;
    int maxInFlight = 0;
    // Milliseconds from the sink's construction to the start of each hand-over, in starting order.
    // The tests compare differences between entries, so the zero point does not matter.
    QList<qint64> starts;
    // Records whose hand-over ended, including those refused because accept is false. Its size
    // therefore counts finished attempts, not successes.
    QList<LogRecord> delivered;
    QList<ErrorEvent> events;
    QElapsedTimer clock;

    ControlledSink() { clock.start(); }
    void captureEvent(const ErrorEvent &event) override { events.append(event); }
    void captureLog(const LogRecord &record) override { delivered.append(record); }
    QCoro::Task<bool> deliverLog(LogRecord record) override
    {
        // The counters go up before the first suspension point. A second hand-over that starts
        // while this one sleeps then finds inFlight at 1 and raises maxInFlight to 2.
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        starts.append(clock.elapsed());
        // With no delay the coroutine has no suspension here and runs straight through to its
        // result.
        if (delay > 0ms) {
            co_await QCoro::sleepFor(delay);
        }
        --inFlight;
        delivered.append(record);
        co_return accept;
    }
};

// A store in which a save ends normally but yields no id, which is how a store tells its caller
// that the row was not kept.
class FailingStore final : public ApiReportStore
{
public:
    QCoro::Task<std::optional<qint64>> save(ApiReportRow) override { co_return std::nullopt; }
    QCoro::Task<QList<ApiReportRow>> selectUnsent() override { co_return QList<ApiReportRow> {}; }
};

// A store whose first save holds until the test lets it end; it keeps what
// it was given.
class HeldStore final : public ApiReportStore
{
public:
    // An awaitable that always suspends and leaves the coroutine's handle in the store's waiting
    // field. Nothing resumes that coroutine until release() does.
    struct Hold
    {
        std::coroutine_handle<> *waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { *waiting = handle; }
        void await_resume() const noexcept { }
    };

    std::coroutine_handle<> waiting;
    bool held = true;
    // A log of saves rather than a table: saving the same row twice gives two entries with the
    // same id, so a test can see each state the row went through.
    QList<ApiReportRow> saved;

    QCoro::Task<std::optional<qint64>> save(ApiReportRow row) override
    {
        // The exchange clears the flag before suspending, so just the first save holds and later
        // ones pass straight through.
        if (std::exchange(held, false)) {
            co_await Hold {&waiting};
        }
        // A new row gets the next number, 1 for the first; a row that already has an id keeps it,
        // as an update would.
        row.id = row.id.value_or(saved.size() + 1);
        saved.append(row);
        co_return row.id;
    }
    QCoro::Task<QList<ApiReportRow>> selectUnsent() override { co_return QList<ApiReportRow> {}; }
    // Continues the held save on the caller's stack and returns true, or returns false when no
    // save is waiting.
    bool release()
    {
        // The field is emptied before the resume, because the coroutine may run to its end inside
        // resume() and its handle must not be used again after that.
        const auto handle = std::exchange(waiting, nullptr);
        if (!handle) {
            return false;
        }
        handle.resume();
        return true;
    }
};

// Gives a local port on which nothing listens, so that a connection to it is refused at once
// instead of timing out. Listening on port 0 makes the system choose a free one, and closing the
// probe frees it again.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Builds a row for a failed call, with n making its address distinct. The id is left unset, so
// saving it adds a new row.
ApiReportRow unsentRow(int n)
{
    ApiReportRow row;
    row.api = QStringLiteral("https://h/api/v1/r%1").arg(n);
    row.api_request = QStringLiteral("{}");
    row.status_code = 500;
    row.date_time = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    return row;
}

User staffMember()
{
    User user;
    user.membership_no = QStringLiteral("M-100");
    user.branch_id = 7;
    user.staff_no = QStringLiteral("42");
    return user;
}

// The attributes as JSON text, so that one comparison covers the keys, their order and the types
// of the values.
QString attributeText(const LogRecord &record)
{
    return JsonText::dumpText(record.attributes);
}
} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around each one and around
// each data row. Every case thus starts with its own fixture, empty sink and default language.
class ApiReportTest : public QObject
{
    Q_OBJECT

private:
    // The report resend's pauses and the sink's delays run on the system's clock.
    std::optional<ServiceTestFixture> f;
    std::shared_ptr<ControlledSink> m_sink;
    // The sink that was set before the test, put back by cleanup() because the sink is shared by
    // the whole process.
    std::shared_ptr<ErrorTrackingSink> m_previousSink;

    MainApiController &service() { return f->registry().read<RestaurantProvider>(); }
    // The provider under test. Not to be confused with f->reports(), which is the store where the
    // provider's rows end up.
    ApiReportProvider &reports() { return f->registry().read<ApiReportProvider>(); }

    // Makes one call and blocks until its response is there. The 10 s wait is longer than the 5 s
    // request time-out, so a silent server shows up as a timed-out response rather than as a
    // failed wait. The report of a failed call may still be on its way when this returns.
    ApiResponse call(const QString &path, HttpMethod method = HttpMethod::GET, const Json &data = Json(),
        std::chrono::milliseconds timeout = 5s)
    {
        return TestWait::waitFor(service().callApiEndPoint(path, method, data, timeout), 10s);
    }

    // Waits until the store holds exactly n rows and all of them have the given sent flag. A
    // surplus row makes it fail just as a missing one does.
    bool waitForRows(int n, bool sent)
    {
        return TestWait::waitUntil(
            [&] {
                const QList<ApiReportRow> rows = f->reports().rows();
                return rows.size() == n && std::all_of(rows.begin(), rows.end(), [&](const ApiReportRow &r) {
                    return r.is_sent_to_server == sent;
                });
            },
            5s);
    }

private Q_SLOTS:
    // Runs once, ahead of every init(), so the certificate is accepted before the first connection
    // to the fake back-end is opened.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        // No fixed time is given for the clock, since these tests measure and wait for real
        // pauses.
        f.emplace(ServiceTestFixture::Options {.clockAt = std::nullopt});
        m_sink = std::make_shared<ControlledSink>();
        m_previousSink = ErrorTracking::sink();
        ErrorTracking::setSink(m_sink);
    }

    void cleanup()
    {
        // Detached saves and sends end before their services go.
        TestWait::settle(5s);
        // The sink is switched back after the settling, so late hand-overs still reach this test's
        // sink and not the one that was there before.
        ErrorTracking::setSink(m_previousSink);
        f.reset();
    }

    void aNotFoundReplyBecomesOneMaskedRowThatIsSent()
    {
        // The reply has secrets of its own, under keys in different letter case, so masking is
        // checked for the response as well as for the request.
        f->backend().setReply("POST", "/api/v1/orders",
            FakeReply::json(
                {{"message", "Not found"}, {"access_token", "leak-1"}, {"Authorization", "Bearer leak-2"}},
                404));
        const Json data
            = {{"token", "s3cr3t"}, {"pin", 1234}, {"items", {{{"password", "pw"}, {"qty", 2}}}}, {"n", 1}};
        const ApiResponse response = call(QStringLiteral("orders"), HttpMethod::POST, data);
        QCOMPARE(response.statusCode, 404);
        // A row is saved unsent and marked sent after the sink has accepted it, so waiting for the
        // flag also guarantees that the record has been delivered.
        QVERIFY(waitForRows(1, true));

        const ApiReportRow row = f->reports().rows().first();
        QCOMPARE(row.api, f->host().apiAddress(QStringLiteral("orders")));
        QCOMPARE(row.status_code, std::optional<qint64>(404));
        QVERIFY(!row.is_timeout);
        QVERIFY(row.api_response_time_in_milliseconds.has_value());
        // The request is stored as it was sent, not as it was passed in: the top-level number 1
        // appears as the text "1", while qty inside the list stays the number 2. Masking replaces
        // a value whatever its type, so pin 1234 becomes "***" too.
        QCOMPARE(row.api_request,
            QStringLiteral("{\"token\":\"***\",\"pin\":\"***\",\"items\":[{\"password\":\"***\",\"qty\":2}],"
                           "\"n\":\"1\"}"));
        QCOMPARE(row.api_response,
            QStringLiteral("{\"message\":\"Not found\",\"access_token\":\"***\",\"Authorization\":\"***\"}"));
        // The back-end itself got the real data.
        QCOMPARE(f->backend().lastRequest().json().at("token").get<std::string>(), std::string("s3cr3t"));

        QCOMPARE(m_sink->delivered.size(), 1);
        const LogRecord &record = m_sink->delivered.first();
        QVERIFY(record.level == ErrorLevel::Error);
        const QString expectedStart = QStringLiteral("{endpoint: ")
            + f->host().apiAddress(QStringLiteral("orders"))
            + QStringLiteral(", status_code: 404, response_time: ");
        QVERIFY2(record.message.startsWith(expectedStart), qPrintable(record.message));
        QVERIFY(record.message.contains(QStringLiteral(", request: ") + *row.api_request
            + QStringLiteral(", response: ") + *row.api_response + QStringLiteral(", datetime: ")));
        // Nobody is logged in here. The message then spells out null for the three staff fields,
        // while the attributes checked below leave them out entirely.
        QVERIFY(record.message.endsWith(
            QStringLiteral(", membership_no: null, branch_id: null, staff_no: null}")));
        for (const QString &secret : {QStringLiteral("s3cr3t"), QStringLiteral("leak-1"),
                 QStringLiteral("leak-2"), QStringLiteral("1234"), QStringLiteral("pw\"")}) {
            QVERIFY2(!record.message.contains(secret), qPrintable(secret));
        }
        QCOMPARE(attributeText(record),
            QStringLiteral("{\"endpoint\":\"%1\"}").arg(f->host().apiAddress(QStringLiteral("orders"))));
    }

    // With a session in place the staff member's fields appear both at the end of the message and
    // as attributes. The session has to be set before the call, as the request takes its token
    // from it.
    void theLoggedInStaffMemberIsNamedInTheRecord()
    {
        AuthorizationProvider &authorization = f->registry().read<AuthorizationProvider>();
        Auth session;
        session.token = QStringLiteral("tok-9");
        session.user = staffMember();
        authorization.setAuthForTest(session);
        f->backend().setReply("GET", "/api/v1/shifts", FakeReply::json({{"message", "boom"}}, 500));
        call(QStringLiteral("shifts"));
        QCOMPARE(f->backend().lastRequest().header("Authorization"), QByteArray("Bearer tok-9"));
        QVERIFY(waitForRows(1, true));
        const LogRecord &record = m_sink->delivered.first();
        QVERIFY(
            record.message.endsWith(QStringLiteral(", membership_no: M-100, branch_id: 7, staff_no: 42}")));
        // Attribute values are texts, so branch 7 is "7" here, whereas the message shows it
        // without quotes.
        QCOMPARE(attributeText(record),
            QStringLiteral(
                "{\"endpoint\":\"%1\",\"membership_no\":\"M-100\",\"branch_id\":\"7\",\"staff_no\":\"42\"}")
                .arg(f->host().apiAddress(QStringLiteral("shifts"))));
    }

    void aTimeOutBecomesATimeoutRow()
    {
        // The back-end takes the request and does not answer, so the 1 s limit passed to the call
        // is what ends it.
        f->backend().setReply("GET", "/api/v1/slow", FakeReply::silence());
        const ApiResponse response = call(QStringLiteral("slow"), HttpMethod::GET, Json(), 1s);
        QVERIFY(response.isTimeout);
        QCOMPARE(response.statusCode, 0);
        QVERIFY(waitForRows(1, true));
        const ApiReportRow row = f->reports().rows().first();
        QVERIFY(row.is_timeout);
        // Without a reply there is no status, body or duration to store. The record's message
        // fills those places with "timeout" and null.
        QVERIFY(!row.status_code);
        QVERIFY(!row.api_response);
        QVERIFY(!row.api_response_time_in_milliseconds);
        QCOMPARE(row.api_request, QStringLiteral("{}"));
        const QString message = m_sink->delivered.first().message;
        QVERIFY2(message.contains(QStringLiteral(
                     ", status_code: timeout, response_time: null, request: {}, response: null, datetime: ")),
            qPrintable(message));
        // A time-out alone does not put the "not connected" notice on the screen; that is kept for
        // network errors.
        QCOMPARE(f->shell().notices().size(), 0);
    }

    void successfulAndCleanCallsStoreNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("200") << FakeReply::json({{"data", 1}});
        QTest::newRow("204") << FakeReply::empty(204);
        // A body that cannot be read as JSON is no reason for a report as long as the status is
        // 200.
        QTest::newRow("200 that is not JSON") << FakeReply::bytes("<html/>", "text/html", 200);
    }

    void successfulAndCleanCallsStoreNothing()
    {
        QFETCH(FakeReply, reply);
        f->backend().setReply("GET", "/api/v1/ok", reply);
        call(QStringLiteral("ok"));
        // A row that should not exist cannot be waited for, so all background work is left to
        // finish before the store and the sink are checked.
        TestWait::settle(5s);
        QVERIFY(f->reports().rows().isEmpty());
        QVERIFY(m_sink->delivered.isEmpty());
    }

    void aNetworkErrorMarksTheServerUnreachableAndShowsTheNotice_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::newRow("Arabic") << false << QStringLiteral("غير متصل الآن");
        QTest::newRow("English") << true << QStringLiteral("Not connected");
    }

    void aNetworkErrorMarksTheServerUnreachableAndShowsTheNotice()
    {
        QFETCH(bool, english);
        QFETCH(QString, text);
        AppSettingsProvider &settings = f->registry().read<AppSettingsProvider>();
        // A fresh fixture starts in Arabic, so one toggle gives English and the other data row
        // needs none.
        if (english) {
            TestWait::waitFor(settings.toggleLanguage());
        }
        TimeProvider &time = f->registry().read<TimeProvider>();
        // The spy is attached before the call; otherwise the one change signal could be missed.
        QSignalSpy timeChanged(&time, &TimeProvider::changed);
        f->pointAt(QStringLiteral("127.0.0.1:%1").arg(closedPort()));

        const ApiResponse response = call(QStringLiteral("items"));
        QVERIFY(response.isNetworkError);
        // The notice is polled for because it may appear after the response has been returned.
        QVERIFY(TestWait::waitUntil([&] { return !f->shell().notices().isEmpty(); }, 2s));
        QCOMPARE(f->shell().notices().size(), 1);
        QCOMPARE(f->shell().notices().first().text, text);
        QCOMPARE(f->shell().notices().first().duration, 3000ms);
        QCOMPARE(f->shell().notices().first().textSize, 14);
        QCOMPARE(f->shell().notices().first().fontWeight, 600);
        QCOMPARE(f->shell().notices().first().iconName, QStringLiteral("wifi_off"));
        QVERIFY(!time.isConnectedToServer());
        QCOMPARE(timeChanged.size(), 1);
        // The error goes to the error-tracking service as an event; no row is made.
        QCOMPARE(m_sink->events.size(), 1);
        QVERIFY(m_sink->events.first().message.startsWith(QStringLiteral("SocketException: ")));
        // Settling first makes the empty store meaningful: a row saved late would be found here.
        TestWait::settle(5s);
        QVERIFY(f->reports().rows().isEmpty());
    }

    void anUnauthenticatedReplyRunsTheShellsLogout()
    {
        f->backend().setReply("GET", "/api/v1/me", FakeReply::json({{"message", "Unauthenticated."}}, 401));
        call(QStringLiteral("me"));
        // Checked right after the call with no waiting, so the logout must have run by the time
        // the caller gets its response. The 401 is still reported as a row like other failures.
        QCOMPARE(f->shell().logouts(), 1);
        QVERIFY(waitForRows(1, true));
    }

    void aRecordTheServiceRefusesStaysUnsentForTheNextResend()
    {
        m_sink->accept = false;
        f->backend().setReply("GET", "/api/v1/broken", FakeReply::json({{"message", "no"}}, 503));
        call(QStringLiteral("broken"));
        // A refused record also counts as delivered, so size 1 means that the attempt is over.
        // Settling afterwards gives a wrong change of the flag the time to show.
        QVERIFY(TestWait::waitUntil([&] { return m_sink->delivered.size() == 1; }, 5s));
        TestWait::settle(5s);
        QCOMPARE(f->reports().rows().size(), 1);
        QVERIFY(!f->reports().rows().first().is_sent_to_server);

        m_sink->accept = true;
        // The resend reads the unsent rows from the store, finds the refused one and hands it over
        // a second time.
        TestWait::waitFor(reports().sendApiReportsToServer());
        QVERIFY(waitForRows(1, true));
        QCOMPARE(m_sink->delivered.size(), 2);
    }

    // Runs the same refusal and resend with the real client, whose target is the fake back-end.
    // The result of a hand-over now depends on the HTTP status of the envelope request: 500 leaves
    // the row unsent, 200 marks it sent.
    void theRealClientMarksSentOnlyWhatTheServiceAccepted()
    {
        // The 42 at the end of this address returns in the request path /api/42/envelope/ used
        // below.
        RuntimeSettings::set(QStringLiteral("errorTrackingDsn"),
            QStringLiteral("https://pubkey@127.0.0.1:%1/42").arg(f->backend().port()));
        const std::shared_ptr<ErrorTrackingClient> client = ErrorTrackingClient::install();
        // Removed as soon as the client has been installed, so that the setting does not carry
        // over into later tests.
        RuntimeSettings::remove(QStringLiteral("errorTrackingDsn"));

        f->backend().setReply("POST", "/api/42/envelope/", FakeReply::json({{"detail", "down"}}, 500));
        f->backend().setReply("GET", "/api/v1/missing", FakeReply::json({{"message", "missing"}}, 404));
        call(QStringLiteral("missing"));
        QVERIFY(TestWait::waitUntil(
            [&] { return f->backend().requests("POST", "/api/42/envelope/").size() == 1; }, 5s));
        TestWait::settle(5s);
        QCOMPARE(f->reports().rows().size(), 1);
        QVERIFY(!f->reports().rows().first().is_sent_to_server);

        // Replaces the 500 reply for the same path, so the second attempt succeeds without a
        // change on the client's side.
        f->backend().setReply("POST", "/api/42/envelope/", FakeReply::json({{"id", "abc"}}, 200));
        TestWait::waitFor(reports().sendApiReportsToServer());
        QVERIFY(waitForRows(1, true));
        QCOMPARE(f->backend().requests("POST", "/api/42/envelope/").size(), 2);
        ErrorTracking::setSink(m_sink);
    }

    void aRowThatCannotBeSavedIsNotSent()
    {
        auto failing = std::make_shared<FailingStore>();
        // Registered before the first call, so the report goes to a provider with the failing
        // store. The lambda holds a shared pointer, which keeps the store alive for as long as the
        // factory exists.
        f->registry().add<ApiReportProvider>(
            [failing] { return std::make_unique<ApiReportProvider>(failing); });
        f->backend().setReply("GET", "/api/v1/x", FakeReply::json({{"message", "no"}}, 500));
        call(QStringLiteral("x"));
        TestWait::settle(5s);
        // The sink would have accepted the record. It stays empty because the sending needs a row
        // that was saved first.
        QVERIFY(m_sink->delivered.isEmpty());
    }

    // The provider goes while a report is being saved: its joiners resume, and
    // the save and the report's send complete without it.
    void aProviderGoneWhileItSavesStillSavesAndSends()
    {
        auto store = std::make_shared<HeldStore>();
        auto provider = std::make_unique<ApiReportProvider>(store);
        ApiReport report;
        report.api = QStringLiteral("https://h/api/v1/slow");
        report.dateTime = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        report.apiRequest = QStringLiteral("{}");
        // This returns although the save is held: the saving runs as a detached task, which the
        // scope then counts as one running.
        TestWait::waitFor(provider->saveApiTimeoutReport(report), 5s);
        QCOMPARE(TaskScope::of(provider.get()).running(), 1);
        // The join is obtained while the provider still exists, because its scope is looked up by
        // the provider's address.
        QCoro::Task<void> providerJoin = TaskScope::of(provider.get()).join();
        QVERIFY(!providerJoin.isReady());
        provider.reset();
        TestWait::waitFor(std::move(providerJoin), 5s);
        // The joiner was resumed by the provider's end and not by the save, which is still held at
        // this point.
        QVERIFY(store->saved.isEmpty());

        QVERIFY(store->release());
        // The provider's own scope is gone, so the rest of the work is awaited through all scopes
        // together.
        TestWait::waitFor(TaskScope::joinAll(), 5s);
        // Two saves of one row: first as an unsent time-out, then under the same id with the sent
        // flag set after the hand-over.
        QCOMPARE(store->saved.size(), 2);
        QVERIFY(store->saved.at(0).is_timeout);
        QVERIFY(!store->saved.at(0).is_sent_to_server);
        QCOMPARE(store->saved.at(1).id, store->saved.at(0).id);
        QVERIFY(store->saved.at(1).is_sent_to_server);
        QCOMPARE(m_sink->delivered.size(), 1);
        QVERIFY(m_sink->delivered.first().message.contains(QStringLiteral("https://h/api/v1/slow")));
    }

    // With a 100 ms send and a 300 ms pause, two slots should start five rows at about 0, 0, 400,
    // 400 and 800 ms.
    void theResendRunsTwoAtATimeWithAPause()
    {
        ShortPeriods shorter(1.0);
        shorter.set(QStringLiteral("apiReportResendPause"), 300ms);
        // The rows go straight into the store, so nothing is sent until the resend is asked for.
        for (int i = 0; i < 5; ++i) {
            TestWait::waitFor(f->reports().save(unsentRow(i)));
        }
        m_sink->delay = 100ms;
        TestWait::waitFor(reports().sendApiReportsToServer());
        QVERIFY(reports().reportQueue());
        QCOMPARE(reports().reportQueue()->maxParallel(), 2);
        QCOMPARE(reports().reportQueue()->pauseAfterEach(), 300ms);
        QVERIFY(waitForRows(5, true));
        QCOMPARE(m_sink->maxInFlight, 2);
        const QList<qint64> starts = m_sink->starts;
        // The limit of 380 ms lies 20 ms below the expected 400 to allow for timer inaccuracy.
        // Rows 0 and 1 start within one send's length of each other, which shows that they ran
        // side by side.
        QCOMPARE(starts.size(), 5);
        // Each slot takes its next row only after the send (100 ms) and the pause (300 ms).
        QVERIFY2(
            starts.at(2) - starts.at(0) >= 380, qPrintable(QString::number(starts.at(2) - starts.at(0))));
        QVERIFY2(
            starts.at(4) - starts.at(2) >= 380, qPrintable(QString::number(starts.at(4) - starts.at(2))));
        QVERIFY(starts.at(1) - starts.at(0) < 100);
    }

    void aSecondResendReplacesTheQueue()
    {
        ShortPeriods shorter(1.0);
        shorter.set(QStringLiteral("apiReportResendPause"), 300ms);
        for (int i = 0; i < 5; ++i) {
            TestWait::waitFor(f->reports().save(unsentRow(i)));
        }
        m_sink->delay = 100ms;
        TestWait::waitFor(reports().sendApiReportsToServer());
        // Kept for comparing addresses and not dereferenced later, since the second resend
        // replaces this queue.
        TaskQueue *first = reports().reportQueue();
        // Waits until both slots are busy, which fixes the situation at the second resend: two
        // rows running and three waiting.
        QVERIFY(TestWait::waitUntil([&] { return m_sink->inFlight == 2; }, 2s));

        TestWait::waitFor(reports().sendApiReportsToServer());
        QVERIFY(reports().reportQueue() != first);
        QVERIFY(waitForRows(5, true));
        // All rows can be marked sent before the last duplicate hand-over has ended, so the count
        // is awaited separately. Accepting more than 7 here and settling afterwards lets the exact
        // check below catch a surplus send.
        QVERIFY(TestWait::waitUntil([&] { return m_sink->delivered.size() >= 7; }, 5s));
        TestWait::settle(5s);
        // The two sends already running finished; the three waiting ones were dropped
        // and the new queue sent all five rows again.
        QCOMPARE(m_sink->delivered.size(), 7);
    }

    // An empty resend must not replace the queue, or rows still waiting in it would be dropped.
    // Two of the three rows can be running here while the third waits.
    void aResendWithNothingUnsentLeavesTheRunningQueue()
    {
        ShortPeriods shorter(1.0);
        shorter.set(QStringLiteral("apiReportResendPause"), 100ms);
        for (int i = 0; i < 3; ++i) {
            TestWait::waitFor(f->reports().save(unsentRow(i)));
        }
        m_sink->delay = 150ms;
        TestWait::waitFor(reports().sendApiReportsToServer());
        TaskQueue *running = reports().reportQueue();
        QVERIFY(running);
        // Everything counts as sent already (another pass handed it over).
        for (ApiReportRow row : f->reports().rows()) {
            row.is_sent_to_server = true;
            TestWait::waitFor(f->reports().save(row));
        }
        TestWait::waitFor(reports().sendApiReportsToServer());
        QCOMPARE(reports().reportQueue(), running);
        // The queue works on the rows it was given at the start, so all three are delivered even
        // though the store now calls them sent.
        QVERIFY(TestWait::waitUntil([&] { return m_sink->delivered.size() == 3; }, 5s));
    }

    void secretsAreMaskedInAnyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // The spaces around the colon show that text without a secret is returned as it was, not
        // parsed and written anew.
        QTest::newRow("no secret stays as written")
            << QStringLiteral("{ \"a\" : 1 }") << QStringLiteral("{ \"a\" : 1 }");
        // Keys match in any letter case and keep their spelling, and numbers and null are replaced
        // by the text "***" as well.
        QTest::newRow("nested, any case") << QStringLiteral("{\"d\":[{\"PIN\":12}],\"Token\":null}")
                                          << QStringLiteral("{\"d\":[{\"PIN\":\"***\"}],\"Token\":\"***\"}");
        // The cut-off value xy gets a closing quote along with its mask, but the missing braces
        // are not added.
        QTest::newRow("truncated JSON")
            << QStringLiteral("{\"user\":{\"password\":\"abc\",\"token\":\"xy")
            << QStringLiteral("{\"user\":{\"password\":\"***\",\"token\":\"***\"");
        QTest::newRow("HTML") << QStringLiteral("<p>\"access_token\": 99</p>")
                              << QStringLiteral("<p>\"access_token\": \"***\"</p>");
        // The whole key has to match, so pincode is left alone although it begins with pin.
        QTest::newRow("a key that only contains a secret word")
            << QStringLiteral("{\"pincode\":\"1\"}") << QStringLiteral("{\"pincode\":\"1\"}");
    }

    void secretsAreMaskedInAnyText()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(ReportSecretMask::apply(text), masked);
    }

    void theErrorTextForAScreen_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("arMessage");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        // Both flags are set and both messages are present, yet the network text is expected: a
        // network error comes before a time-out, and a time-out before the server's messages.
        QTest::newRow("network error")
            << true << true << QStringLiteral("m") << QStringLiteral("a")
            << QStringLiteral("لا يوجد اتصال بالانترنت") << QStringLiteral("Network Error");
        QTest::newRow("time-out") << false << true << QStringLiteral("m") << QStringLiteral("a")
                                  << QStringLiteral("انتهت مهلة الانتظار للطلب")
                                  << QStringLiteral("Request Timeout");
        QTest::newRow("both messages") << false << false << QStringLiteral("Bad") << QStringLiteral("سيء")
                                       << QStringLiteral("سيء") << QStringLiteral("Bad");
        // A null text in these rows means that the field is left unset. When one language is
        // missing, the other one's message is shown instead.
        QTest::newRow("only English") << false << false << QStringLiteral("Bad") << QString()
                                      << QStringLiteral("Bad") << QStringLiteral("Bad");
        QTest::newRow("only Arabic") << false << false << QString() << QStringLiteral("سيء")
                                     << QStringLiteral("سيء") << QStringLiteral("سيء");
        QTest::newRow("neither") << false << false << QString() << QString() << QStringLiteral("Error")
                                 << QStringLiteral("Error");
    }

    void theErrorTextForAScreen()
    {
        QFETCH(bool, network);
        QFETCH(bool, timeout);
        QFETCH(QString, message);
        QFETCH(QString, arMessage);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        ApiResponse response;
        response.isNetworkError = network;
        response.isTimeout = timeout;
        // isNull() tells the absent text from an empty one, so the optional field keeps no value
        // in the rows that stand for a missing message.
        if (!message.isNull()) {
            response.errorMessage = message;
        }
        if (!arMessage.isNull()) {
            response.arErrorMessage = arMessage;
        }
        AppSettingsProvider &settings = f->registry().read<AppSettingsProvider>();
        // The starting language is checked because the first comparison depends on it; the toggle
        // then gives the English text for the same response.
        QVERIFY(settings.isCurrentLocalArabic());
        QCOMPARE(MainApiController::handlingErrorFromApiResponse(response), arabic);
        TestWait::waitFor(settings.toggleLanguage());
        QCOMPARE(MainApiController::handlingErrorFromApiResponse(response), english);
    }
};

// Runs with a core application and no GUI. The moc output is included below because the Q_OBJECT
// class is declared in a .cpp.
QTEST_GUILESS_MAIN(ApiReportTest)
#include "tst_api_report.moc"
