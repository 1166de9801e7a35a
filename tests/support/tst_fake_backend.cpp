/*
 * Tests the fake back-end over real TLS connections, with client and server sharing one thread and
 * one event loop. Most tests script a reply on a fresh FakeBackend, send a request through fetch()
 * or get(), and compare the returned Answer with the recorded request. Where the exact bytes or
 * their timing matter, a raw QSslSocket takes the place of QNetworkAccessManager. Waiting has to
 * go through TestWait or QTest::qWait, since a blocking wait would stop the server as well.
 */
#include "common_functionality_framework/data_notifier_parent.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace {
// What a real client saw of one exchange.
struct Answer
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when no HTTP response arrived, which tells a failed connection from an error status.
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QList<QSslError> sslErrors;
    QSslCertificate peerCertificate;
    qint64 elapsedMs = 0;

    QByteArray header(const QByteArray &name) const
    {
        // The first header of that name wins, whatever its case; a missing one gives an empty
        // array, just as an empty value does.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }
};

// Sends one request and collects its outcome once the reply has finished. Verb, URL, body and
// headers are taken by value because a coroutine's reference parameters could dangle after the
// first suspension; the manager is a reference and has to outlive the task.
QCoro::Task<Answer> fetch(QNetworkAccessManager &nam, QByteArray verb, QUrl url, QByteArray body = {},
    QList<QPair<QByteArray, QByteArray>> headers = {})
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QElapsedTimer clock;
    clock.start();
    // QNetworkAccessManager knows HEAD has no body only through head().
    QNetworkReply *reply = verb == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, verb, body);
    Answer answer;
    // Connected before the await, since TLS errors are reported during the handshake. The lambda
    // writes to a local of this coroutine, which stays alive in its frame while the reply runs.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
        [&answer](const QList<QSslError> &errors) { answer.sslErrors += errors; });
    co_await reply;
    // Read first after resuming, so the time covers the exchange and not the copying of its
    // results.
    answer.elapsedMs = clock.elapsed();
    answer.error = reply->error();
    // The attribute is invalid when no status line came in, and toInt() turns that into 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    answer.peerCertificate = reply->sslConfiguration().peerCertificate();
    // Deletion is deferred because the coroutine may have been resumed from one of the reply's own
    // signals.
    reply->deleteLater();
    co_return answer;
}

QCoro::Task<Answer> get(QNetworkAccessManager &nam, QUrl url)
{
    return fetch(nam, "GET", std::move(url));
}

QCoro::Task<std::pair<Answer, Answer>> both(QCoro::Task<Answer> first, QCoro::Task<Answer> second)
{
    // Both requests are already on their way: tasks start when called.
    Answer a = co_await std::move(first);
    Answer b = co_await std::move(second);
    co_return std::pair {std::move(a), std::move(b)};
}

// Restores trust in the test certificate when a test leaves, pass or fail.
struct TrustAgainOnExit
{
    ~TrustAgainOnExit() { FakeBackend::trustTestCertificateInThisProcess(); }
};
} // namespace

class FakeBackendTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<FakeBackend> m_backend;

