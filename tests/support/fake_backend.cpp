/*
 * Runs an HTTPS server for tests that answers from scripted routes and keeps a record of what it
 * received. A request enters through handleRequest(), which records and announces it, lets
 * replyFor() choose an answer by way of findRoute(), and leaves the sending to a timer that ends
 * in send(). Replies therefore go out only while the event loop runs. Tests script routes
 * beforehand and read the recorded requests afterwards; holdReplies() and releaseReplies() let
 * them act in between. The trust functions change the TLS defaults of the whole process.
 */
#include "support/fake_backend.h"

#include "support/wait_for.h"

#include "logic/app_clock.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <utility>

#include <algorithm>
#include <optional>

namespace {
// The names are in upper case because routes store their method that way and the two are compared
// byte for byte.
QByteArray methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get: return "GET";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Post: return "POST";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    case M::Connect: return "CONNECT";
    case M::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// A file that cannot be opened ends the process through qFatal, so callers need no error path.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("FakeBackend: cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

FakeReply errorReply(int status, const QString &message)
{
    return FakeReply::json({{"message", message.toStdString()}}, status);
}

// The value is put in lower case first, so a client sending "Close" is understood too.
bool asksToClose(const RecordedRequest &request)
{
    const QByteArray connection = request.header("Connection").trimmed().toLower();
    return connection.split(',').contains("close");
}

// The default TLS configuration before the test certificate was trusted.
std::optional<QSslConfiguration> &untrustedDefault()
{
    // Empty means that nothing is saved. The trust and untrust functions share this one value
    // across all servers in the process.
    static std::optional<QSslConfiguration> saved;
    return saved;
}
} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QAbstractHttpServer(parent)
{
    const QString folder = certificateFolder();
    m_certificate = QSslCertificate(readFile(folder + QStringLiteral("/cert.pem")), QSsl::Pem);
    m_key = QSslKey(readFile(folder + QStringLiteral("/key.pem")), QSsl::Rsa, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        qFatal("FakeBackend: the test certificate or key in %s is not usable", qPrintable(folder));
    }
    sslSetup(m_certificate, m_key);
    m_address = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port, so servers in parallel test runs do not collide.
    // The result is the port in use, or 0 on failure.
    m_port = listen(m_address, 0);
    if (m_port == 0) {
        qFatal("FakeBackend: cannot listen on 127.0.0.1");
    }
}

