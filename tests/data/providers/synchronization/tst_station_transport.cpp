/*
 * Runs the HTTP transport between stations end to end over real loopback sockets, and checks the
 * route table, the body decoder and the choice of the own network address on their own. For the
 * sending side a scripted peer plays the server with canned raw bytes; for the server, raw
 * exchanges, plain sockets or the real sender play the other station. The coroutines start when
 * they are called and are then driven to their end by the TestWait helpers. Long waiting periods
 * are shortened inside a test through ShortPeriods, and the period table is reset after each test.
 * Many server tests finish with one well-formed request, to show that what came before did not
 * stop the server from serving.
 */
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "data/providers/synchronization/local_http_client.h"
#include "data/providers/synchronization/local_network_body_codec.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/local_server_end_points.h"
#include "data/providers/synchronization/network_interface_address_provider.h"
#include "data/providers/synchronization/serial_gate.h"
#include "data/providers/synchronization/station_server.h"
#include "logic/named_periods.h"
#include "raw_station_exchange.h"
#include "support/compare_json.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

// nlohmann values do not go through QCOMPARE's overloads.

Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(QList<NetworkInterfaceAddressProvider::Candidate>)

using namespace RawStationExchange;

namespace {
// Linux treats the whole 127 block as loopback, so one process can play three stations with
// distinct addresses without any interface being set up. A different source address is what lets
// the server tell two senders apart.
const QHostAddress kStationA(QStringLiteral("127.0.0.2"));
const QHostAddress kStationB(QStringLiteral("127.0.0.3"));
const QHostAddress kStationC(QStringLiteral("127.0.0.4"));

// Suspends the calling coroutine while the event loop goes on running, so other requests and
// timers proceed meanwhile. A blocking sleep would stop client and server alike.
QCoro::Task<void> sleepFor(std::chrono::milliseconds delay)
{
    // The timer lives in the coroutine frame: it survives the suspension and is destroyed when the
    // coroutine ends.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

// A peer speaking raw bytes: records each request and answers with a canned reply,
// possibly in small pieces, or never.
class FakePeer : public QObject
{
public:
    // Port 0 lets the system pick a free port, which the test reads back through port(). The peer
    // listens as soon as it is constructed, but the reply is looked at only when a request has
    // arrived, so it can be set afterwards.
    explicit FakePeer(const QHostAddress &address = kStationB)
    {
        QVERIFY(m_server.listen(address, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied until it returns null.
            while (auto *socket = m_server.nextPendingConnection()) {
                // Each connection collects its bytes in a buffer of its own. The readyRead lambda
                // holds the shared pointer, so the buffer goes away together with the socket's
                // connections.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // TCP may deliver a request in several parts. Answering at the first readyRead
                    // could close the connection while the sender is still writing, so the peer
                    // waits for the declared body length.
                    if (requestComplete(*buffer)) {
                        requests.append(*buffer);
                        buffer->clear();
                        answer(socket);
                    }
                });
                // Accepted sockets are children of the server and would otherwise stay until it is
                // destroyed. The deletion is deferred because the socket is still emitting its
                // signal at this moment.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return m_server.serverAddress().toString(); }

    // The exact bytes to send, status line and headers included. Nothing is added or corrected,
    // which is what makes broken replies possible.
    QByteArray reply;
    // When set, a request is still recorded but gets no answer and the connection stays open, so
    // the sender has to give up by its own time limit.
    bool silent = false;
    int pieceSize = 0; // 0: all at once
    QList<QByteArray> requests;

    // The offset of 4 skips the two line ends that close the head. Expects a recorded request,
    // which contains them because requestComplete asked for them first.
    static QByteArray bodyOf(const QByteArray &request)
    {
        return request.mid(request.indexOf("\r\n\r\n") + 4);
    }

private:
    // A request is complete when the head has ended and at least the declared number of body bytes
    // follows. With a head of 50 bytes and a declared length of 11, the buffer needs 50 + 4 + 11 =
    // 65 bytes. A missing length counts as 0, so the end of the head is then enough.
    static bool requestComplete(const QByteArray &bytes)
    {
        const auto end = bytes.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        // Header names are case-insensitive in HTTP, so the search runs on a lower-case copy of
        // the head.
        const auto head = bytes.left(end).toLower();
        const auto at = head.indexOf("content-length:");
        const qint64 length
            = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        return bytes.size() - end - 4 >= length;
    }

    // Sends the reply in one write, in timed pieces, or not at all. In both sending cases the
    // connection is closed afterwards, and that close is also the end mark for a reply that
    // declares no length.
    void answer(QTcpSocket *socket)
    {
        if (silent) {
            return;
        }
        if (pieceSize <= 0) {
            socket->write(reply);
            // The close waits until the bytes already written have gone out, so the reply is not
            // cut short here.
            socket->disconnectFromHost();
            return;
        }
        // The socket deletes itself after a disconnect, and the sender may hang up in the middle
        // of the pieces. The guarded pointer turns null then, and the timer callback does nothing.
        QPointer<QTcpSocket> guard(socket);
        // A private copy that shrinks with each tick. The reply member itself stays whole for the
        // next request.
        auto remaining = std::make_shared<QByteArray>(reply);
        // As a child of the socket, the timer ends with it and cannot outlive the connection.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [guard, remaining, timer, this] {
            if (!guard) {
                return;
            }
            // The last piece may be shorter: 8 bytes with a piece size of 3 go out as 3, 3 and 2.
            // The flush after it hands each piece to the system at once; without it the pieces
            // could gather in the write buffer and leave together.
            guard->write(remaining->left(pieceSize));
            guard->flush();
            remaining->remove(0, pieceSize);
            if (remaining->isEmpty()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        });
        // The first piece also waits for a tick. An empty reply writes nothing on that tick and
        // then closes the connection.
        timer->start(1);
    }

    QTcpServer m_server;
};

// A route handler that changes its state only for a readable body holding "x".
struct CountingRoute
{
    // Calls counts each time the handler is entered, changes only the requests it accepted. The
    // gap between the two shows that a bad body reached the handler without having an effect.
    int calls = 0;
    int changes = 0;
    // Filled before the first wait, so a test can inspect what the server handed over even for a
    // refused request.
    QList<StationRequest> seen;

    // The handler holds a pointer to this object, so the object has to stay alive and in place
    // while requests are handled. The lambda must outlive the calls it started as well, because a
    // coroutine reaches its captures through the lambda object even after a suspension.
    StationRouteHandler handler()
    {
        return [this](StationRequest request) -> QCoro::Task<StationReply> {
            ++calls;
            seen.append(request);
            // The short wait forces a real suspension, so the reply is ready only after the
            // handler's call has already returned to the server.
            co_await sleepFor(5ms);
            // The body is absent when it could not be read as an object or when the sender was not
            // accepted. That has to be tested before looking for the key.
            if (!request.body || !request.body->contains("x")) {
                co_return json {{"ok", false}};
            }
            ++changes;
            co_return json {{"ok", true}, {"from", request.remoteIp.toStdString()}};
        };
    }
};

// Blocking form of the sender for tests that need one request at a time. The result is empty for
// any kind of failure, so a test cannot see the cause from it. Without a connection time-out
// connecting has no limit of its own, and the outer wait of 10 seconds remains as the last bound.
std::optional<json> send(json body, const QString &address, quint16 port, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout = 1s, const QString &source = {})
{
    LocalNetworkSendOptions options;
    options.port = port;
    options.sourceAddress = source;
    return TestWait::waitFor(
        localNetworkRequest(std::move(body), address, route, connectionTimeout, options), 10s);
}

// Finds a port by listening on it briefly. The probe closes on return, so nobody listens there any
// more: a connection to it is refused, and a server can bind it with a number known in advance.
quint16 freePort(const QHostAddress &address)
{
    QTcpServer probe;
    probe.listen(address, 0);
    return probe.serverPort();
}

// The resident memory of this process.
qint64 residentBytes()
{
    // The second field of statm is the resident size in pages. With pages of 4096 bytes, a value
    // of 5000 means 20,480,000 bytes. Where the file cannot be read the result is 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A peer posting a large body in pieces, as fast as the connection takes
// them, without holding the body in memory.
class StreamingUpload : public QObject
{
public:
    // Starts connecting at once; everything after that is driven by the socket's signals. The
    // object has to stay alive until the upload has ended.
    StreamingUpload(const QHostAddress &server, quint16 port, qint64 bodyBytes)
        : m_total(bodyBytes)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            // The head announces the full size before any body byte is sent, so the server can
            // know from the start how much is coming.
            m_socket.write("POST /tables HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                           "Content-Length: "
                + QByteArray::number(m_total) + "\r\n\r\n");
            feed();
        });
        // Each time the system has taken some bytes, the queue is topped up again. This keeps the
        // upload running at the speed of the connection without a timer.
        connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] { feed(); });
        // Both signals mark the end, because an attempt that never got connected reports an error
        // but no disconnect. Without the second one a refused peer would keep the test waiting
        // until its time-out.
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { ended = true; });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { ended = true; });
        m_socket.connectToHost(server, port);
    }

    bool ended = false;
    // Counts the bytes handed to the socket, not the bytes the server has received.
    qint64 sent = 0;

