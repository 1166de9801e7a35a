/*
 * Runs a small HTTP server whose routes are coroutines. The listener accepts a socket, charges its
 * bytes to a budget shared by all connections and starts a delivery timer. The dispatcher takes
 * the first parsed request of a connection, stops that timer and passes the request to dispatch(),
 * which looks up the route and starts serve(). serve() awaits the handler and writes the reply,
 * which also closes the connection. The socket carries its own state as properties, busy or
 * refused, which the timer and the dispatcher read. The sockets belong to the dispatcher and not
 * to the listener, so init() can replace the listener while replies are pending.
 */
#include "data/providers/synchronization/station_server.h"

#include "data/providers/synchronization/local_network_body_codec.h"
#include "data/providers/synchronization/local_network_logging.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace std::chrono_literals;

// What all connections of a server may hold at once. Shared with the
// connections, which give their part back when they end.
struct StationRequestBudget
{
    qint64 maxBytes = 64LL * 1024 * 1024;
    int maxOpen = 64;
    qint64 bytes = 0;
    qint64 peakBytes = 0;
    int open = 0;
};

namespace {
const char *const kBusyProperty = "tavrixStationRequest";
const char *const kRefusedProperty = "tavrixStationRefused";
const char *const kRequestTimerName = "tavrixStationRequestTimer";

QString methodText(QHttpServerRequest::Method method)
{
    // Methods not listed give an empty text, which matches no route and so ends in the empty
    // reply.
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    default: return QString();
    }
}

QString ipText(const QHostAddress &address)
{
    // An IPv4 peer that arrives in IPv6-mapped form comes out as plain dotted text, so sender
    // checks and handlers see one spelling for it.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

void writeReply(QTcpSocket *socket, const StationReply &reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        return; // the sender has gone; nothing to answer
    }
    // A reply of none gives an empty body with length 0 and no content type.
    const QByteArray body = reply ? LocalNetworkBodyCodec::encode(*reply) : QByteArray();
    QByteArray out = "HTTP/1.1 200 OK\r\n";
    if (!body.isEmpty()) {
        out += "Content-Type: application/json; charset=utf-8\r\n";
    }
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    // Closes only after the pending bytes are written; abort() here would discard the reply.
    socket->disconnectFromHost();
}

// Accepts connections for the HTTP layer. Sockets belong to the long-lived
// dispatcher, so a rebind does not cut replies still being prepared; each
// connection has a bounded buffer and a bounded time to deliver its request.
class StationTcpListener final : public QTcpServer
{
public:
    StationTcpListener(
        QObject *socketOwner, qint64 maxRequestBytes, std::shared_ptr<StationRequestBudget> budget)
        : m_socketOwner(socketOwner)
        , m_maxRequestBytes(maxRequestBytes)
        , m_budget(std::move(budget))
    { }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(m_socketOwner);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Tested before the count goes up and before the destroyed handler is connected, so a
        // refused socket neither takes a place nor gives one back.
        if (m_budget->open >= m_budget->maxOpen) {
            qCDebug(lcLocalNetwork).noquote()
                << "connection from" << ipText(socket->peerAddress()) << "refused: too many open requests";
            socket->abort();
            delete socket;
            return;
        }
        ++m_budget->open;
        // Every byte received counts against the connection's bound and the
        // bound of all connections until the connection ends. Connected before
        // the HTTP layer picks the socket up, so this sees each piece of data
        // before that layer reads it.
        auto charged = std::make_shared<qint64>(0);
        // Runs however the connection ends, so the count and the bytes are returned in one place.
        // The lambda shares ownership of the budget and so doesn't depend on the listener, which a
        // rebind deletes.
        QObject::connect(socket, &QObject::destroyed, [budget = m_budget, charged] {
            budget->bytes -= *charged;
            --budget->open;
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
            [socket, budget = m_budget, charged, maxRequestBytes = m_maxRequestBytes] {
                if (socket->property(kRefusedProperty).toBool()) {
                    return;
                }
                // Takes all unread bytes as new, which holds as long as the HTTP layer empties the
                // socket after each signal.
                const qint64 fresh = socket->bytesAvailable();
                // Both bounds must hold. With the defaults of 32 MB for each connection and 64 MB
                // together, two connections holding 32 MB each leave nothing over, and a third is
                // refused at its first byte.
                if (*charged + fresh <= maxRequestBytes && budget->bytes + fresh <= budget->maxBytes) {
                    *charged += fresh;
                    budget->bytes += fresh;
                    budget->peakBytes = std::max(budget->peakBytes, budget->bytes);
                    return;
                }
                qCDebug(lcLocalNetwork).noquote() << "request from" << ipText(socket->peerAddress())
                                                  << "refused: over the bound of buffered bytes";
                // Its part is given back now; the HTTP layer never hands the
                // request on, and the connection closes once that layer is done
                // with this piece of data.
                budget->bytes -= *charged;
                *charged = 0;
                // The abort below is only queued, so further data or a parsed request may still
                // come first; this mark makes both be ignored. The charge is already zero, so the
                // destroyed handler won't subtract it a second time.
                socket->setProperty(kRefusedProperty, true);
                QMetaObject::invokeMethod(
                    socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
            });
        // One byte more than the bound, so that a request over the bound is
        // refused above instead of stalling on a full buffer.
        socket->setReadBufferSize(m_maxRequestBytes + 1);
        auto *timer = new QTimer(socket);
        timer->setObjectName(QString::fromLatin1(kRequestTimerName));
        timer->setSingleShot(true);
        // Limits only the delivery of the request. Once a request has been handed on, the
        // connection is busy and the handler may take longer than this.
        QObject::connect(timer, &QTimer::timeout, socket, [socket] {
            if (!socket->property(kBusyProperty).toBool()) {
                socket->abort();
                socket->deleteLater();
            }
        });
        timer->start(NamedPeriods::limit(QStringLiteral("localNetwork.serverRequestWait"), 30s));
        addPendingConnection(socket);
    }

private:
    QObject *m_socketOwner;
    qint64 m_maxRequestBytes;
    std::shared_ptr<StationRequestBudget> m_budget;
};
} // namespace