FakeBackend::FakeBackend(const QSslCertificate &certificate, const QSslKey &key, const QHostAddress &address,
    quint16 port, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_certificate(certificate)
    , m_key(key)
    , m_address(address)
{
    sslSetup(m_certificate, m_key);
    // Unlike the constructor above, this one does not end the process if listening fails, for
    // instance on a port in use. The port is then 0, which the caller has to check.
    m_port = listen(m_address, port);
}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::baseUrl() const
{
    return QStringLiteral("https://%1:%2").arg(m_address.toString()).arg(m_port);
}

QUrl FakeBackend::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

// Finds the route or creates an empty one. Method, path and match kind form the key, so an exact
// and a prefix route for the same path exist side by side. Use the reference at once; a later
// change to the routes can invalidate it.
FakeBackend::Route &FakeBackend::route(const QByteArray &method, const QString &path, Match match)
{
    const QByteArray verb = method.toUpper();
    for (Route &r : m_routes) {
        if (r.method == verb && r.path == path && r.match == match) {
            return r;
        }
    }
    m_routes.push_back(Route {verb, path, match, {}, {}});
    return m_routes.back();
}

void FakeBackend::setReply(const QByteArray &method, const QString &path, const FakeReply &reply, Match match)
{
    // A single scripted reply serves every later request too, because replyFor() never removes the
    // last one.
    setReplies(method, path, {reply}, match);
}

void FakeBackend::setReplies(
    const QByteArray &method, const QString &path, const QList<FakeReply> &replies, Match match)
{
    Route &r = route(method, path, match);
    r.queue = replies;
    // A handler takes precedence over the queue in replyFor(), so an old one left here would hide
    // the new replies.
    r.handler = nullptr;
}

void FakeBackend::enqueueReply(
    const QByteArray &method, const QString &path, const FakeReply &reply, Match match)
{
    Route &r = route(method, path, match);
    r.handler = nullptr;
    // Replies already waiting go first: after setReply(A) and this call with B, the first request
    // gets A and the later ones B.
    r.queue.append(reply);
}

void FakeBackend::setHandler(const QByteArray &method, const QString &path, Handler handler, Match match)
{
    Route &r = route(method, path, match);
    r.queue.clear();
    r.handler = std::move(handler);
}

void FakeBackend::removeRoute(const QByteArray &method, const QString &path, Match match)
{
    const QByteArray verb = method.toUpper();
    std::erase_if(
        m_routes, [&](const Route &r) { return r.method == verb && r.path == path && r.match == match; });
}

void FakeBackend::clearRoutes()
{
    m_routes.clear();
}

// An exact route wins over any prefix; among prefixes the longest wins. With "/api/" and
// "/api/v1/" scripted, "/api/v1/staff" goes to the second. Returns null if nothing matches.
FakeBackend::Route *FakeBackend::findRoute(const QByteArray &method, const QString &path)
{
    Route *best = nullptr;
    for (Route &r : m_routes) {
        if (r.method != method) {
            continue;
        }
        if (r.match == Match::Exact && r.path == path) {
            return &r;
        }
        if (r.match == Match::Prefix && path.startsWith(r.path)
            && (!best || r.path.size() > best->path.size())) {
            best = &r;
        }
    }
    return best;
}

FakeReply FakeBackend::replyFor(const RecordedRequest &request)
{
    const QString what = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    Route *r = findRoute(request.method, request.path);
    // A route can exist with neither handler nor replies, for example after setReplies() with an
    // empty list. It counts as unscripted, which also keeps first() below from running on an empty
    // queue.
    if (!r || (!r->handler && r->queue.isEmpty())) {
        return errorReply(404, QStringLiteral("no reply scripted for ") + what);
    }
    if (r->handler) {
        // Copied: the handler may change the routes while it runs.
        const Handler handler = r->handler;
        // An exception must not travel on into Qt's event handling. It becomes a 500 whose message
        // names the request.
        try {
            return handler(request);
        } catch (const std::exception &e) {
            return errorReply(
                500, QStringLiteral("handler for %1 threw: %2").arg(what, QString::fromUtf8(e.what())));
        } catch (...) {
            return errorReply(500, QStringLiteral("handler for %1 threw").arg(what));
        }
    }
    // The last reply stays in the queue and repeats: with A and B scripted, three requests get A,
    // B, B.
    if (r->queue.size() > 1) {
        return r->queue.takeFirst();
    }
    return r->queue.first();
}

bool FakeBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path(QUrl::FullyDecoded);
    recorded.encodedPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.query().queryItems(QUrl::FullyDecoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    recorded.receivedAt = AppClock::nowUtc();
    recorded.receivedAtMs = AppClock::monotonicMs();
    recorded.clientPort = socket->peerPort();
    m_requests.append(recorded);
    // Announced before the reply is chosen, so a directly connected slot can still script the
    // route for this very request.
    Q_EMIT requestReceived(recorded);

    const FakeReply reply = replyFor(recorded);
    const bool headRequest = recorded.method == "HEAD";
    const bool closeConnection = asksToClose(recorded) || reply.closesConnection();

    // Always from the event loop, never inside the server's own read handler:
    // the socket may be gone by then (the client hung up), which the guard notices.
    QPointer<QTcpSocket> guard(socket);
    auto answer = [this, guard, reply, headRequest, closeConnection] {
        ++m_repliesDue;
        // With this object as context, the timer is dropped if the server is destroyed before the
        // delay ends.
        QTimer::singleShot(reply.delay(), this, [this, guard, reply, headRequest, closeConnection] {
            --m_repliesDue;
            if (guard && guard->state() == QAbstractSocket::ConnectedState) {
                send(guard.data(), reply, headRequest, closeConnection);
            }
        });
    };
    // The reply was chosen above, so route changes made while holding do not affect it. Its delay
    // starts only on release.
    if (m_holding) {
        m_heldReplies.push_back(std::move(answer));
    } else {
        answer();
    }
    // Tells the base class that the request is taken, so it does not call missingHandler().
    return true;
}

void FakeBackend::holdReplies()
{
    m_holding = true;
}

void FakeBackend::releaseReplies()
{
    m_holding = false;
    // The list is emptied before the first answer runs, and answers go in order of arrival. Each
    // call only starts a timer; nothing is written to a socket here.
    for (const auto &answer : std::exchange(m_heldReplies, {})) {
        answer();
    }
}

void FakeBackend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest() answers everything; this is only the interface's duty.
    const FakeReply reply = errorReply(404, QStringLiteral("no reply scripted for ") + request.url().path());
    socket->write(reply.wireBytes(false, false));
}