private:
    // Adds a piece only while less than one piece is queued, so a peer holds under 512 KiB however
    // large the body is. An upload of 40 MiB takes 160 pieces of 256 KiB; for other sizes the
    // minimum cuts the last piece to what is left.
    void feed()
    {
        // Static, so all uploads send from the same 256 KiB block and the peers themselves add
        // little to the memory being measured.
        static const QByteArray piece(256 * 1024, 'y');
        while (!ended && sent < m_total && m_socket.bytesToWrite() < piece.size()) {
            const qint64 size = std::min<qint64>(piece.size(), m_total - sent);
            m_socket.write(piece.constData(), size);
            sent += size;
        }
    }

    QTcpSocket m_socket;
    qint64 m_total;
};
} // namespace

// Qt Test runs each private slot as a test of its own, in the order of declaration. A slot whose
// name ends in _data only supplies rows, and the slot without that ending then runs once per row.
// A failed check returns from the slot at once, so the checks below it can rely on those above.
class StationTransportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, also when a check failed and left the slot early.
    // Shortened periods can therefore not leak into the next test.
    void cleanup() { NamedPeriods::reset(); }

    // --- route table ---------------------------------------------------------

    void routePaths_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("path");
        // The position in this list is the expected numeric value of the route: "/tables" stands
        // at index 1, so its enumerator must be 1. A route added in the middle of the enumeration
        // has to be added at the same place here. Letter case counts, as in the last entry.
        const QStringList paths {
            "/",
            "/tables",
            "/print_sync",
            "/print_permit",
            "/check_connection_still_active",
            "/client_connect_request",
            "/client_send_phone_number_on_order_to_cashier",
            "/client_send_coupon_code_to_cashier",
            "/cashier_connect_request_response",
            "/cashier_disconnect_request_to_client",
            "/cashier_send_orders_to_client",
            "/cashier_send_products_data_to_client",
            "/cashier_send_order_after_payment_to_client",
            "/cashier_send_near_pay_to_client",
            "/client_send_old_payment_operations_to_cashier",
            "/cashier_items_to_KDS",
        };
        for (int i = 0; i < paths.size(); ++i) {
            QTest::addRow("%d", i) << i << paths.at(i);
        }
    }

    void routePaths()
    {
        QFETCH(int, member);
        QFETCH(QString, path);
        // Goes round the table in both directions: number to route, route to path, and path back
        // to route. A path used twice would fail on the way back for one of its routes.
        const auto route = allLocalServerEndPoints().at(static_cast<std::size_t>(member));
        QCOMPARE(static_cast<int>(route), member);
        QCOMPARE(localServerEndPointPath(route), path);
        QCOMPARE(localServerEndPointFromPath(path), std::optional(route));
        QCOMPARE(localServerEndPointMethod(route), EndPointsMethod::post);
    }

    void routeTimeouts()
    {
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::splash), std::optional(1000ms));
        // An empty value means that connecting is not limited at all, which is something other
        // than a limit of zero.
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::tables), std::nullopt);
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::printPermit), std::nullopt);
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::clientSendCouponCodeToCashier),
            std::optional(10000ms));
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::cashierSendNearPayToClient),
            std::optional(65000ms));
        // The card payment's reply wait leaves room for the whole payment.
        QVERIFY(localNetworkReplyWait(LocalServerEndPoints::cashierSendNearPayToClient) > 65s + 60s);
        ShortPeriods periods;
        // The override is looked up at each call, since the same function gave 1000 ms a moment
        // ago and now gives 7 ms.
        periods.set("localNetwork.connect.splash", 7ms);
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::splash), std::optional(7ms));
        // A shortened period for one route must not give a limit to a route that has none.
        QCOMPARE(localNetworkConnectionTimeout(LocalServerEndPoints::tables), std::nullopt);
    }

    // --- bodies ---------------------------------------------------------------

    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // The valid rows go from plain ASCII up to the highest code point, so the strict check is
        // also shown not to refuse too much.
        QTest::newRow("ascii") << QByteArray("{\"a\":1}") << true;
        QTest::newRow("arabic") << QString::fromUtf8("مرحبا").toUtf8() << true;
        QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
        QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        // An overlong form spends more bytes than the character needs. A strict decoder refuses
        // it, because one character would otherwise have several spellings.
        QTest::newRow("overlong two") << QByteArray("\xC0\x80") << false;
        QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << false;
        // Surrogates exist only for pairs in UTF-16 and have no valid form in UTF-8, although the
        // byte pattern itself looks regular.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("above max") << QByteArray("\xF4\x90\x80\x80") << false;
        // The text ends inside a multi-byte character, so the check must also look at what is
        // missing at the end and not only at the bytes present.
        QTest::newRow("cut") << QByteArray("ab\xE2\x82") << false;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
        QTest::newRow("latin-1") << QByteArray("caf\xE9") << false;
        QTest::newRow("ff") << QByteArray("\xFF") << false;
    }

    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(LocalNetworkBodyCodec::isStrictUtf8(bytes), valid);
    }

    void decodeObject_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isObject");
        // Only a JSON object counts as a body. The list, null, number and true rows below are
        // valid JSON and are still turned down.
        QTest::newRow("object") << QByteArray("{\"a\":[1,{\"b\":null}]}") << true;
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("list") << QByteArray("[1,2]") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("number") << QByteArray("12") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("cut off") << QByteArray("{\"a\":\"bc") << false;
        QTest::newRow("not json") << QByteArray("hello") << false;
        // The text has to be used up completely; a valid object at the start is not enough.
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false;
        QTest::newRow("bad utf-8 in a string") << QByteArray("{\"a\":\"caf\xE9\"}") << false;
        // Moderate nesting has to pass and extreme nesting has to be refused. The two rows leave
        // the exact limit open: it may lie anywhere between about 100 and 100,000 levels.
        QTest::newRow("nested 100") << (QByteArray("{\"a\":") + QByteArray(100, '[') + QByteArray(100, ']')
            + "}") << true;
        QTest::newRow("nested 100000")
            << (QByteArray("{\"a\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}") << false;
        // A depth check has to skip the contents of strings. One that merely counted bracket bytes
        // would see 5000 levels here, where there is a single object.
        QTest::newRow("brackets inside text count for nothing")
            << (QByteArray("{\"a\":\"") + QByteArray(5000, '[') + "\"}") << true;
    }

    void decodeObject()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isObject);
        const auto decoded = localNetworkDefaultRequestBodyDecoder(bytes);
        QCOMPARE(decoded.has_value(), isObject);
        if (decoded) {
            QVERIFY(decoded->is_object());
        }
    }

    void requestDropsTopLevelNullsAndSendsJson()
    {
        FakePeer peer;
        // The declared length of 11 is exactly the size of the small object that follows.
        peer.reply = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";
        json body = {{"ordersFromCashier", nullptr}, {"order", {{"note", nullptr}, {"n", 2}}}, {"app", "x"}};
        LocalNetworkSendOptions options;
        options.port = peer.port();
        // The body is passed as a named variable so that the change made to the caller's own
        // object can be checked afterwards.
        const auto reply = TestWait::waitFor(localNetworkRequest(
            body, peer.address(), LocalServerEndPoints::cashierSendOrdersToClient, 1s, options));
        QVERIFY(reply);
        COMPARE_JSON(*reply, json({{"ok", true}}));
        // The caller's object lost the top-level null; the nested one stays and is sent.
        QVERIFY(!body.contains("ordersFromCashier"));
        // Checked before the first request is taken from the list, which needs at least one entry.
        QCOMPARE(peer.requests.size(), 1);
        const QByteArray request = peer.requests.first();
        QVERIFY(request.startsWith("POST /cashier_send_orders_to_client HTTP/1.1\r\n"));
        QVERIFY(request.contains("\r\nContent-Type: application/json; charset=UTF-8\r\n"));
        // Compared as parsed JSON, so spacing in the sent text does not matter.
        COMPARE_JSON(json::parse(FakePeer::bodyOf(request).toStdString()),
            json({{"order", {{"note", nullptr}, {"n", 2}}}, {"app", "x"}}));

        json onlyNull = {{"ordersFromCashier", nullptr}};
        TestWait::waitFor(localNetworkRequest(
            onlyNull, peer.address(), LocalServerEndPoints::cashierSendOrdersToClient, 1s, options));
        // When each member is null, an empty object is sent, not an empty body or a JSON null. The
        // receiver can still decode it as an object.
        QCOMPARE(FakePeer::bodyOf(peer.requests.last()), QByteArray("{}"));
    }

    // --- replies --------------------------------------------------------------

    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const std::optional<QByteArray> none;
        // The Arabic letter takes two bytes, so the text has 19 characters but 20 bytes.
        // Content-Length and chunk sizes count bytes, and a mix-up with characters would show
        // here.
        const std::optional<QByteArray> object("{\"a\":\"ب\",\"n\":[1,2]}");
        const QByteArray text = *object;
        const QByteArray length = "Content-Length: " + QByteArray::number(text.size()) + "\r\n";

        // The different ways to mark the end of a body run once in a single write and once in
        // pieces of three bytes. In pieces, header lines, chunk sizes and line ends arrive split,
        // and the parser has to carry its state across reads.
        for (const int piece : {0, 3}) {
            const QByteArray how = piece ? " in pieces" : "";
            QTest::addRow("length%s", how.constData())
                << ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + length + "\r\n" + text) << piece
                << object;
            // Two chunks of 5 and 15 bytes; the second size is written in hexadecimal as f. The
            // first size carries an extension and a trailer line follows the last chunk, and both
            // must be skipped without ending up in the body.
            QTest::addRow("chunked%s", how.constData())
                << ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\n" + text.left(5) + "\r\n"
                       + QByteArray::number(text.size() - 5, 16) + "\r\n" + text.mid(5)
                       + "\r\n0\r\nX-Trailer: 1\r\n\r\n")
                << piece << object;
            // With neither a length nor chunks, the body ends where the connection closes. This is
            // the one form in which a close is a normal end.
            QTest::addRow("until close%s", how.constData())
                << ("HTTP/1.1 200 OK\r\n\r\n" + text) << piece << object;
            // An interim reply has no body and is not the answer. The reader has to drop it and
            // parse the next head.
            QTest::addRow("after 100 continue%s", how.constData())
                << ("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n" + length + "\r\n" + text) << piece
                << object;
            // The 20 bytes that arrive form a complete object, yet 200 were promised. The early
            // close has to count as a failure even though the text could be parsed.
            QTest::addRow("length cut off%s", how.constData())
                << ("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + text) << piece << none;
            // The chunk size 40 is hexadecimal, so 64 bytes are announced and 20 arrive.
            QTest::addRow("chunked cut off%s", how.constData())
                << ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + text) << piece << none;
            QTest::addRow("head cut off%s", how.constData())
                << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << piece << none;
        }
        // The body is a perfectly good object here; the status alone makes the result empty.
        QTest::newRow("other status") << ("HTTP/1.1 404 Not Found\r\n" + length + "\r\n" + text) << 0 << none;
        QTest::newRow("empty body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") << 0
                                    << none;
        // This row and the next two hold valid JSON that is not an object, so the sender gives
        // them no other result than a lost reply.
        QTest::newRow("json null") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnull") << 0
                                   << none;
        QTest::newRow("json true") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ntrue") << 0
                                   << none;
        QTest::newRow("json list") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[1,2]") << 0
                                   << none;
        // The declared length of 11 is correct, so the refusal comes from the bytes in the string
        // and not from the framing.
        QTest::newRow("not utf-8") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"a\":\"\xC0\x80\xE9\"}")
                                   << 0 << none;
        QTest::newRow("not json") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 0
                                  << none;
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n{}") << 0 << none;
        QTest::newRow("bad length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\n{}") << 0
                                    << none;
        // Two different lengths leave open where the body ends, so neither of them is used.
        QTest::newRow("two lengths") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}")
                                     << 0 << none;
        QTest::newRow("bad chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n") << 0
            << none;
        // About 100 GB are announced and two bytes follow before the close. The result is empty,
        // as for any other body that falls short of its length.
        QTest::newRow("declared huge")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n{}") << 0 << none;
        // The peer takes the request and closes without sending a single byte.
        QTest::newRow("closed at once") << QByteArray() << 0 << none;
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, pieceSize);
        QFETCH(std::optional<QByteArray>, expected);
        FakePeer peer;
        peer.reply = reply;
        peer.pieceSize = pieceSize;
        const auto result = send(json {{"a", 1}}, peer.address(), peer.port(), LocalServerEndPoints::splash);
        // Comparing the presence first makes the access below valid: if an object is expected,
        // there is one at that point.
        QCOMPARE(result.has_value(), expected.has_value());
        if (expected) {
            COMPARE_JSON(*result, json::parse(expected->toStdString()));
        }
    }

    // The same reply is fetched twice under different limits. It goes through the HTTP client
    // directly, because the limit and the raw body are visible at that level.
    void hugeReplyIsDroppedAtTheBound()
    {
        FakePeer peer;
        // 200 KiB of text plus 8 bytes of JSON around it make 204,808 bytes, above the first limit
        // of 65,536 and below the second of 1,048,576.
        const QByteArray text = "{\"a\":\"" + QByteArray(200 * 1024, 'x') + "\"}";
        peer.reply = "HTTP/1.1 200 OK\r\n\r\n" + text; // no length: read to the close
        LocalHttpRequestOptions options;
        options.maxReplyBytes = 64 * 1024;
        const auto small
            = TestWait::waitFor(LocalHttpClient::post(kStationB, peer.port(), "/", "{}", options));
        // Over the limit there is no reply at all, rather than one cut to the allowed size.
        QVERIFY(!small);
        options.maxReplyBytes = 1024 * 1024;
        const auto large
            = TestWait::waitFor(LocalHttpClient::post(kStationB, peer.port(), "/", "{}", options));
        QVERIFY(large);
        QCOMPARE(large->body, text);
    }

    void silentPeerYieldsNoneWithinTheBounds()
    {
        FakePeer peer;
        peer.silent = true;
        ShortPeriods periods;
        periods.set("localNetwork.reply.splash", 300ms);
        QElapsedTimer clock;
        clock.start();
        // Uses the route's own connection limit of 1000 ms. The peer accepts at once, so the
        // shortened reply wait of 300 ms is what ends the request.
        const auto reply = send(json {{"a", 1}}, peer.address(), peer.port(), LocalServerEndPoints::splash,
            localNetworkConnectionTimeout(LocalServerEndPoints::splash));
        QVERIFY(!reply);
        QCOMPARE(peer.requests.size(), 1); // it did connect and send
        // The lower bound stays 20 ms under the reply wait, as a timer may fire slightly early. It
        // proves that the sender really waited instead of failing for another reason.
        QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));
        // Even if connecting used up its full second, the limit would be 1000 + 300 ms, with 500
        // ms on top for a busy machine.
        QVERIFY2(clock.elapsed() < 1000 + 300 + 500, qPrintable(QString::number(clock.elapsed())));
    }

    void refusedConnectionYieldsNoneAtOnce()
    {
        // Nothing listens on this port any more, so the system answers the attempt with a refusal.
        const quint16 port = freePort(kStationB);
        QElapsedTimer clock;
        clock.start();
        // No connection time-out at all: a refusal still ends the attempt at once.
        const auto reply
            = send(json {{"a", 1}}, kStationB.toString(), port, LocalServerEndPoints::tables, std::nullopt);
        QVERIFY(!reply);
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    }

    void connectionTimeoutBoundsAStuckConnect()
    {
        // A listener whose accept queue is full: further connection attempts hang.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // Port 0 again lets the system choose. The number is read back from the socket once it
        // listens and converted from network byte order.
        address.sin_port = 0;
        ::inet_pton(AF_INET, "127.0.0.4", &address.sin_addr);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // Nothing ever accepts on this socket, so a connection that has been queued keeps its
        // place. With a backlog of 0, Linux still takes one connection before it leaves further
        // attempts unanswered.
        QCOMPARE(::listen(fd, 0), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        const quint16 port = ntohs(address.sin_port);
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        // One of the three fills the queue; the others make sure that it is full whichever arrives
        // first.
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(kStationC, port);
        }
        // Until the kernel has queued what it takes: for a listening socket
        // TCP_INFO gives the accept queue's length and its limit.
        QVERIFY(TestWait::waitUntil(
            [fd] {
                tcp_info info {};
                socklen_t length = sizeof(info);
                // The queue is full when its length exceeds the limit: one connection against a
                // backlog of 0 gives 1 > 0. Sending before that could still get connected, and the
                // test would then measure the reply wait.
                return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
                    && info.tcpi_unacked > info.tcpi_sacked;
            },
            5s));

        ShortPeriods periods;
        // The reply wait is made far longer than the whole test should take, so an early end can
        // come only from the connection limit of 250 ms.
        periods.set("localNetwork.reply.splash", 20s);
        QElapsedTimer clock;
        clock.start();
        const auto reply
            = send(json {{"a", 1}}, kStationC.toString(), port, LocalServerEndPoints::splash, 250ms);
        QVERIFY(!reply);
        // The lower bound shows that the attempt did hang; the upper one lies well below the 20
        // seconds of the reply wait.
        QVERIFY2(
            clock.elapsed() >= 230 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        fillers.clear();
        ::close(fd);
    }

    void notAnAddressYieldsNone()
    {
        // The address has to be a literal IP address. A host name gives no result here, and
        // neither does an empty string.
        QVERIFY(!send(json::object(), QStringLiteral("station.local"), 1, LocalServerEndPoints::splash));
        QVERIFY(!send(json::object(), QString(), 1, LocalServerEndPoints::splash));
    }

    // --- server ---------------------------------------------------------------

    void unknownRequestsGetAnEmpty200_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("unknown path") << postRequest("/unknown", "{\"x\":1}");
        // Paths are compared exactly, so a different letter case or an extra slash makes an
        // unknown path.
        QTest::newRow("other letter case") << postRequest("/TABLES", "{\"x\":1}");
        QTest::newRow("trailing slash") << postRequest("/tables/", "{\"x\":1}");
        QTest::newRow("GET /") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("GET of a route") << QByteArray("GET /tables HTTP/1.1\r\nHost: x\r\n\r\n");
        // The path is known in this row and the next, but only POST leads to a handler.
        QTest::newRow("PUT of a route") << postRequest("/tables", "{\"x\":1}", "PUT");
        QTest::newRow("DELETE of a route") << postRequest("/", "{\"x\":1}", "DELETE");
    }

    void unknownRequestsGetAnEmpty200()
    {
        QFETCH(QByteArray, request);
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::splash, route.handler());
        // Both routes share one counter, so a request wrongly passed to either of them shows up as
        // a call.
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());
        const auto reply = rawExchange(kStationA, server.serverPort(), request);
        // Even an unknown path is answered with 200 and an explicit length of zero, not with 404.
        // The other station can therefore tell a running server from one that does not answer.
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.isEmpty());
        QVERIFY(reply.head.toLower().contains("content-length: 0"));
        QCOMPARE(route.calls, 0);
    }

    void queryIsNotPartOfThePath()
    {
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());
        const auto reply
            = rawExchange(kStationA, server.serverPort(), postRequest("/tables?x=2", "{\"x\":1}"));
        QCOMPARE(reply.status, 200);
        // The change proves two things at once: the path matched without its query, and the body
        // still arrived complete.
        QCOMPARE(route.changes, 1);
    }

    void handlerAnswersAsynchronously()
    {
        StationServer server(kStationA.toString(), 0);
        int started = 0;
        server.registerRoute(
            LocalServerEndPoints::printSync, [&](StationRequest request) -> QCoro::Task<StationReply> {
                ++started;
                // Long enough that the two requests must overlap if they are served side by side.
                co_await sleepFor(150ms);
                co_return json {{"echo", *request.body}, {"from", request.remoteIp.toStdString()}};
            });
        QVERIFY(server.init());

        // Two requests at once: both are served, interleaved at their waits.
        LocalNetworkSendOptions fromB;
        fromB.port = server.serverPort();
        // The source address is what the handler sees as the remote address, so each answer can be
        // matched to its request.
        fromB.sourceAddress = kStationB.toString();
        LocalNetworkSendOptions fromC = fromB;
        fromC.sourceAddress = kStationC.toString();
        // The request is under way from this call on; waiting for the first one below also moves
        // the second one forward, because they share the event loop.
        auto first = localNetworkRequest(
            json {{"n", 1}}, kStationA.toString(), LocalServerEndPoints::printSync, 1s, fromB);
        auto second = localNetworkRequest(
            json {{"n", 2}}, kStationA.toString(), LocalServerEndPoints::printSync, 1s, fromC);
        QElapsedTimer clock;
        clock.start();
        const auto a = TestWait::waitFor(std::move(first));
        const auto b = TestWait::waitFor(std::move(second));
        QVERIFY(a && b);
        COMPARE_JSON(*a, json({{"echo", {{"n", 1}}}, {"from", "127.0.0.3"}}));
        COMPARE_JSON(*b, json({{"echo", {{"n", 2}}}, {"from", "127.0.0.4"}}));
        QCOMPARE(started, 2);
        // One after the other, the handlers would need 2 × 150 = 300 ms. The limit of 280 ms can
        // be met only if their waits overlap.
        QVERIFY2(clock.elapsed() < 150 * 2 - 20, qPrintable(QString::number(clock.elapsed())));
        // Both entries must be gone once the replies are out, otherwise the count would grow with
        // each request.
        QCOMPARE(server.pendingReplies(), 0);
    }

    void bareRepliesAndEmptyReplies_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expectedBody");
        QTest::newRow("true") << QByteArray("true") << QByteArray("true");
        QTest::newRow("false") << QByteArray("false") << QByteArray("false");
        QTest::newRow("null") << QByteArray("null") << QByteArray("null");
        // An empty text stands for a handler that returns no reply, which differs from one that
        // returns a JSON null.
        QTest::newRow("nothing") << QByteArray() << QByteArray();
    }

    void bareRepliesAndEmptyReplies()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expectedBody);
        StationServer server(kStationA.toString(), 0);
        server.registerRoute(LocalServerEndPoints::cashierSendOrderAfterPaymentToClient,
            [written](StationRequest) -> QCoro::Task<StationReply> {
                if (written.isEmpty()) {
                    // No value leads to an empty body, whereas a JSON null is sent as the four
                    // letters null. The rows keep the two apart.
                    co_return std::nullopt;
                }
                co_return json::parse(written.toStdString());
            });
        QVERIFY(server.init());
        const auto reply = rawExchange(
            kStationA, server.serverPort(), postRequest("/cashier_send_order_after_payment_to_client", "{}"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, expectedBody);
        // None of them is an object, so the sender sees no answer.
        QVERIFY(!send(json::object(), kStationA.toString(), server.serverPort(),
            LocalServerEndPoints::cashierSendOrderAfterPaymentToClient));
    }

    void badBodiesChangeNothingAndTheServerKeepsServing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QByteArray garbage(1024 * 1024, Qt::Uninitialized);
        // Each byte is overwritten, so the array needs no initial fill. The bytes are drawn anew
        // on each run.
        for (auto &byte : garbage) {
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        }
        QTest::newRow("not json") << QByteArray("hello there");
        QTest::newRow("json list") << QByteArray("[{\"x\":1}]");
        QTest::newRow("json null") << QByteArray("null");
        QTest::newRow("not utf-8") << QByteArray("{\"x\":\"caf\xE9\"}");
        QTest::newRow("1 MB of garbage") << garbage;
        // A million open brackets without an end: a decoder that went one call deeper per bracket
        // would run out of stack.
        QTest::newRow("1 MB of brackets") << (QByteArray("{\"x\":") + QByteArray(1024 * 1024, '['));
        QTest::newRow("empty") << QByteArray();
    }

    void badBodiesChangeNothingAndTheServerKeepsServing()
    {
        QFETCH(QByteArray, body);
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());

        const auto bad = rawExchange(kStationA, server.serverPort(), postRequest("/tables", body));
        QCOMPARE(bad.status, 200);
        // An unreadable body is not rejected by the server itself. The handler runs with no body
        // and decides on the answer, here a refusal.
        QCOMPARE(bad.body, QByteArray("{\"ok\":false}"));
        // One call and no change: the request was delivered, but nothing came of it.
        QCOMPARE(route.calls, 1);
        QCOMPARE(route.changes, 0);

        const auto good
            = send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables);
        QVERIFY(good);
        QCOMPARE(good->value("ok", false), true);
        QCOMPARE(route.changes, 1);
    }

    void cutOffAndBrokenRequestsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("closeAfterSending");
        QTest::addColumn<bool>("reachesHandler");
        // Declares 100 bytes and sends 12, so the request can never become complete.
        const QByteArray cut
            = "POST /tables HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"x\":1, \"y\":";
        QTest::newRow("body cut off, peer closes") << cut << true << false;
        QTest::newRow("body cut off, peer stalls") << cut << false << false;
        QTest::newRow("head cut off, peer stalls")
            << QByteArray("POST /tables HTTP/1.1\r\nHost:") << false << false;
        // There is no line end in these bytes, so not even a request line is ever finished.
        QTest::newRow("not http") << QByteArray(4096, '\x01') << false << false;
        // The HTTP layer lets a nameless header line through: the route then sees no body.
        QTest::newRow("header garbage")
            << QByteArray("POST /tables HTTP/1.1\r\n\x01\x02\x03\r\n\r\n") << false << true;
    }

    void cutOffAndBrokenRequestsAreDropped()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, closeAfterSending);
        QFETCH(bool, reachesHandler);
        ShortPeriods periods;
        // The time the server grants a peer to complete its request. Shortened, since the stalling
        // rows have to sit it out.
        periods.set("localNetwork.serverRequestWait", 200ms);
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());

        QTcpSocket peer;
        bool closed = false;
        connect(&peer, &QTcpSocket::disconnected, this, [&] { closed = true; });
        peer.connectToHost(kStationA, server.serverPort());
        QVERIFY(TestWait::waitUntil([&] { return peer.state() == QAbstractSocket::ConnectedState; }, 2s));
        peer.write(request);
        peer.flush();
        // In one row the peer ends the connection itself; in the others it stays and waits for the
        // server to do so.
        if (closeAfterSending) {
            peer.disconnectFromHost();
        } else {
            // The server lets go of a connection that never completes its request.
            QVERIFY(TestWait::waitUntil([&] { return closed; }, 3s));
        }
        // The calls are counted only after things have settled, so a handler started late would
        // still be noticed.
        TestWait::settle(5s);
        // Whether the handler runs depends on the row, but a change is expected in none of them:
        // without a readable body it refuses.
        QCOMPARE(route.calls, reachesHandler ? 1 : 0);
        QCOMPARE(route.changes, 0);

        const auto good
            = send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables);
        QVERIFY(good);
        QCOMPARE(route.changes, 1);
    }

    void oversizedRequestIsDroppedAndTheServerKeepsServing()
    {
        ShortPeriods periods;
        periods.set("localNetwork.serverRequestWait", 300ms);
        StationServer server(kStationA.toString(), 0);
        // A limit of 64 KiB against a body of just over 2 MiB, so the bound is passed long before
        // the request is complete.
        server.setMaxRequestBytes(64 * 1024);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());

        const QByteArray big = "{\"x\":\"" + QByteArray(2 * 1024 * 1024, 'y') + "\"}";
        const auto reply = rawExchange(kStationA, server.serverPort(), postRequest("/tables", big), {}, 5s);
        QVERIFY(reply.closed);
        // Status 0 together with a closed connection means that no answer came at all, not an
        // error reply.
        QCOMPARE(reply.status, 0);
        QCOMPARE(route.calls, 0);

        QVERIFY(
            send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables));
        // The refused upload must not leave the limit used up for later requests.
        QCOMPARE(route.changes, 1);
    }

    void manyLargeUploadsStayWithinTheMemoryBound()
    {
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());
        constexpr qint64 kBound = 64LL * 1024 * 1024; // the server's standard bound
        // Forty uploads of 40 MiB offer 1600 MiB in total, 25 times the bound that applies to all
        // connections together.
        constexpr int kPeers = 40;
        constexpr qint64 kUpload = 40LL * 1024 * 1024;

        const qint64 residentBefore = residentBytes();
        // Starts at the level before the uploads, so the growth computed below cannot become
        // negative.
        qint64 residentPeak = residentBefore;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, &sampler,
            [&] { residentPeak = std::max(residentPeak, residentBytes()); });
        // Samples the process every 5 ms. A short peak between two samples goes unseen, which is
        // why the server's own peak count is checked as well.
        sampler.start(5ms);
        std::vector<std::unique_ptr<StreamingUpload>> uploads;
        for (int i = 0; i < kPeers; ++i) {
            uploads.push_back(std::make_unique<StreamingUpload>(kStationA, server.serverPort(), kUpload));
        }
        // Waits for the last upload to end, since the memory figures should cover the time in
        // which all peers compete for it.
        QVERIFY(TestWait::waitUntil(
            [&] {
                return std::all_of(uploads.begin(), uploads.end(), [](const auto &u) { return u->ended; });
            },
            120s));
        sampler.stop();

        // The server closed every upload (a peer never hangs up by itself
        // here), and none reached the route.
        QCOMPARE(route.calls, 0);
        // This is the exact check: the server's own count of buffered bytes, whose highest value
        // is kept and so misses no short peak.
        QVERIFY2(
            server.peakBufferedBytes() <= kBound, qPrintable(QString::number(server.peakBufferedBytes())));
        // Unbounded, the process held two copies of 32 MB per peer (2.6 GB).
        // AddressSanitizer keeps up to 256 MB of freed memory in quarantine
        // on top of that, which is not ours to bound.
