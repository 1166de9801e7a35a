/*
 * Drives DataNotifierParent end to end against a local fake back end and checks what was sent,
 * what came back and which hooks ran. Each test sets a reply on m_backend, awaits a request
 * through call(), then compares the ApiResponse with the requests the back end recorded and the
 * entries in m_log. init() builds a new back end, host, log and service for each test or data row,
 * so counts start at zero, and cleanup() removes the service before the host and back end it talks
 * to. The network manager and the certificate trust are shared by the whole process, so tests that
 * change them must put them back.
 */
#include "common_functionality_framework/api_mood.h"
#include "common_functionality_framework/data_notifier_parent.h"
#include "data/models/shift.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>

#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {
// What the hooks of a service saw.
struct HookLog
{
    int headersAsked = 0;
    QList<SocketException> networkErrors;
    int unauthenticated = 0;
    QList<ApiReport> reports;
    QList<ApiReport> timeouts;
    QStringList errors;

    // Sums the outcome hooks so that a test can require silence from all of them at once.
    // headersAsked is left out, because asking for headers says nothing about how a call ended.
    int anyAfterHeaders() const
    {
        return int(networkErrors.size()) + unauthenticated + int(reports.size()) + int(timeouts.size())
            + int(errors.size());
    }
};

// The hooks hold the log by shared pointer, so a test can still read it after the service is gone,
// and a second service can write to the same log.
DataNotifierParent::Hooks recordingHooks(
    const std::shared_ptr<HookLog> &log, std::optional<DataNotifierParent::Headers> extra = std::nullopt)
{
    DataNotifierParent::Hooks hooks;
    hooks.getHeaders = [log, extra] {
        // Counted even when no extra headers are given, so the log shows how often a call asks for
        // them.
        ++log->headersAsked;
        return extra;
    };
    hooks.networkErrorHandler = [log](const SocketException &e) { log->networkErrors.append(e); };
    hooks.unauthenticatedHandler = [log] { ++log->unauthenticated; };
    hooks.apiCallReporter = [log](const ApiReport &r) { log->reports.append(r); };
    hooks.timeoutReporter = [log](const ApiReport &r) { log->timeouts.append(r); };
    hooks.errorLogger = [log](const QString &t) { log->errors.append(t); };
    return hooks;
}

// The encoded address of every request the pipeline's manager finished.
class SentUrls
{
public:
    SentUrls()
    {
        // The connection has no receiver object, so Qt can't end it by itself. The lambda captures
        // this, and without the disconnect in the destructor a later reply would write into a dead
        // object.
        m_connection
            = QObject::connect(&DataNotifierParent::networkAccess(), &QNetworkAccessManager::finished,
                [this](QNetworkReply *reply) { m_urls.append(reply->request().url().toEncoded()); });
    }
    ~SentUrls() { QObject::disconnect(m_connection); }
    QList<QByteArray> urls() const { return m_urls; }

private:
    QMetaObject::Connection m_connection;
    QList<QByteArray> m_urls;
};

// Port 0 lets the system pick a free port. Closing the server again leaves a number where nothing
// listens, so a connection to it is refused at once instead of timing out.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Turns an absent text into a null QString so it can be compared with a data column. QString
// treats null and empty as equal, so callers check presence separately.
QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QString();
}
} // namespace

// Needed for Json in QtTest data columns, and has to stand at global scope.
Q_DECLARE_METATYPE(Json)

class PipelineTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependency: members are destroyed in reverse, so the service goes first
    // and the back end last, as in cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<ScopedBackendHost> m_host;
    std::shared_ptr<HookLog> m_log;
    std::unique_ptr<DataNotifierParent> m_service;

    // Blocks until the coroutine has its result. The 10 s wait is longer than the 5 s default and
    // the 1 s used for slow routes, so the service's own timeout ends a call before the test's
    // wait does.
    ApiResponse call(const QString &path, HttpMethod method = HttpMethod::GET, const Json &data = Json(),
        std::chrono::milliseconds timeout = 5s, bool report = true)
    {
        return TestWait::waitFor(m_service->callApiEndPoint(path, method, data, timeout, report), 10s);
    }