private Q_SLOTS:
    // The trust is process-wide and set once ahead of the tests, so the clients they create accept
    // the fake's certificate without further setup.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        // A new manager per test starts with no open connections, so the reuse seen in one test
        // cannot come from another.
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_backend = std::make_unique<FakeBackend>();
        // Port 0 would mean that the server is not listening, and the requests of the test would
        // then fail for an unrelated reason.
        QVERIFY(m_backend->port() != 0);
    }

    void cleanup()
    {
        // The client goes first, so its open connections and running replies end while the server
        // still exists.
        m_nam.reset();
        m_backend.reset();
    }

    void scriptedJsonArrivesOverTls()
    {
        // The outer list becomes an object because each element is a pair that starts with a
        // string, while {3, 1, 2} becomes an array.
        const json document = {{"name", "Menu"}, {"items", {3, 1, 2}}, {"active", true}};
        m_backend->setReply(
            "GET", "/api/menu", FakeReply::json(document, 201).withHeader("X-Server-Version", "7"));

        const Answer answer = TestWait::waitFor(get(*m_nam, m_backend->url("/api/menu")), 5s);
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(answer.header("X-Server-Version"), QByteArray("7"));
        // The keys keep their order: the body is the ordered document's own text.
        QCOMPARE(answer.body, QByteArray(R"({"name":"Menu","items":[3,1,2],"active":true})"));
        // Equal certificates show that the answer came over TLS from this very server.
        QCOMPARE(answer.peerCertificate, m_backend->certificate());
        QVERIFY(answer.sslErrors.isEmpty());
        QVERIFY(m_backend->baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    }

    void untrustingClientIsRefused()
    {
        m_backend->setReply("GET", "/api/menu", FakeReply::json({{"ok", true}}));
        {
            // Declared before the trust is withdrawn: a failing QCOMPARE returns from the function
            // at once, and the destructor then still restores the trust for later tests.
            TrustAgainOnExit restore;
            FakeBackend::untrustTestCertificateInThisProcess();
            // A separate manager has no connection left from a time when the certificate was
            // trusted, so it has to do a full handshake.
            QNetworkAccessManager stranger;
            const Answer refused = TestWait::waitFor(get(stranger, m_backend->url("/api/menu")), 5s);
            QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
            QVERIFY(!refused.sslErrors.isEmpty());
            // The refusal happens in the handshake, before any HTTP is exchanged: the client has
            // no status and the server has no request to record.
            QCOMPARE(refused.status, 0);
            QCOMPARE(m_backend->requestCount(), 0);
        }
        // Trusted again, a new client gets through to the same server.
        QNetworkAccessManager friendly;
        const Answer accepted = TestWait::waitFor(get(friendly, m_backend->url("/api/menu")), 5s);
        QCOMPARE(accepted.error, QNetworkReply::NoError);
        // The count is 1 and not 2, since the refused attempt left no record.
        QCOMPARE(m_backend->requestCount(), 1);
    }

    void requestIsRecorded()
    {
        const QDateTime fakeNow(QDate(2026, 2, 3), QTime(10, 20, 30), Qt::UTC);
        // The clock stands still unless a test advances it, so receivedAt can be compared for
        // equality below instead of within a tolerance.
        TestClock clock(fakeNow);
        m_backend->setReply("POST", "/api/orders", FakeReply::empty(204));
        const QByteArray body = R"({"total":12.5,"lines":[]})";

        // The query has a repeated key, an empty value and two escapes. It is split at the plain
        // ampersands before decoding, so a=z%26w stays one item with the value "z&w" and is not
        // cut into two.
        const Answer answer = TestWait::waitFor(
            fetch(*m_nam, "POST", m_backend->url("/api/orders?b=2&a=x%20y&a=z%26w&empty="), body,
                {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}, {"X-Station", "3"}}),
            5s);
        QCOMPARE(answer.status, 204);

        QCOMPARE(m_backend->requestCount(), 1);
        const RecordedRequest r = m_backend->lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/orders"));
        const QList<QPair<QString, QString>> query = {{"b", "2"}, {"a", "x y"}, {"a", "z&w"}, {"empty", ""}};
        QCOMPARE(r.query, query);
        // Of the two values of "a", queryValue() gives the first.
        QCOMPARE(r.queryValue(QStringLiteral("a")), QStringLiteral("x y"));
        // An empty value still counts as present, which queryValue() alone could not tell from a
        // missing key.
        QVERIFY(r.hasQueryItem(QStringLiteral("empty")));
        QVERIFY(!r.hasQueryItem(QStringLiteral("missing")));
        // Header lookup ignores case: the request was sent with "Authorization" and "X-Station".
        QCOMPARE(r.header("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(r.header("X-STATION"), QByteArray("3"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!r.hasHeader("X-Missing"));
        QCOMPARE(r.body, body);
        QCOMPARE(r.json()["total"].get<double>(), 12.5);
        QCOMPARE(r.receivedAt, fakeNow);
        // The method filter ignores case too, so "post" finds the POST; the GET filter on the same
        // path finds nothing.
        QCOMPARE(m_backend->requests("post", "/api/orders").size(), 1);
        QCOMPARE(m_backend->requests("GET", "/api/orders").size(), 0);

        m_backend->clear();
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void encodedPathKeepsPercentEncoding()
    {
        // Routes are compared with the decoded path. The request's A%2FB%20C decodes to "A/B C"
        // and so meets this script, although its %2F was not a path separator on the wire.
        m_backend->setReply("GET", "/api/codes/A/B C", FakeReply::empty(204));
        const Answer answer = TestWait::waitFor(get(*m_nam, m_backend->url("/api/codes/A%2FB%20C")), 5s);
        QCOMPARE(answer.status, 204);
        const RecordedRequest r = m_backend->lastRequest();
        QCOMPARE(r.path, QStringLiteral("/api/codes/A/B C"));
        // Only the encoded form still tells an escaped slash from a real separator.
        QCOMPARE(r.encodedPath, QStringLiteral("/api/codes/A%2FB%20C"));
    }

    void routesAreMatched_data()
    {
        // An empty body in a row marks an error produced by the fake itself, for which the test
        // checks the message in place of an exact text.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("exact") << QByteArray("GET") << "/api/orders" << 200 << QByteArray(R"({"r":"list"})");
        QTest::newRow("prefix with id")
            << QByteArray("GET") << "/api/orders/17" << 200 << QByteArray(R"({"r":"one"})");
        // Both the exact route and the prefix "/api/orders/" fit this path, and the exact one has
        // to answer.
        QTest::newRow("exact wins over prefix")
            << QByteArray("GET") << "/api/orders/latest" << 200 << QByteArray(R"({"r":"latest"})");
        // Two prefixes fit here, "/api/orders/" and "/api/orders/17/items/"; the longer one has to
        // answer.
        QTest::newRow("longer prefix wins")
            << QByteArray("GET") << "/api/orders/17/items/2" << 200 << QByteArray(R"({"r":"item"})");
        QTest::newRow("handler sees the path")
            << QByteArray("DELETE") << "/api/orders/42" << 200 << QByteArray(R"({"deleted":"42"})");
        QTest::newRow("other method unscripted") << QByteArray("PUT") << "/api/orders" << 404 << QByteArray();
        // The exact route "/api/orders" does not stretch to this path, and the prefix route does
        // not fit either because it ends in a slash.
        QTest::newRow("exact is not a prefix") << QByteArray("GET") << "/api/ordersX" << 404 << QByteArray();
        QTest::newRow("unscripted path") << QByteArray("GET") << "/nowhere" << 404 << QByteArray();
        // An exception thrown in a handler turns into a 500 reply and does not end the test
        // process.
        QTest::newRow("throwing handler") << QByteArray("GET") << "/api/broken" << 500 << QByteArray();
    }

    void routesAreMatched()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        // The same set of routes is installed for every row, so each request is resolved against
        // all its competitors.
        m_backend->setReply("GET", "/api/orders", FakeReply::json({{"r", "list"}}));
        m_backend->setReply(
            "GET", "/api/orders/", FakeReply::json({{"r", "one"}}), FakeBackend::Match::Prefix);
        m_backend->setReply("GET", "/api/orders/latest", FakeReply::json({{"r", "latest"}}));
        m_backend->setReply(
            "GET", "/api/orders/17/items/", FakeReply::json({{"r", "item"}}), FakeBackend::Match::Prefix);
        m_backend->setHandler(
            "DELETE", "/api/orders/",
            [](const RecordedRequest &r) {
                // Section -1 is the text after the last slash: "/api/orders/42" gives "42".
                return FakeReply::json({{"deleted", r.path.section(QLatin1Char('/'), -1).toStdString()}});
            },
            FakeBackend::Match::Prefix);
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void and would not fit the handler type.
        m_backend->setHandler("GET", "/api/broken",
            [](const RecordedRequest &) -> FakeReply { throw std::runtime_error("bad script"); });

        const Answer answer = TestWait::waitFor(fetch(*m_nam, method, m_backend->url(path)), 5s);
        QCOMPARE(answer.status, status);
        if (!body.isEmpty()) {
            QCOMPARE(answer.body, body);
        } else {
            // Errors of the fake itself are JSON too, and say what was asked.
            const json error = json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
            QVERIFY2(error.is_object() && error.contains("message"), answer.body.constData());
            QVERIFY2(QString::fromStdString(error["message"].get<std::string>()).contains(path),
                answer.body.constData());
        }
        // Requests without a matching route are recorded as well, so a test can find out what was
        // asked for in vain.
        QCOMPARE(m_backend->lastRequest().path, path);
    }

    void queuedRepliesComeInOrderAndTheLastRepeats()
    {
        // setReplies() hands over a whole sequence at once; enqueueReply() below builds one step
        // by step, and both are consumed one reply per request.
        m_backend->setReplies("GET", "/api/sync",
            {FakeReply::json({{"n", 1}}), FakeReply::json({{"n", 2}}), FakeReply::empty(503)});
        m_backend->enqueueReply("GET", "/api/other", FakeReply::json({{"n", "a"}}));
        m_backend->enqueueReply("GET", "/api/other", FakeReply::json({{"n", "b"}}));

        QList<int> statuses;
        QList<QByteArray> bodies;
        // Four requests meet three replies, so the fourth shows what happens when the queue has
        // run down: 200, 200, 503 and 503 again.
        for (int i = 0; i < 4; ++i) {
            const Answer answer = TestWait::waitFor(get(*m_nam, m_backend->url("/api/sync")), 5s);
            statuses.append(answer.status);
            bodies.append(answer.body);
        }
        QCOMPARE(statuses, QList<int>({200, 200, 503, 503}));
        // Only the first two bodies are compared; the remaining replies were made with
        // FakeReply::empty().
        QCOMPARE(bodies.mid(0, 2), QList<QByteArray>({R"({"n":1})", R"({"n":2})"}));

        QCOMPARE(TestWait::waitFor(get(*m_nam, m_backend->url("/api/other")), 5s).body,
            QByteArray(R"({"n":"a"})"));
        QCOMPARE(TestWait::waitFor(get(*m_nam, m_backend->url("/api/other")), 5s).body,
            QByteArray(R"({"n":"b"})"));
        // The third request finds no unused reply and gets "b" once more.
        QCOMPARE(TestWait::waitFor(get(*m_nam, m_backend->url("/api/other")), 5s).body,
            QByteArray(R"({"n":"b"})"));
    }

    void delayDelaysWithoutBlocking()
    {
        m_backend->setReply("GET", "/slow", FakeReply::json({{"slow", true}}).withDelay(300ms));
        m_backend->setReply("GET", "/fast", FakeReply::json({{"fast", true}}));

        // Sent together: the quick one must not wait behind the late one.
        const auto [slow, fast] = TestWait::waitFor(
            both(get(*m_nam, m_backend->url("/slow")), get(*m_nam, m_backend->url("/fast"))), 5s);
        QCOMPARE(slow.status, 200);
        QCOMPARE(fast.status, 200);
        // The lower bound proves that the delay was applied. The upper bound is generous, at ten
        // times the delay, to leave room for a busy machine.
        QVERIFY2(slow.elapsedMs >= 300, QByteArray::number(slow.elapsedMs).constData());
        QVERIFY2(slow.elapsedMs < 3000, QByteArray::number(slow.elapsedMs).constData());
        // Staying under the slow reply's 300 ms shows that the fast one did not wait for it.
        QVERIFY2(fast.elapsedMs < 300, QByteArray::number(fast.elapsedMs).constData());
        // The late reply's request was recorded on arrival, not when answered.
        QCOMPARE(m_backend->requests("GET", "/slow").size(), 1);
    }

    void brokenRepliesGiveNetworkErrors_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // The rows cover a close without an answer, the same after 50 ms, and a close after 4 of
        // the body's 10 bytes; the client has to report the same error for the three.
        QTest::newRow("dropped") << FakeReply::dropConnection();
        QTest::newRow("dropped late") << FakeReply::dropConnection().withDelay(50ms);
        QTest::newRow("cut short") << FakeReply::bytes("0123456789").cutShortAfter(4);
    }

    void brokenRepliesGiveNetworkErrors()
    {
        QFETCH(FakeReply, reply);
        m_backend->setReply("GET", "/api/broken", reply);
        const Answer answer = TestWait::waitFor(get(*m_nam, m_backend->url("/api/broken")), 5s);
        QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
        // At least one and not exactly one, since QNetworkAccessManager may by itself send a
        // request again when the connection closes before an answer.
        QVERIFY(m_backend->requestCount() >= 1);

        // The server lives on.
        m_backend->setReply("GET", "/api/fine", FakeReply::json({{"ok", true}}));
        QCOMPARE(TestWait::waitFor(get(*m_nam, m_backend->url("/api/fine")), 5s).status, 200);
    }

    void neverCompletingReplyKeepsRunning_data()
    {
        // The type is given as qsizetype here and in the rows, because QFETCH requires the
        // column's exact type.
        QTest::addColumn<qsizetype>("sentBytes");
        QTest::newRow("part of the body") << qsizetype(4);
        QTest::newRow("headers only") << qsizetype(0);
    }

    void neverCompletingReplyKeepsRunning()
    {
        QFETCH(qsizetype, sentBytes);
        m_backend->setReply(
            "GET", "/api/hang", FakeReply::bytes("0123456789", "text/plain").stallingAfter(sentBytes));

        QNetworkReply *reply = m_nam->get(QNetworkRequest(m_backend->url("/api/hang")));
        // A valid status attribute means that the response headers are in, even when not one body
        // byte follows.
        QVERIFY(TestWait::waitUntil(
            [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }, 5s));
        // Waiting for the exact count lets the partial body arrive in several reads; with 0 sent
        // bytes the condition holds at once.
        QVERIFY(TestWait::waitUntil([&] { return reply->bytesAvailable() == sentBytes; }, 5s));
        // The announced length is the full 10 bytes, which is why the client goes on waiting after
        // receiving 4 or none.
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 10);

        // The server is on this thread: once what it had to send is in, it
        // sends nothing more.
        TestWait::settle(5s);
        QVERIFY(reply->isRunning());
        QVERIFY(!reply->isFinished());
        QCOMPARE(reply->bytesAvailable(), sentBytes);

        reply->abort();
        // abort() finishes the reply before it returns, so no event loop run is needed in between.
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->deleteLater();
    }

    void silenceNeverAnswers()
    {
        m_backend->setReply("GET", "/api/quiet", FakeReply::silence());
        QNetworkReply *reply = m_nam->get(QNetworkRequest(m_backend->url("/api/quiet")));
        // The request has to reach the server first; otherwise a reply still without a status
        // would only show that nothing had been asked yet.
        QVERIFY(m_backend->waitForRequests(1, 5s));
        TestWait::settle(5s);
        QVERIFY(reply->isRunning());
        // Unlike a stalled reply, silence sends no headers either, so there is no status to read.
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        reply->abort();
        reply->deleteLater();
    }

    void largeBodiesAndKeptAliveConnections()
    {
        // The handler returns size and hash, so the upload can be checked without sending it back.
        m_backend->setHandler("POST", "/api/upload", [](const RecordedRequest &r) {
            return FakeReply::json({{"size", r.body.size()},
                {"sha256",
                    QCryptographicHash::hash(r.body, QCryptographicHash::Sha256).toHex().toStdString()}});
        });
        // This is 3,145,745 bytes, so the body ends 17 bytes past a whole number of mebibytes and
        // not on a round boundary.
        const QByteArray big(3 * 1024 * 1024 + 17, 'x');
        const Answer answer
            = TestWait::waitFor(fetch(*m_nam, "POST", m_backend->url("/api/upload"), big), 10s);
        QCOMPARE(answer.status, 200);
        const json result = json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
        // The size is compared first, so a truncated upload shows as a wrong length before the
        // hashes are looked at.
        QCOMPARE(result["size"].get<qsizetype>(), big.size());
        QCOMPARE(QByteArray::fromStdString(result["sha256"].get<std::string>()),
            QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex());

        // One after another, the client reuses its connection.
        m_backend->setReply("GET", "/api/ping", FakeReply::json({{"pong", true}}));
        // Each request is awaited before the next is sent; overlapping ones could make the client
        // open further connections.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(TestWait::waitFor(get(*m_nam, m_backend->url("/api/ping")), 5s).status, 200);
        }
        const auto pings = m_backend->requests("GET", "/api/ping");
        QCOMPARE(pings.size(), 3);
        // The client's port identifies its TCP connection: equal ports mean that the three
        // requests came over the same one.
        QCOMPARE(pings[1].clientPort, pings[0].clientPort);
        QCOMPARE(pings[2].clientPort, pings[0].clientPort);
    }

    void requestArrivingInPieces()
    {
        // The handler echoes the body, so the reply shows how the server put the pieces together.
        m_backend->setHandler("POST", "/api/pieces",
            [](const RecordedRequest &r) { return FakeReply::bytes(r.body, "text/plain"); });
        // A raw socket decides where the request is cut, which QNetworkAccessManager does not
        // allow.
        QSslSocket socket;
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_backend->port());
        // The server runs on this thread: wait with the event loop, never blocking.
        QVERIFY(TestWait::waitUntil([&] { return socket.isEncrypted(); }, 5s));

        // The cuts fall inside the path, inside a header name and inside the body. The body parts
        // "012", "3456" and "789" have 3 + 4 + 3 bytes, matching the Content-Length of 10.
        const QList<QByteArray> pieces = {"POST /api/pie", "ces HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le",
            "ngth: 10\r\n\r\n012", "3456", "789"};
        for (const QByteArray &piece : pieces) {
            // Two buffers have to drain before the piece is out: bytesToWrite() counts plain bytes
            // not yet encrypted, encryptedBytesToWrite() the encrypted ones not yet handed to the
            // network.
            socket.write(piece);
            QVERIFY(TestWait::waitUntil(
                [&] { return socket.bytesToWrite() == 0 && socket.encryptedBytesToWrite() == 0; }, 5s));
            // A real gap: each piece reaches the server in a read of its own.
            QTest::qWait(30);
        }
        // The reply may come in several reads too, so the text is collected until its known ending
        // appears.
        QByteArray received;
        QVERIFY(TestWait::waitUntil(
            [&] {
                received += socket.readAll();
                return received.endsWith("0123456789");
            },
            5s));
        QVERIFY(received.startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(m_backend->lastRequest().body, QByteArray("0123456789"));

        // A second request on the same connection, asking to close it after.
        received.clear();
        // Sent only after the first reply is complete, which leaves the connection idle and shows
        // that the server had kept it open.
        socket.write("POST /api/pieces HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Length: 3\r\n\r\nabc");
        // Here the server's closing of the connection ends the wait, so the test times out if
        // "Connection: close" is not honoured.
        QVERIFY(TestWait::waitUntil(
            [&] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5s));
        // Picks up what arrived together with the disconnect, after the last read in the loop.
        received += socket.readAll();
        QVERIFY(received.contains("Connection: close\r\n"));
        // The blank line directly before "abc" shows that the body is exactly these three bytes,
        // with nothing left over from the first request.
        QVERIFY(received.endsWith("\r\n\r\nabc"));
        // The five pieces count as one request and the follow-up as the second.
        QCOMPARE(m_backend->requestCount(), 2);
    }

    void clientsHangingUpMidReply()
    {
        // The delay leaves time to abort after the request has arrived but before its reply is
        // sent.
        m_backend->setReply("GET", "/api/late", FakeReply::json({{"late", true}}).withDelay(150ms));
        m_backend->setReply("GET", "/api/huge", FakeReply::bytes(QByteArray(8 * 1024 * 1024, 'h')));
        m_backend->setReply("GET", "/api/ping", FakeReply::json({{"pong", true}}));

        // Gone before the late reply is due.
        QNetworkReply *late = m_nam->get(QNetworkRequest(m_backend->url("/api/late")));
        // Without this wait the abort could come before the request was sent, and the server would
        // have no late reply to deal with.
        QVERIFY(m_backend->waitForRequests(1, 5s));
        late->abort();
        late->deleteLater();

        // Gone after the first bytes of a big reply.
        QSslSocket socket;
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_backend->port());
        // The server runs on this thread: wait with the event loop, never blocking.
        QVERIFY(TestWait::waitUntil([&] { return socket.isEncrypted(); }, 5s));
        socket.write("GET /api/huge HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // A single received byte is enough to know that the server has begun its 8 MiB reply.
        QVERIFY(TestWait::waitUntil([&] { return socket.bytesAvailable() > 0; }, 5s));
        // abort() drops the connection at once, without the orderly shutdown that close() would
        // attempt.
        socket.abort();

        // The late reply falls due with its client gone.
        QVERIFY(TestWait::waitUntil([&] { return m_backend->repliesDue() == 0; }, 5s));
        // The aborted requests, one late and one huge, stay on record; the ping is sent only
        // afterwards.
        QCOMPARE(m_backend->requestCount(), 2);
        // An ordinary exchange shows that the server outlived both broken connections.
        const Answer answer = TestWait::waitFor(get(*m_nam, m_backend->url("/api/ping")), 5s);
        QCOMPARE(answer.status, 200);
    }

    void headRequestGetsNoBody()
    {
        m_backend->setReply("HEAD", "/api/file", FakeReply::bytes("content", "text/plain"));
        m_backend->setReply("GET", "/api/file", FakeReply::bytes("content", "text/plain"));
        const Answer answer = TestWait::waitFor(fetch(*m_nam, "HEAD", m_backend->url("/api/file")), 5s);
        QCOMPARE(answer.status, 200);
        // The header announces the 7 bytes of "content" that a GET would deliver, although the
        // HEAD reply carries none of them.
        QCOMPARE(answer.header("Content-Length"), QByteArray("7"));

        // On the wire: no body after the HEAD reply, so the GET reply follows in step.
        QSslSocket socket;
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_backend->port());
        QVERIFY(TestWait::waitUntil([&] { return socket.isEncrypted(); }, 5s));
        // Both requests go out in one write, so the second is already waiting when the first is
        // answered.
        socket.write("HEAD /api/file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                     "GET /api/file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray received;
        QVERIFY(TestWait::waitUntil(
            [&] {
                received += socket.readAll();
                // The GET reply comes last and ends in this body; a body wrongly sent after HEAD
                // would be caught by the counts below.
                return received.endsWith("content");
            },
            5s));
        QCOMPARE(received.count("HTTP/1.1 200 OK\r\n"), 2);
        // The count is case-sensitive, so header names such as "Content-Length" do not add to it.
        QCOMPARE(received.count("content"), 1);
        // The blank line that ends the HEAD reply's headers is followed directly by the next
        // status line, with no stray body bytes between them.
        QVERIFY(received.indexOf("\r\n\r\nHTTP/1.1 200 OK\r\n") > 0);
    }

    // A request of the program still running when the host that points it at
    // the fake goes ends there and then, as against a back-end that is gone,
    // and does not wait out its own time-out.
    void programRequestEndsWhenItsHostGoes()
    {
        m_backend->setReply("POST", "/api/v1/sendOrderData", FakeReply::json(json::object()));
        // The reply is held back, so the request cannot finish by itself before the host goes.
        m_backend->holdReplies();
        auto host = std::make_unique<ScopedBackendHost>(*m_backend);
        QNetworkRequest request(QUrl(host->apiAddress(QStringLiteral("sendOrderData"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // The request goes through the program's own network access and not m_nam, because it is
        // the program's requests that the host ends.
        QNetworkReply *reply = DataNotifierParent::networkAccess().post(request, QByteArray("{}"));
        QVERIFY(m_backend->waitForRequests(1, 5s));
        QVERIFY(reply->isRunning());
        host.reset();
        // Checked without running the event loop, so the request has to end inside the host's
        // destructor and not at some later event.
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->deleteLater();
    }
};

// The guiless main gives the tests a QCoreApplication, enough for the event loop and networking
// without a display.
QTEST_GUILESS_MAIN(FakeBackendTest)
#include "tst_fake_backend.moc"