void FakeBackend::send(QTcpSocket *socket, const FakeReply &reply, bool headRequest, bool closeConnection)
{
    switch (reply.ending()) {
    // abort() closes at once and discards unsent data, whereas disconnectFromHost() below first
    // lets the written bytes go out.
    case FakeReply::Ending::Drop: socket->abort(); return;
    case FakeReply::Ending::Silence: return;
    // The connection stays open after the write, leaving the client to wait for its own time-out.
    case FakeReply::Ending::Stall: socket->write(reply.wireBytes(headRequest, false)); return;
    case FakeReply::Ending::CutShort:
        socket->write(reply.wireBytes(headRequest, true));
        socket->disconnectFromHost();
        return;
    case FakeReply::Ending::Complete:
        socket->write(reply.wireBytes(headRequest, closeConnection));
        if (closeConnection) {
            socket->disconnectFromHost();
        }
        return;
    }
}

QList<RecordedRequest> FakeBackend::requests(const QByteArray &method, const QString &path) const
{
    const QByteArray verb = method.toUpper();
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests) {
        // The path is compared exactly and in decoded form; the query plays no part.
        if (r.method == verb && r.path == path) {
            out.append(r);
        }
    }
    return out;
}

bool FakeBackend::waitForRequests(qsizetype n, std::chrono::milliseconds limit)
{
    // Counts all recorded requests, including those from before the call, so n is a total and not
    // a number of new ones.
    return TestWait::waitUntil([&] { return m_requests.size() >= n; }, limit);
}

QString FakeBackend::certificateFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TAVRIX_TEST_CERT_DIR");
    // The environment variable overrides the folder built into the program; set but empty, it
    // counts as absent.
    return fromEnvironment.isEmpty() ? QStringLiteral(TAVRIX_TEST_CERT_DIR_DEFAULT) : fromEnvironment;
}

QSslCertificate FakeBackend::testCertificate()
{
    return QSslCertificate(readFile(certificateFolder() + QStringLiteral("/cert.pem")), QSsl::Pem);
}

void FakeBackend::trustTestCertificateInThisProcess()
{
    const QSslCertificate certificate = testCertificate();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Only the first call saves the configuration. A second one would otherwise save a state that
    // already trusts the certificate, and untrusting would then change nothing.
    if (!untrustedDefault()) {
        untrustedDefault() = config;
    }
    if (!config.caCertificates().contains(certificate)) {
        config.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }
}

void FakeBackend::untrustTestCertificateInThisProcess()
{
    if (untrustedDefault()) {
        // Restores the saved configuration as a whole, so other changes made to the defaults since
        // then are lost too. Clearing the saved value lets a later trust call start afresh.
        QSslConfiguration::setDefaultConfiguration(*untrustedDefault());
        untrustedDefault().reset();
    }
}