private Q_SLOTS:
    // Runs once before the first test; the HTTPS calls below depend on this trust.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        m_host = std::make_unique<ScopedBackendHost>(*m_backend);
        m_log = std::make_shared<HookLog>();
        m_service = std::make_unique<DataNotifierParent>(recordingHooks(m_log));
    }

    void cleanup()
    {
        // The service goes first so that it can't start or finish a call against a host or back
        // end that is already gone.
        m_service.reset();
        m_host.reset();
        m_backend.reset();
    }

    void aGetSendsOnlyPresentValuesAsItsQuery()
    {
        m_backend->setReply("GET", "/api/v1/items", FakeReply::json({{"data", Json::array()}}));
        SentUrls sent;
        // The null b and the empty c are dropped, while the others become text: 1 gives "1", 2.0
        // keeps its fraction as "2.0" and true gives "true".
        const Json data = {{"a", 1}, {"b", nullptr}, {"c", ""}, {"d", 2.0}, {"e", true}};
        const ApiResponse response = call(QStringLiteral("items"), HttpMethod::GET, data);

        QVERIFY(response.success);
        QCOMPARE(sent.urls().size(), 1);
        QCOMPARE(QUrl::fromEncoded(sent.urls().first()).query(QUrl::FullyEncoded),
            QStringLiteral("a=1&d=2.0&e=true"));
        // The report shows the data after conversion, as text values without the dropped keys, and
        // not the data the caller passed.
        QCOMPARE(m_log->reports.size(), 1);
        QCOMPARE(
            m_log->reports.first().apiRequest, QStringLiteral("{\"a\":\"1\",\"d\":\"2.0\",\"e\":\"true\"}"));
        QCOMPARE(m_log->reports.first().api, m_host->apiAddress(QStringLiteral("items")));
        // These hooks return no extra headers, so the request must not carry an Authorization
        // header.
        QCOMPARE(m_backend->lastRequest().hasHeader("Authorization"), false);
    }

    void queryValuesAreEncodedOnePairPerListElement()
    {
        m_backend->setReply("GET", "/api/v1/search", FakeReply::json(Json::object()));
        SentUrls sent;
        const Json data
            = {{"q", "x y"}, {"tags", {"a", "b c"}}, {"name", "قهوة"}, {"keep", "-._~"}, {"amp", "1&2=3"}};
        // A space becomes a plus sign, the unreserved characters -._~ stay as they are, and & and
        // = inside a value are escaped so that they can't split the pair.
        QVERIFY(call(QStringLiteral("search"), HttpMethod::GET, data).success);
        QCOMPARE(sent.urls().size(), 1);
        QCOMPARE(QUrl::fromEncoded(sent.urls().first()).query(QUrl::FullyEncoded),
            QStringLiteral("q=x+y&tags=a&tags=b+c&name=%D9%82%D9%87%D9%88%D8%A9&keep=-._~&amp=1%262%3D3"));
        const RecordedRequest request = m_backend->lastRequest();
        // Five keys give six pairs, because tags has two elements and is sent once for each.
        QCOMPARE(request.query.size(), 6);
        QCOMPARE(request.queryValue(QStringLiteral("amp")), QStringLiteral("1&2=3"));
    }

    void aQueryThatCannotBeBuiltSendsNothingAndIsReported_data()
    {
        QTest::addColumn<Json>("data");
        // List elements in a query must be text: ["a", "b c"] works in the test above, while [1,
        // 2] is refused, although a single number at the top is converted.
        QTest::newRow("number in a list") << Json {{"ids", {1, 2}}};
        QTest::newRow("object value") << Json {{"filter", {{"x", "1"}}}};
    }

    void aQueryThatCannotBeBuiltSendsNothingAndIsReported()
    {
        QFETCH(Json, data);
        const ApiResponse response = call(QStringLiteral("items"), HttpMethod::GET, data);
        QVERIFY(!response.success);
        QVERIFY(!response.isNetworkError);
        QVERIFY(!response.isTimeout);
        // The failure comes before anything is sent. It still leaves one report without a status
        // and one logged error, and counts as neither a network error nor a timeout.
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(m_log->reports.size(), 1);
        QVERIFY(!m_log->reports.first().statusCode);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY(m_log->networkErrors.isEmpty());
    }

    void aPostSendsTextAtTheTopAndJsonInside()
    {
        // Replaces the service from init() with one that adds headers. Both write to the same log,
        // so the checks on m_log still hold.
        m_service = std::make_unique<DataNotifierParent>(recordingHooks(m_log,
            DataNotifierParent::Headers {{QStringLiteral("Authorization"), QStringLiteral("Bearer t0k")},
                {QStringLiteral("accept"), QStringLiteral("application/vnd+json")}}));
        m_backend->setReply("POST", "/api/v1/orders", FakeReply::json({{"id", 7}}, 201));
        // Only top-level values are turned into text. Inside list and obj the JSON types stay, so
        // 5 is sent as "5" but the nested 3 stays a number; none and empty are left out.
        const Json data = {{"n", 5}, {"r", 2.5}, {"w", 12.0}, {"list", {1, 2.0, "x"}}, {"obj", {{"k", 3}}},
            {"t", "نص"}, {"none", nullptr}, {"empty", ""}, {"flag", false}};
        const ApiResponse response = call(QStringLiteral("orders"), HttpMethod::POST, data);

        QVERIFY(response.success);
        QCOMPARE(response.statusCode, 201);
        QCOMPARE(response.bodyResponse.at("id").get<int>(), 7);
        const RecordedRequest request = m_backend->lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(request.body),
            QStringLiteral("{\"n\":\"5\",\"r\":\"2.5\",\"w\":\"12.0\",\"list\":[1,2.0,\"x\"],\"obj\":{\"k\":"
                           "3},\"t\":\"نص\",\"flag\":\"false\"}"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        // The hook gave this name in lower case; header names ignore case, so its value must
        // arrive as Accept.
        QCOMPARE(request.header("Accept"), QByteArray("application/vnd+json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t0k"));
        QVERIFY(request.query.isEmpty());
        // One call asks for headers exactly once.
        QCOMPARE(m_log->headersAsked, 1);
    }

    void aDeleteSendsItsDataAsBody()
    {
        m_backend->setReply("DELETE", "/api/v1/orders/3", FakeReply::json({{"message", "deleted"}}));
        const ApiResponse response = call(QStringLiteral("orders/3"), HttpMethod::DELETE, Json {{"why", 1}});
        QVERIFY(response.success);
        // The message field is copied to errorMessage even when the call succeeds, so a filled
        // errorMessage alone doesn't mean failure.
        QCOMPARE(response.errorMessage, QStringLiteral("deleted"));
        // A DELETE body follows the POST rules: the number 1 goes out as the text "1".
        QCOMPARE(m_backend->lastRequest().json(), (Json {{"why", "1"}}));
    }

    void dataThatCannotBeEncodedSendsNothingAndRunsNoHook_data()
    {
        QTest::addColumn<Json>("data");
        // The bytes FF and FE can't occur in UTF-8. They sit inside a list, where values stay JSON
        // and are not converted to text first.
        QTest::newRow("text that is not UTF-8") << Json {{"list", {std::string("\xff\xfe")}}};
        // NaN has no form in JSON; this too is nested, so it reaches the encoder as a number.
        QTest::newRow("a number JSON cannot write")
            << Json {{"list", {std::numeric_limits<double>::quiet_NaN()}}};
    }

    void dataThatCannotBeEncodedSendsNothingAndRunsNoHook()
    {
        QFETCH(Json, data);
        // With a good reply waiting, a request that did go out would succeed and be noticed.
        m_backend->setReply("POST", "/api/v1/orders", FakeReply::json(Json::object()));
        const ApiResponse response = call(QStringLiteral("orders"), HttpMethod::POST, data);
        QVERIFY(!response.success);
        QVERIFY(!response.isNetworkError);
        QVERIFY(!response.isTimeout);
        QVERIFY(!response.errorMessage);
        QCOMPARE(m_backend->requestCount(), 0);
        // Unlike a query that can't be built, a body that can't be encoded leaves no report and no
        // logged error. The caller learns of it only from success being false.
        QCOMPARE(m_log->anyAfterHeaders(), 0);
    }

    // In the text columns a null QString means the field must be absent. hasObjectBody stands for
    // a non-empty bodyResponse, hasAnyBody for a set bodyResponseAsObject; the two differ when the
    // reply is a list.
    void repliesBecomeOneResult_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("unauthenticated");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<QString>("arErrorMessage");
        QTest::addColumn<bool>("hasObjectBody");
        QTest::addColumn<bool>("hasAnyBody");

        const QString fallback = QStringLiteral("حدث خطأ ما");
        // A 200 is not enough for success: a body that can't be read as JSON fails the call and
        // leaves both body fields unset, but still counts as a reply and not as a network error.
        QTest::newRow("200 with an HTML body")
            << FakeReply::bytes("<html><body>maintenance</body></html>", "text/html", 200) << false << 200
            << 0 << QString() << QString() << false << false;
        // The message decides here, not the status: a 200 with this text runs the unauthenticated
        // hook, fails the call and hands over no body.
        QTest::newRow("200 Unauthenticated.")
            << FakeReply::json({{"message", "Unauthenticated."}}) << false << 200 << 1
            << QStringLiteral("Unauthenticated.") << QString() << false << false;
        // A list has no message to read, so the hook stays silent despite the 401. The caller gets
        // the fallback as arErrorMessage, and the list in bodyResponseAsObject only.
        QTest::newRow("401 with a list") << FakeReply::json(Json::array({1, 2}), 401) << false << 401 << 0
                                         << QString() << fallback << false << true;
        // With an object body the 401 runs the hook. The message is kept, but the body is not
        // passed on.
        QTest::newRow("401 with an object")
            << FakeReply::json({{"message", "Token expired"}}, 401) << false << 401 << 1
            << QStringLiteral("Token expired") << QString() << false << false;
        // The error field is an object and not text, so arErrorMessage becomes the fallback even
        // though ar_message was sent; message is still taken. The next row has a text error and
        // keeps the sent ar_message.
        QTest::newRow("422 with an object error") << FakeReply::json(
            {{"message", "Invalid"}, {"ar_message", "غير صالح"}, {"error", {{"field", "required"}}}}, 422)
                                                  << false << 422 << 0 << QStringLiteral("Invalid")
                                                  << fallback << true << true;
        QTest::newRow("422 with text errors")
            << FakeReply::json({{"message", "Invalid"}, {"ar_message", "غير صالح"}, {"error", "bad"}}, 422)
            << false << 422 << 0 << QStringLiteral("Invalid") << QStringLiteral("غير صالح") << true << true;
        // Qt reports these statuses as protocol failures; they are replies all the same.
        QTest::newRow("400 with a message")
            << FakeReply::json({{"message", "Shift already open"}, {"ar_message", "الوردية مفتوحة"}}, 400)
            << false << 400 << 0 << QStringLiteral("Shift already open") << QStringLiteral("الوردية مفتوحة")
            << true << true;
        QTest::newRow("405 with a message")
            << FakeReply::json({{"message", "Not allowed"}}, 405) << false << 405 << 0
            << QStringLiteral("Not allowed") << QString() << true << true;
        QTest::newRow("500 with only a message")
            << FakeReply::json({{"message", "Server down"}}, 500) << false << 500 << 0
            << QStringLiteral("Server down") << QString() << true << true;
        // A message of the wrong type leaves both texts absent, even the valid ar_message, and no
        // fallback is used. The body still reaches the caller.
        QTest::newRow("500 with a message that is not text")
            << FakeReply::json({{"message", 5}, {"ar_message", "x"}}, 500) << false << 500 << 0 << QString()
            << QString() << true << true;
        // An empty reply fails the call although 204 is a 2xx status.
        QTest::newRow("204") << FakeReply::empty(204) << false << 204 << 0 << QString() << QString() << false
                             << false;
        QTest::newRow("200 with an object") << FakeReply::json({{"data", {1, 2}}}) << true << 200 << 0
                                            << QString() << QString() << true << true;
        // The list is found only in bodyResponseAsObject, which can hold more than objects despite
        // its name; bodyResponse stays an empty object.
        QTest::newRow("200 with a list") << FakeReply::json(Json::array({{{"id", 1}}})) << true << 200 << 0
                                         << QString() << QString() << false << true;
        // The byte E9 is é in ISO-8859-1 but incomplete as UTF-8, so this row passes only if the
        // charset in the header is used.
        QTest::newRow("named charset")
            << FakeReply::bytes("{\"message\":\"caf\xe9\"}", "application/json; charset=ISO-8859-1", 200)
            << true << 200 << 0 << QStringLiteral("café") << QString() << true << true;
        // The eight bytes form four Arabic letters when read as UTF-8; a one-byte charset would
        // give eight characters.
        QTest::newRow("JSON without a charset is UTF-8")
            << FakeReply::bytes("{\"message\":\"\xd9\x82\xd9\x87\xd9\x88\xd8\xa9\"}", "application/json", 200)
            << true << 200 << 0 << QStringLiteral("قهوة") << QString() << true << true;
    }

    void repliesBecomeOneResult()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, success);
        QFETCH(int, status);
        QFETCH(int, unauthenticated);
        QFETCH(QString, errorMessage);
        QFETCH(QString, arErrorMessage);
        QFETCH(bool, hasObjectBody);
        QFETCH(bool, hasAnyBody);

        m_backend->setReply("GET", "/api/v1/thing", reply);
        // No data is passed, which is why the report's apiRequest is expected to be "{}" below.
        const ApiResponse response = call(QStringLiteral("thing"));

        QCOMPARE(response.success, success);
        QCOMPARE(response.statusCode, status);
        QVERIFY(!response.isNetworkError);
        QVERIFY(!response.isTimeout);
        QCOMPARE(m_log->unauthenticated, unauthenticated);
        QCOMPARE(optionalText(response.errorMessage), errorMessage);
        // Presence is compared on its own, because the line before can't tell an absent text from
        // an empty one.
        QCOMPARE(response.errorMessage.has_value(), !errorMessage.isNull());
        QCOMPARE(optionalText(response.arErrorMessage), arErrorMessage);
        QCOMPARE(response.arErrorMessage.has_value(), !arErrorMessage.isNull());
        QCOMPARE(!response.bodyResponse.empty(), hasObjectBody);
        // Holds for lists, empty replies and unreadable bodies too, so callers can look up keys
        // without checking the type first.
        QVERIFY(response.bodyResponse.is_object());
        QCOMPARE(response.bodyResponseAsObject.has_value(), hasAnyBody);

        // Every reply is reported once, with its status, time and body.
        QCOMPARE(m_log->reports.size(), 1);
        const ApiReport &report = m_log->reports.first();
        QCOMPARE(report.statusCode, status);
        QVERIFY(report.apiCallDuration.has_value());
        QVERIFY(report.apiResponse.has_value());
        // The report judges by status alone, so it can differ from response.success: the 204 and
        // the HTML page with 200 are successful reports of failed calls.
        QCOMPARE(report.isSuccessful(), status >= 200 && status < 300);
        QCOMPARE(report.apiRequest, QStringLiteral("{}"));
        QVERIFY(m_log->timeouts.isEmpty());
        QVERIFY(m_log->networkErrors.isEmpty());
        QVERIFY(m_log->errors.isEmpty());
    }

    void aCallWithItsOwnUnauthenticatedHandlerUsesOnlyThat()
    {
        m_backend->setReply(
            "POST", "/api/v1/staff/login", FakeReply::json({{"message", "Unauthenticated"}}, 401));
        int own = 0;
        // Bypasses call(), which has no parameters for handlers. The false turns reporting off,
        // the empty argument leaves the network handler unset, and the last one replaces the
        // service's unauthenticated hook for this call.
        const ApiResponse response
            = TestWait::waitFor(m_service->callApiEndPoint(QStringLiteral("staff/login"), HttpMethod::POST,
                Json {{"staff_no", "12"}}, 5s, false, {}, [&own] { ++own; }));
        QVERIFY(!response.success);
        QCOMPARE(response.statusCode, 401);
        QCOMPARE(own, 1);
        QCOMPARE(m_log->unauthenticated, 0);
        // A reply did arrive, but with reporting off it leaves no report.
        QVERIFY(m_log->reports.isEmpty());
    }

    void aSlowRouteTimesOut_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("report");
        // The 3 s delay is well past the 1 s limit the test sets.
        QTest::newRow("no answer") << FakeReply::json({{"ok", true}}).withDelay(3s) << true;
        // The limit covers the body as well: headers that arrive in time don't stop the clock.
        QTest::newRow("headers, then the body stalls")
            << FakeReply::json({{"data", "0123456789"}}).stallingAfter(4) << true;
        // Turning reporting off also silences the timeout reporter, while the caller still sees
        // isTimeout.
        QTest::newRow("no answer, reporting off") << FakeReply::silence() << false;
    }

    void aSlowRouteTimesOut()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, report);
        m_backend->setReply("GET", "/api/v1/slow", reply);
        QElapsedTimer elapsed;
        elapsed.start();
        const ApiResponse response = call(QStringLiteral("slow"), HttpMethod::GET, Json(), 1s, report);
        const qint64 took = elapsed.elapsed();

        QVERIFY(response.isTimeout);
        QVERIFY(!response.success);
        QVERIFY(!response.isNetworkError);
        QCOMPARE(response.statusCode, 0);
        // The lower bound allows 10 ms for timer rounding. The upper bound stays far below the 3 s
        // delay, so a call that waited for the late reply would fail here.
        QVERIFY2(took >= 990 && took < 1800, qPrintable(QString::number(took)));
        QCOMPARE(m_log->timeouts.size(), report ? 1 : 0);
        if (report) {
            // A timeout goes to its own reporter and not to apiCallReporter. Status, duration and
            // body are unset, even if headers had already arrived.
            const ApiReport &timedOut = m_log->timeouts.first();
            QVERIFY(!timedOut.statusCode);
            QVERIFY(!timedOut.apiCallDuration);
            QVERIFY(!timedOut.apiResponse);
        }
        QVERIFY(m_log->reports.isEmpty());
        QVERIFY(m_log->networkErrors.isEmpty());
        QVERIFY(m_log->errors.isEmpty());
        // The abandoned exchange leaves nothing behind that answers later.
        TestWait::settle(5s);
        // The 5 s wait outlasts the reply delayed by 3 s, so a late answer would have raised this
        // count by now.
        QCOMPARE(m_log->anyAfterHeaders(), report ? 1 : 0);
    }

    void aClosedPortIsANetworkError()
    {
        // The old host has to go before the new one is built. With the assignment alone, the new
        // one would be constructed first and the old one's destructor would run after it.
        m_host.reset();
        m_host = std::make_unique<ScopedBackendHost>(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
        const ApiResponse response = call(QStringLiteral("items"));
        QVERIFY(response.isNetworkError);
        QVERIFY(!response.isTimeout);
        QVERIFY(!response.success);
        // A network error runs two hooks, the handler and the logger, and neither reporter,
        // because there was no reply to report.
        QCOMPARE(m_log->networkErrors.size(), 1);
        QCOMPARE(m_log->networkErrors.first().code, QNetworkReply::ConnectionRefusedError);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY(m_log->errors.first().startsWith(QStringLiteral("SocketException: ")));
        QVERIFY(m_log->reports.isEmpty());
        QVERIFY(m_log->timeouts.isEmpty());
    }

    void aConnectionThatBreaksIsANetworkError_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("dropped") << FakeReply::dropConnection();
        // The reply had begun, but a body that ends early counts as a broken connection, not as an
        // unreadable reply with a status.
        QTest::newRow("cut short in the body") << FakeReply::json({{"data", "0123456789"}}).cutShortAfter(3);
    }

    void aConnectionThatBreaksIsANetworkError()
    {
        QFETCH(FakeReply, reply);
        m_backend->setReply("GET", "/api/v1/items", reply);
        const ApiResponse response = call(QStringLiteral("items"));
        QVERIFY(response.isNetworkError);
        QVERIFY(!response.success);
        QCOMPARE(m_log->networkErrors.size(), 1);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY(m_log->reports.isEmpty());
    }

    void aReplyNestedTooDeepIsUnreadable_data()
    {
        QTest::addColumn<int>("depth"); // of the whole document, its own object counted
        QTest::addColumn<bool>("readable");
        // Exactly 512 levels are still accepted and 513 are not; the last row checks that extreme
        // depth ends as an ordinary failed call.
        QTest::newRow("512 levels") << 512 << true;
        QTest::newRow("513 levels") << 513 << false;
        QTest::newRow("100,000 levels") << 100'000 << false;
    }

    void aReplyNestedTooDeepIsUnreadable()
    {
        QFETCH(int, depth);
        QFETCH(bool, readable);
        // The outer object is one level and the brackets supply the rest: a depth of 512 gives 511
        // nested lists.
        const QByteArray body = "{\"data\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + '}';
        m_backend->setReply("GET", "/api/v1/items", FakeReply::bytes(body, "application/json"));
        const ApiResponse response = call(QStringLiteral("items"));

        QCOMPARE(response.success, readable);
        QVERIFY(!response.isNetworkError);
        // The status survives although the body was refused, so the call counts as an answered one
        // and is reported once.
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.bodyResponse.contains("data"), readable);
        QCOMPARE(m_log->reports.size(), 1);
    }

    // A POST or DELETE that is silently sent again could change data twice, so after a lost
    // connection the service must report the failure and leave any repeat to the caller.
    void aStateChangingRequestReachesTheBackEndAtMostOnce_data()
    {
        QTest::addColumn<int>("methodValue");
        // A reused connection is tested apart from a new one because a client may take its loss
        // for a stale connection and resend.
        QTest::addColumn<bool>("keptAlive"); // the connection carried a request before
        QTest::newRow("POST, a new connection dropped") << int(HttpMethod::POST) << false;
        QTest::newRow("POST, a kept-alive connection dropped") << int(HttpMethod::POST) << true;
        QTest::newRow("DELETE, a kept-alive connection dropped") << int(HttpMethod::DELETE) << true;
    }

    void aStateChangingRequestReachesTheBackEndAtMostOnce()
    {
        QFETCH(int, methodValue);
        QFETCH(bool, keptAlive);
        const auto method = HttpMethod(methodValue);
        const QByteArray verb = method == HttpMethod::POST ? "POST" : "DELETE";
        // The manager is shared by all tests and may hold open connections. Clearing them makes
        // the first request of each row open a new one.
        DataNotifierParent::networkAccess().clearConnectionCache();
        if (keptAlive) {
            m_backend->setReply("GET", "/api/v1/ping", FakeReply::json({{"ok", true}}));
            QVERIFY(call(QStringLiteral("ping")).success);
        }
        // The server takes the request and drops the connection without a reply.
        m_backend->setReply(verb, "/api/v1/shifts", FakeReply::dropConnection());
        const ApiResponse response = call(QStringLiteral("shifts"), method, Json {{"cash", 100}});

        QVERIFY(!response.success);
        QVERIFY(response.isNetworkError);
        const auto arrived = m_backend->requests(verb, QStringLiteral("/api/v1/shifts"));
        // Counted at the back end, since a hidden second attempt would not show in the response.
        QCOMPARE(arrived.size(), 1);
        if (keptAlive) {
            // It went out on the connection the first request had left open.
            QCOMPARE(arrived.first().clientPort,
                m_backend->requests("GET", QStringLiteral("/api/v1/ping")).first().clientPort);
        }
        QCOMPARE(m_log->networkErrors.size(), 1);

        // The next call is sent again, at the caller's own decision.
        m_backend->setReply(verb, "/api/v1/shifts", FakeReply::json({{"ok", true}}));
        QVERIFY(call(QStringLiteral("shifts"), method, Json {{"cash", 100}}).success);
        // One dropped request plus one made by the explicit second call; a hidden retry in either
        // would give three or more.
        QCOMPARE(m_backend->requests(verb, QStringLiteral("/api/v1/shifts")).size(), 2);
    }

    void aCallWithItsOwnNetworkHandlerStillLogs()
    {
        m_host.reset();
        m_host = std::make_unique<ScopedBackendHost>(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
        int own = 0;
        // The caller's handler takes the place of the service's network handler, but not of the
        // error logger, which still gets its entry.
        const ApiResponse response
            = TestWait::waitFor(m_service->callApiEndPoint(QStringLiteral("checkServerConnection"),
                HttpMethod::GET, Json(), 5s, true, [&own](const SocketException &) { ++own; }));
        QVERIFY(response.isNetworkError);
        QCOMPARE(own, 1);
        QVERIFY(m_log->networkErrors.isEmpty());
        QCOMPARE(m_log->errors.size(), 1);
    }

    void anUntrustedCertificateIsRefused()
    {
        // Verification is on: without the test certificate the server is not accepted.
        FakeBackend::untrustTestCertificateInThisProcess();
        QNetworkAccessManager &network = DataNotifierParent::networkAccess();
        // An open connection was verified when it was made and would be reused without a new
        // check, so it has to be closed for the missing certificate to matter.
        network.clearConnectionCache();
        network.clearAccessCache();
        m_backend->setReply("GET", "/api/v1/items", FakeReply::json(Json::object()));
        const ApiResponse response = call(QStringLiteral("items"));
        // Trust is restored before the first check, because a failing QVERIFY returns at once and
        // would leave the later tests without it. The caches are cleared again so that they start
        // with new connections.
        FakeBackend::trustTestCertificateInThisProcess();
        network.clearConnectionCache();
        network.clearAccessCache();

        QVERIFY(!response.success);
        // A refused certificate is not classed as a network error. It is handled like a query that
        // can't be built: one report without a status, one logged error and no network hook.
        QVERIFY(!response.isNetworkError);
        QVERIFY(!response.isTimeout);
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(m_log->reports.size(), 1);
        QVERIFY(!m_log->reports.first().statusCode);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY(m_log->networkErrors.isEmpty());
    }

    void aServiceThatGoesAwayDuringACallRunsNoHook()
    {
        m_backend->setReply(
            "GET", "/api/v1/slow", FakeReply::json({{"message", "late"}}, 500).withDelay(200ms));
        QCoro::Task<ApiResponse> pending = m_service->callApiEndPoint(QStringLiteral("slow"));
        // Makes sure the request has reached the back end, so the service is destroyed in the
        // middle of the call and not before it starts. The reply follows 200 ms later.
        QVERIFY(m_backend->waitForRequests(1, 5s));
        m_service.reset();
        // The coroutine must still finish with a failed response although its service is gone;
        // otherwise the caller would wait without end.
        const ApiResponse response = TestWait::waitFor(std::move(pending), 5s);
        QVERIFY(!response.success);
        // The late 500 would normally be reported. The hooks belonged to the destroyed service, so
        // none may run.
        QCOMPARE(m_log->anyAfterHeaders(), 0);
    }

    void isUnauthenticatedReadsStatusAndMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<bool>("expected");
        QTest::newRow("401") << 401 << Json::object() << true;
        // Status 401 is enough by itself, whatever the body holds.
        QTest::newRow("401 with a list") << 401 << Json::array() << true;
        QTest::newRow("message with a full stop") << 200 << Json {{"message", "Unauthenticated."}} << true;
        // For other statuses the message must begin with the word, in upper or lower case. Text
        // after it is allowed, but text before it, as in the next row, is not.
        QTest::newRow("upper case") << 403 << Json {{"message", "UNAUTHENTICATED user"}} << true;
        QTest::newRow("not at the start") << 403 << Json {{"message", "You are unauthenticated"}} << false;
        QTest::newRow("no message") << 200 << Json::object() << false;
        // A message that is null counts as missing and must not raise an error.
        QTest::newRow("null message") << 200 << Json {{"message", nullptr}} << false;
    }

    void isUnauthenticatedReadsStatusAndMessage()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(bool, expected);
        QCOMPARE(DataNotifierParent::isUnauthenticated(status, body), expected);
    }

    void initiateApiMoodSelectsProductionAndRecordsIt()
    {
        TempDataFolder folder;
        // Closes the store so that values from an earlier folder are not carried into this one. It
        // is closed again at the end, while the temporary folder still exists.
        TestWait::waitFor(PreferencesFileStore::close());
        QVERIFY(apiConfig().selectedDomainMood() == DomainMood::sandBox);
        TestWait::waitFor(initiateApiMood());
        QVERIFY(apiConfig().selectedDomainMood() == DomainMood::production);
        // The choice must reach the stored preferences as well as the running configuration:
        // production is stored as 1 and sandBox as 0.
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getIntegerItem(QStringLiteral("domainMood"))),
            std::optional<qint64>(1));
        TestWait::waitFor(changeApiMood(DomainMood::sandBox));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getIntegerItem(QStringLiteral("domainMood"))),
            std::optional<qint64>(0));
        TestWait::waitFor(PreferencesFileStore::close());
    }

    void textForms()
    {
        ApiReport report;
        report.api = QStringLiteral("https://h/api/v1/x");
        report.method = HttpMethod::POST;
        // 1250 ms prints as 0:00:01.250000, with six digits after the second.
        report.apiCallDuration = 1250ms;
        report.statusCode = 404;
        report.apiRequest = QStringLiteral("{}");
        report.apiResponse = QStringLiteral("{\"message\":\"no\"}");
        QCOMPARE(report.toString(),
            QStringLiteral(
                "ApiReport(api: https://h/api/v1/x, method: HttpMethod.POST, apiCallDuration: "
                "0:00:01.250000, statusCode: 404, apiRequest: {}, apiResponse: {\"message\":\"no\"}, "
                "customErrorMessage: null)"));
        QVERIFY(!report.isSuccessful());
        // 299 is the last status that counts as successful; a report without any status, as after
        // a timeout, does not.
        report.statusCode = 299;
        QVERIFY(report.isSuccessful());
        report.statusCode.reset();
        QVERIFY(!report.isSuccessful());

        ApiResponse response;
        response.statusCode = 422;
        response.errorMessage = QStringLiteral("Invalid");
        response.arErrorMessage = QStringLiteral("غير صالح");
        // Both body fields are set, because the text form prints each of them on its own line as
        // compact JSON.
        response.bodyResponse = Json {{"message", "Invalid"}};
        response.bodyResponseAsObject = response.bodyResponse;
        QCOMPARE(response.toString(),
            QStringLiteral(
                "{\nstatusCode: 422\nsuccess: false\nerrorMessage: Invalid\nerrorMessage: غير صالح\n"
                "bodyResponse: {\"message\":\"Invalid\"}\nbodyResponseAsObject: "
                "{\"message\":\"Invalid\"}\n}"));
    }
};

// Runs the tests on a core application without a GUI, which still gives the network code its event
// loop. The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(PipelineTest)
#include "tst_pipeline.moc"
