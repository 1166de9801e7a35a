#pragma once

#include "data/providers/synchronization/local_server_end_points.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class StationHttpDispatcher;
struct StationRequestBudget;

// What a route handler gets of an incoming request.
struct StationRequest
{
    QString path;
    // The posted JSON object; none when the body is not a strict UTF-8 JSON object,
    // or when the route does not accept this sender (the handler then answers as it
    // answers an unreadable body, and changes nothing).
    std::optional<nlohmann::ordered_json> body;
    // The address the connection came from (IPv4 dotted text). Replies and
    // registrations go by this, never by an address a peer writes in its body.
    QString remoteIp;
    bool senderAccepted = true;
};

// The handler's answer: a JSON value written as the reply (an object, or a bare
// true/false/null), or none for an empty body. The status is always 200.
using StationReply = std::optional<nlohmann::ordered_json>;
using StationRouteHandler = std::function<QCoro::Task<StationReply>(StationRequest)>;
// Decides from the connection's remote address whether a route takes the request.
using StationSenderCheck = std::function<bool(const QString &remoteIp)>;

// The HTTP server each station runs on its own address. Only exact,
// case-sensitive POST paths with a registered handler run; everything else (other
// paths or methods, a body that cannot be read by the route) still gets status 200,
// with an empty body for unknown requests. Handlers answer asynchronously; each
// connection carries one request and is closed after its reply.
class StationServer : public QObject
{
    Q_OBJECT

public:
    // A server for the address (dotted IPv4 text). `port` is for tests; 0 picks a free one.
    explicit StationServer(QString address, quint16 port = kLocalNetworkPort, QObject *parent = nullptr);
    ~StationServer() override;

    QString address() const { return m_address; }
    quint16 port() const { return m_port; }
    // The port actually listened on, 0 when not listening.
    quint16 serverPort() const;

    // Closes any listening socket and binds again. On failure writes "Failed to start
    // server" with the error and returns false; the server then listens nowhere
    // until the next init. Connections already accepted keep their pending replies.
    bool init();
    // Closes the listening socket; does nothing when not bound.
    void stopServer();
    bool isListening() const;
    // Listening sockets this server holds: 1 while bound, else 0.
    int listenerCount() const;

    void registerPostHandler(const QString &path, StationRouteHandler handler, StationSenderCheck check = {});
    void registerRoute(
        LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check = {});
    // Replaces the sender check of a registered path; an empty check accepts everyone.
    void setSenderCheck(const QString &path, StationSenderCheck check);
    void setSenderCheck(LocalServerEndPoints route, StationSenderCheck check);
    bool hasPostHandler(const QString &path) const;

    // Requests larger than this are dropped unanswered (default 32 MB).
    void setMaxRequestBytes(qint64 bytes) { m_maxRequestBytes = bytes; }
    // Bounds across all connections, so that many peers together cannot
    // exhaust the station's memory: the bytes received and not yet answered
    // (default 64 MB), and the connections open at once (default 64). A
    // connection over either bound is closed at once, unanswered.
    void setMaxBufferedBytes(qint64 bytes);
    void setMaxOpenRequests(int count);
    qint64 bufferedBytes() const;
    // The most bytes buffered at once since the server was made.
    qint64 peakBufferedBytes() const;
    int openRequests() const;
    // Handlers started and not yet answered.
    int pendingReplies() const { return m_pendingReplies; }

private:
    friend class StationHttpDispatcher;
    struct Route
    {
        StationRouteHandler handler;
        StationSenderCheck check;
    };

    void dispatch(const QString &method, const QString &path, const QByteArray &body, const QString &remoteIp,
        QTcpSocket *socket);
    static QCoro::Task<void> serve(QPointer<StationServer> server, Route route, StationRequest request,
        QByteArray body, QPointer<QTcpSocket> socket);

    QString m_address;
    quint16 m_port;
    qint64 m_maxRequestBytes = 32LL * 1024 * 1024;
    int m_pendingReplies = 0;
    std::shared_ptr<StationRequestBudget> m_budget;
    QHash<QString, Route> m_postRoutes;
    std::unique_ptr<StationHttpDispatcher> m_dispatcher;
    QPointer<QTcpServer> m_listener;
};