// The HTTP layer: parses requests and hands them to the station server.
class StationHttpDispatcher final : public QAbstractHttpServer
{
public:
    explicit StationHttpDispatcher(StationServer *server)
        : m_server(server)
    { }

protected:
    // Claims the request in each case, even for an unknown path, because dispatch() writes the
    // empty reply itself.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        if (socket->property(kBusyProperty).toBool() || socket->property(kRefusedProperty).toBool()) {
            // One request per connection (the connection closes after the
            // first reply); a refused one is never handed on.
            return true;
        }
        // Set before dispatching, so a second request sent on the same connection is swallowed and
        // not answered twice.
        socket->setProperty(kBusyProperty, true);
        if (auto *timer = socket->findChild<QTimer *>(QString::fromLatin1(kRequestTimerName))) {
            timer->stop();
        }
        // The path stays percent-encoded and leaves out the query, so a route must be registered
        // in encoded form: "/a%20b" matches, "/a b" does not.
        m_server->dispatch(methodText(request.method()), request.url().path(QUrl::FullyEncoded),
            request.body(), ipText(request.remoteAddress()), socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        writeReply(socket, std::nullopt);
    }

private:
    StationServer *m_server;
};

// Only stores the settings; nothing is bound until init(). The dispatcher is made once and kept
// through every rebind, because it owns the accepted sockets.
StationServer::StationServer(QString address, quint16 port, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_port(port)
    , m_budget(std::make_shared<StationRequestBudget>())
    , m_dispatcher(std::make_unique<StationHttpDispatcher>(this))
{ }

void StationServer::setMaxBufferedBytes(qint64 bytes)
{
    // Read anew at each arrival of data, so a change also applies to open connections. Lowering it
    // closes none by itself; the next data over the bound does.
    m_budget->maxBytes = bytes;
}

void StationServer::setMaxOpenRequests(int count)
{
    // Applies to connections accepted from now on; those already open stay, even above a lowered
    // count.
    m_budget->maxOpen = count;
}

qint64 StationServer::bufferedBytes() const
{
    return m_budget->bytes;
}

qint64 StationServer::peakBufferedBytes() const
{
    return m_budget->peakBytes;
}

int StationServer::openRequests() const
{
    return m_budget->open;
}

StationServer::~StationServer()
{
    stopServer();
}

quint16 StationServer::serverPort() const
{
    return isListening() ? m_listener->serverPort() : 0;
}

// Drops the old listener first, because the new one may need the same port. A failed attempt
// therefore leaves the server unbound instead of on its former socket.
bool StationServer::init()
{
    stopServer();
    QHostAddress host;
    QString error;
    // Text that is no address and an IPv6 address both end here, before a socket is made.
    if (!host.setAddress(m_address) || host.protocol() != QAbstractSocket::IPv4Protocol) {
        error = QStringLiteral("not an IPv4 address");
    } else {
        // The request bound is copied into the listener, so a later setMaxRequestBytes() takes
        // effect at the next init(). The shared budget, in contrast, is read live.
        auto listener = std::make_unique<StationTcpListener>(m_dispatcher.get(), m_maxRequestBytes, m_budget);
        if (listener->listen(host, m_port)) {
            // Until this point a failed listen frees the listener by itself. bind() then makes the
            // dispatcher its parent, while m_listener only watches it.
            m_listener = listener.release();
            m_dispatcher->bind(m_listener);
            return true;
        }
        error = listener->errorString();
    }
    ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("Failed to start server"),
        {{"address", m_address.toStdString()}, {"port", m_port}, {"error", error.toStdString()}});
    return false;
}