#if defined(__SANITIZE_ADDRESS__)
        constexpr qint64 kSanitizerQuarantine = 256LL * 1024 * 1024;
#else
        constexpr qint64 kSanitizerQuarantine = 0;
#endif
        const qint64 grown = residentPeak - residentBefore;
        // The process may grow by 6 × 64 = 384 MiB, or 640 MiB under the sanitizer. The margin is
        // wide because resident memory also includes the sending peers, socket buffers and memory
        // that the allocator has not given back.
        QVERIFY2(grown < 6 * kBound + kSanitizerQuarantine, qPrintable(QString::number(grown)));
        // The server may notice the closed connections a little later than the peers do, so the
        // count is awaited and not read once.
        QVERIFY(TestWait::waitUntil([&] { return server.openRequests() == 0; }, 5s));
        // Each byte counted in has to be counted out again. A remainder would shrink the room for
        // later requests until none were accepted.
        QCOMPARE(server.bufferedBytes(), 0);

        // A normal request is answered afterwards.
        QVERIFY(
            send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables));
        QCOMPARE(route.changes, 1);
    }

    void connectionsOverTheOpenBoundAreRefusedAtOnce()
    {
        StationServer server(kStationA.toString(), 0);
        // Connections count towards this limit as soon as they are open, even before a byte has
        // been sent.
        server.setMaxOpenRequests(3);
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());

        // Three peers that connect and say nothing hold every place.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 3; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(kStationA, server.serverPort());
        }
        // All three have to be counted before the next peer comes, otherwise that one could still
        // get a place.
        QVERIFY(TestWait::waitUntil([&] { return server.openRequests() == 3; }, 5s));
        QElapsedTimer clock;
        clock.start();
        const auto refused
            = rawExchange(kStationA, server.serverPort(), postRequest("/tables", R"({"x":1})"), {}, 5s);
        // The surplus connection is closed without a reply, although its request is complete and
        // valid.
        QVERIFY(refused.closed);
        QCOMPARE(refused.status, 0);
        QVERIFY(clock.elapsed() < 3000); // at once, not after the request wait
        QCOMPARE(route.calls, 0);

        // Drops the connection at once without an orderly close, which frees one place: 3 becomes
        // 2.
        idle.front()->abort();
        // The place is free only when the server has seen the disconnect. A request sent earlier
        // could still be refused.
        QVERIFY(TestWait::waitUntil([&] { return server.openRequests() == 2; }, 5s));
        QVERIFY(
            send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables));
        QCOMPARE(route.changes, 1);
    }

    void failingHandlerStillClosesItsReply()
    {
        // Collects error reports while it is in scope, so it has to exist before the handler
        // fails.
        ScopedRecordingSink sink;
        StationServer server(kStationA.toString(), 0);
        server.registerRoute(
            LocalServerEndPoints::printPermit, [](StationRequest) -> QCoro::Task<StationReply> {
                // After this wait the exception is thrown in a resumed coroutine. It reaches the
                // server through the task and not through the call to the handler.
                co_await sleepFor(5ms);
                throw std::runtime_error("handler broke");
            });
        CountingRoute route;
        server.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(server.init());

        const auto reply = rawExchange(kStationA, server.serverPort(), postRequest("/print_permit", "{}"));
        // The sender gets an empty 200 instead of waiting for its time-out, and the failure itself
        // is visible only in the report.
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(sink->events().size(), 1);
        QCOMPARE(sink->events().first().message, QStringLiteral("handler broke"));
        QVERIFY(
            send(json {{"x", 1}}, kStationA.toString(), server.serverPort(), LocalServerEndPoints::tables));
    }

    void senderCheckGoesByTheConnectionsAddress()
    {
        StationServer server(kStationA.toString(), 0);
        CountingRoute route;
        QString paired = kStationB.toString();
        // The check gets the address of the connection and runs for this route alone. It reads the
        // variable by reference at each request, so the current value counts.
        server.registerRoute(LocalServerEndPoints::clientSendCouponCodeToCashier, route.handler(),
            [&paired](const QString &remoteIp) { return remoteIp == paired; });
        QVERIFY(server.init());

        // The body claims to come from the paired station; the connection says otherwise.
        const json claim = {{"x", 1}, {"ip", kStationB.toString().toStdString()}};
        const auto fromC = send(claim, kStationA.toString(), server.serverPort(),
            LocalServerEndPoints::clientSendCouponCodeToCashier, 1s, kStationC.toString());
        QVERIFY(fromC);
        // A refused sender is not cut off. The handler still runs, but with the accepted flag off
        // and without the body, so it cannot act on the contents by mistake.
        COMPARE_JSON(*fromC, json({{"ok", false}}));
        QCOMPARE(route.changes, 0);
        QCOMPARE(route.seen.last().senderAccepted, false);
        QVERIFY(!route.seen.last().body);
        QCOMPARE(route.seen.last().remoteIp, kStationC.toString());

        const auto fromB = send(claim, kStationA.toString(), server.serverPort(),
            LocalServerEndPoints::clientSendCouponCodeToCashier, 1s, kStationB.toString());
        QVERIFY(fromB);
        // The answer names the connection's address, the same value on which the check decided.
        QCOMPARE(fromB->value("from", std::string()), "127.0.0.3");
        QCOMPARE(route.changes, 1);

        // The check can be replaced later, when the registry knows another station.
        server.setSenderCheck(LocalServerEndPoints::clientSendCouponCodeToCashier,
            [](const QString &remoteIp) { return remoteIp == QLatin1String("127.0.0.4"); });
        // The station refused before is accepted now without a new init, and the count rises to 2.
        QVERIFY(send(claim, kStationA.toString(), server.serverPort(),
            LocalServerEndPoints::clientSendCouponCodeToCashier, 1s, kStationC.toString())
                    ->value("ok", false));
        QCOMPARE(route.changes, 2);
    }

    void reinitialisingRebindsOnceAndKeepsPendingReplies()
    {
        StationServer server(kStationA.toString(), 0);
        server.registerRoute(
            LocalServerEndPoints::printSync, [](StationRequest) -> QCoro::Task<StationReply> {
                co_await sleepFor(150ms);
                co_return json {{"late", true}};
            });
        // The port picked by the system is kept and compared with 0 at the end, to show that init
        // reports the real one.
        QVERIFY(server.init());
        const quint16 firstPort = server.serverPort();

        // A fixed port for the rest, so the rebinds reuse it.
        StationServer fixed(kStationA.toString(), freePort(kStationA));
        fixed.registerRoute(LocalServerEndPoints::printSync, [](StationRequest) -> QCoro::Task<StationReply> {
            co_await sleepFor(150ms);
            co_return json {{"late", true}};
        });
        QVERIFY(fixed.init());
        LocalNetworkSendOptions options;
        options.port = fixed.port();
        auto pending = localNetworkRequest(
            json::object(), kStationA.toString(), LocalServerEndPoints::printSync, 1s, options);
        // The handler is now inside its wait, so both rebinds below happen while a reply is
        // outstanding.
        QVERIFY(TestWait::waitUntil([&] { return fixed.pendingReplies() == 1; }, 5s));
        // A second init on a running server replaces its listener. The count below would be 2 if
        // the old one stayed next to the new one.
        QVERIFY(fixed.init());
        QVERIFY(fixed.init());
        QCOMPARE(fixed.listenerCount(), 1);
        // The port is held by exactly this server.
        QTcpServer intruder;
        QVERIFY(!intruder.listen(kStationA, fixed.port()));
        // The reply prepared before the rebinds still arrives.
        const auto late = TestWait::waitFor(std::move(pending));
        // A rebind closes only the listener. Connections accepted before it stay open until their
        // reply has been sent.
        QVERIFY(late);
        COMPARE_JSON(*late, json({{"late", true}}));
        QVERIFY(send(json::object(), kStationA.toString(), fixed.port(), LocalServerEndPoints::printSync));

        fixed.stopServer();
        fixed.stopServer(); // nothing to stop: no effect
        QCOMPARE(fixed.listenerCount(), 0);
        QVERIFY(!fixed.isListening());
        // The same attempt that failed above succeeds after the stop, which proves that the port
        // was really given back.
        QVERIFY(intruder.listen(kStationA, fixed.port()));
        QVERIFY(firstPort != 0);
    }

    void overlappingInitialisationsRunOneAfterAnother()
    {
        StationServer server(kStationA.toString(), freePort(kStationA));
        SerialGate gate;
        QStringList steps;
        int listenersSeenAtStart = -1;
        // One initialisation in several steps, as an application would run it. The name is taken
        // by value because it must survive the suspensions.
        auto initialise = [&](QString name) -> QCoro::Task<void> {
            // The returned object holds the turn until the coroutine ends. Discarding it would
            // release the turn immediately, and the steps could interleave.
            const auto turn = co_await gate.enter();
            steps << name + ":start";
            if (listenersSeenAtStart < 0) {
                listenersSeenAtStart = server.listenerCount();
            }
            co_await sleepFor(20ms); // e.g. reading the stored id
            // Between this stop and the init below lies a wait. Without the gate another run could
            // bind in that gap.
            server.stopServer();
            co_await sleepFor(20ms);
            const bool bound = server.init();
            steps << name + (bound ? ":bound" : ":failed");
        };
        auto a = initialise("a");
        auto b = initialise("b");
        auto c = initialise("c");
        // The first run has entered the gate and is in its wait, so the two others are queued
        // before the event loop has run at all.
        QCOMPARE(gate.waitingCount(), 2);
        TestWait::waitFor(std::move(a));
        TestWait::waitFor(std::move(b));
        TestWait::waitFor(std::move(c));
        // Each start is followed by its own bound, and the runs keep the order in which they asked
        // for the gate.
        QCOMPARE(steps, QStringList({"a:start", "a:bound", "b:start", "b:bound", "c:start", "c:bound"}));
        QCOMPARE(server.listenerCount(), 1);
        QVERIFY(!gate.isBusy());
    }

    void failedBindIsReported()
    {
        ScopedRecordingSink sink;
        StationServer first(kStationA.toString(), 0);
        QVERIFY(first.init());
        // The first server still holds this port on the same address, so the bind has to fail.
        StationServer second(kStationA.toString(), first.serverPort());
        QVERIFY(!second.init());
        QVERIFY(!second.isListening());
        // The text cannot be parsed as an address. That ends in the same way as a port in use:
        // init returns false and a warning is logged.
        StationServer noAddress(QStringLiteral("no address"), 0);
        QVERIFY(!noAddress.init());
        const auto logs = sink->logs(ErrorLevel::Warning);
        // One warning for each failed server; the successful one adds none.
        QCOMPARE(logs.size(), 2);
        QCOMPARE(logs.first().message, QStringLiteral("Failed to start server"));
        QVERIFY(logs.first().attributes.contains("error"));
        // Sending still works without a server of one's own.
        CountingRoute route;
        // Routes may also be registered on a server that is already listening.
        first.registerRoute(LocalServerEndPoints::tables, route.handler());
        QVERIFY(
            send(json {{"x", 1}}, kStationA.toString(), first.serverPort(), LocalServerEndPoints::tables));
    }

    void stationsTalkOnTheStationPort()
    {
        // No port is given, so both servers use the standard one. They can do so side by side
        // because their addresses differ.
        StationServer a(kStationA.toString());
        StationServer b(kStationB.toString());
        // A port held by another process says nothing about the code under test, so the test is
        // skipped and does not fail.
        if (!a.init() || !b.init()) {
            QSKIP("port 65534 on the loopback test addresses is taken by another process");
        }
        QCOMPARE(a.serverPort(), kLocalNetworkPort);
        // Builds a handler that answers with its station's name. The name is copied into the inner
        // lambda, since the outer call is over when requests arrive.
        auto answer = [](QString name) {
            return [name](StationRequest request) -> QCoro::Task<StationReply> {
                co_await sleepFor(1ms);
                co_return json {{"station", name.toStdString()}, {"caller", request.remoteIp.toStdString()}};
            };
        };
        a.registerRoute(LocalServerEndPoints::splash, answer("a"));
        b.registerRoute(LocalServerEndPoints::splash, answer("b"));
        // The port is left at its default, so sender and server have to agree on the standard port
        // without being told.
        LocalNetworkSendOptions fromA;
        fromA.sourceAddress = kStationA.toString();
        const auto replyOfB = TestWait::waitFor(
            localNetworkRequest(json {{"app", "t"}}, kStationB.toString(), LocalServerEndPoints::splash,
                localNetworkConnectionTimeout(LocalServerEndPoints::splash), fromA));
        QVERIFY(replyOfB);
        // The answer shows that the right station was reached and that it saw the caller's chosen
        // source address.
        COMPARE_JSON(*replyOfB, json({{"station", "b"}, {"caller", "127.0.0.2"}}));
        LocalNetworkSendOptions fromB;
        fromB.sourceAddress = kStationB.toString();
        const auto replyOfA = TestWait::waitFor(
            localNetworkRequest(json {{"app", "t"}}, kStationA.toString(), LocalServerEndPoints::splash,
                localNetworkConnectionTimeout(LocalServerEndPoints::splash), fromB));
        QVERIFY(replyOfA);
        COMPARE_JSON(*replyOfA, json({{"station", "a"}, {"caller", "127.0.0.3"}}));
    }

    // --- address provider -----------------------------------------------------

    void addressChoice_data()
    {
        using Candidate = NetworkInterfaceAddressProvider::Candidate;
        using NI = QNetworkInterface;
        // An adapter is usable only when it is both up and running. The one that is down below has
        // the first flag but not the second, like an adapter without a link.
        const NI::InterfaceFlags up = NI::IsUp | NI::IsRunning;
        QTest::addColumn<QList<Candidate>>("candidates");
        QTest::addColumn<QString>("expected");
        const Candidate wifi {NI::Wifi, up, QHostAddress("192.168.1.7")};
        const Candidate wired {NI::Ethernet, up, QHostAddress("10.0.0.5")};
        const Candidate wiredPublic {NI::Ethernet, up, QHostAddress("81.2.3.4")};
        const Candidate loopback {NI::Loopback, up | NI::IsLoopBack, QHostAddress("127.0.0.1")};
        // Link-local addresses are self-assigned when no network has given one out, so such an
        // address is no use for telling other stations where to connect.
        const Candidate linkLocal {NI::Wifi, up, QHostAddress("169.254.3.3")};
        const Candidate wifiDown {NI::Wifi, NI::IsUp, QHostAddress("192.168.9.9")};
        const Candidate wifiV6 {NI::Wifi, up, QHostAddress("fe80::1")};
        const Candidate virtualBridge {NI::Virtual, up, QHostAddress("172.17.0.1")};
        // In the rows with a preference the expected address stands last, so simply taking the
        // first candidate would fail.
        QTest::newRow("wireless before wired") << QList<Candidate> {wired, wifi} << "192.168.1.7";
        QTest::newRow("private before public") << QList<Candidate> {wiredPublic, wired} << "10.0.0.5";
        QTest::newRow("wired before virtual") << QList<Candidate> {virtualBridge, wired} << "10.0.0.5";
        QTest::newRow("only loopback") << QList<Candidate> {loopback} << QString();
        QTest::newRow("only link-local") << QList<Candidate> {linkLocal} << QString();
        // A public address is acceptable when nothing better is left.
        QTest::newRow("down adapter skipped") << QList<Candidate> {wifiDown, wiredPublic} << "81.2.3.4";
        QTest::newRow("IPv6 only") << QList<Candidate> {wifiV6} << QString();
        QTest::newRow("nothing") << QList<Candidate> {} << QString();
    }

    void addressChoice()
    {
        using Candidate = NetworkInterfaceAddressProvider::Candidate;
        QFETCH(QList<Candidate>, candidates);
        QFETCH(QString, expected);
        const auto chosen = NetworkInterfaceAddressProvider::choose(candidates);
        QCOMPARE(chosen.value_or(QString()), expected);
        // Compared separately, because a chosen but empty text would pass the line above just like
        // no choice at all.
        QCOMPARE(chosen.has_value(), !expected.isEmpty());
    }

    void systemAddressIsIpv4OrNone()
    {
        // Asks the real machine, whose network is unknown. No address is therefore a valid
        // outcome, and only the form of an existing one is checked.
        const auto address = NetworkInterfaceAddressProvider().wifiIpv4();
        if (address) {
            QHostAddress parsed;
            QVERIFY(parsed.setAddress(*address));
            QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
            QVERIFY(!parsed.isLoopback());
        }
    }

    void installedProviderServesEveryone()
    {
        auto fixed = std::make_shared<FixedStationAddressProvider>();
        // Replaces the provider for the whole process, which is why it has to be put back before
        // the test ends.
        StationAddressProvider::setCurrent(fixed);
        QCOMPARE(StationAddressProvider::current()->wifiIpv4(), std::nullopt);
        fixed->setAddress(QStringLiteral("127.0.0.2"));
        // The address was changed through the test's own pointer and is seen through the installed
        // one: both share the same object, and nothing is kept from the earlier query.
        QCOMPARE(StationAddressProvider::current()->wifiIpv4(), std::optional<QString>("127.0.0.2"));
        // Null removes the installed provider and brings back the one that reads the network
        // interfaces.
        StationAddressProvider::setCurrent(nullptr);
        QVERIFY(dynamic_cast<NetworkInterfaceAddressProvider *>(StationAddressProvider::current().get()));
    }
};

// Creates an application object without a graphical interface, so the tests have an event loop but
// need no display. The include after it is needed because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(StationTransportTest)
#include "tst_station_transport.moc"