void StationServer::stopServer()
{
    if (m_listener) {
        // Closed at once, so the port is free for the next bind.
        m_listener->close();
        // Deleting clears the QPointer, so a repeated call does nothing and isListening() turns
        // false. Accepted sockets are not children of the listener and survive.
        delete m_listener.data();
    }
}

bool StationServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

int StationServer::listenerCount() const
{
    int count = 0;
    for (auto *listener : m_dispatcher->servers()) {
        count += listener->isListening() ? 1 : 0;
    }
    return count;
}

void StationServer::registerPostHandler(
    const QString &path, StationRouteHandler handler, StationSenderCheck check)
{
    // Registering a path again replaces both its handler and its check.
    m_postRoutes.insert(path, Route {std::move(handler), std::move(check)});
}

void StationServer::registerRoute(
    LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check)
{
    registerPostHandler(localServerEndPointPath(route), std::move(handler), std::move(check));
}

void StationServer::setSenderCheck(const QString &path, StationSenderCheck check)
{
    // A path that isn't registered is ignored, so the route has to be registered before its check
    // is set.
    const auto it = m_postRoutes.find(path);
    if (it != m_postRoutes.end()) {
        it->check = std::move(check);
    }
}

void StationServer::setSenderCheck(LocalServerEndPoints route, StationSenderCheck check)
{
    setSenderCheck(localServerEndPointPath(route), std::move(check));
}

bool StationServer::hasPostHandler(const QString &path) const
{
    const auto it = m_postRoutes.constFind(path);
    // A path registered with an empty handler counts as having none, the same test dispatch()
    // makes.
    return it != m_postRoutes.constEnd() && it->handler;
}

void StationServer::dispatch(const QString &method, const QString &path, const QByteArray &body,
    const QString &remoteIp, QTcpSocket *socket)
{
    // Another method is treated like an unknown path: both get status 200 with an empty body.
    const auto it = method == QLatin1String("POST") ? m_postRoutes.constFind(path) : m_postRoutes.constEnd();
    if (it == m_postRoutes.constEnd() || !it->handler) {
        writeReply(socket, std::nullopt);
        return;
    }
    StationRequest request;
    request.path = path;
    request.remoteIp = remoteIp;
    // The route is passed by value, so replacing it while its handler is suspended leaves the
    // running request with the handler and check it started with.
    TaskScope::of(this).start(
        serve(this, *it, std::move(request), body, socket), QStringLiteral("station route ") + path);
}

// Static, with weak pointers, because the server or the socket may be gone by the time the handler
// finishes. Everything else it needs is held by value in the coroutine.
QCoro::Task<void> StationServer::serve(QPointer<StationServer> server, Route route, StationRequest request,
    QByteArray body, QPointer<QTcpSocket> socket)
{
    if (server) {
        ++server->m_pendingReplies;
    }
    StationReply reply;
    try {
        // A route without a check accepts every sender. The check runs inside the try, so one that
        // throws also ends in an empty reply.
        request.senderAccepted = !route.check || route.check(request.remoteIp);
        if (request.senderAccepted) {
            request.body = localNetworkDefaultRequestBodyDecoder(body);
        } else {
            qCDebug(lcLocalNetwork).noquote() << "request on" << request.path << "from" << request.remoteIp
                                              << "not accepted from this sender";
        }
        // The handler runs for a sender that was turned down too, with no body and senderAccepted
        // false, so it must look at these before it changes anything.
        reply = co_await route.handler(std::move(request));
    } catch (const std::exception &error) {
        // The reply is still closed, so the sender never waits on it.
        ErrorTracking::captureException(error, QStringLiteral("station route handler"));
        reply.reset();
    } catch (...) {
        ErrorTracking::captureUnknownException(QStringLiteral("station route handler"));
        reply.reset();
    }
    // A socket that has been destroyed converts to null here, and writeReply() then does nothing.
    writeReply(socket, reply);
    if (server) {
        --server->m_pendingReplies;
    }
}
