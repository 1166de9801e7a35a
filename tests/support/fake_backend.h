#pragma once

#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>

#include <chrono>
#include <functional>
#include <vector>

// A scripted HTTPS back-end on 127.0.0.1 (ephemeral port) for tests. It
// answers each method + path with the replies a test scripts, records every
// request, and can misbehave on purpose: late, dropped, silent or stalled
// replies. The certificate is the build tree's test certificate; a client
// accepts it only after trustTestCertificateInThisProcess().
class FakeBackend final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Reply = FakeReply;
    using Handler = std::function<FakeReply(const RecordedRequest &)>;
    enum class Match {
        Exact, // the path equals the route's path
        Prefix, // the path starts with the route's path ("/api/orders/" for "/api/orders/17")
    };

    explicit FakeBackend(QObject *parent = nullptr);
    // Serves with the given certificate on the given address and port (0:
    // a free one), as the demo back-end does. Listening can fail here: see
    // isListening().
    FakeBackend(const QSslCertificate &certificate, const QSslKey &key, const QHostAddress &address,
        quint16 port, QObject *parent = nullptr);
    ~FakeBackend() override;

    quint16 port() const { return m_port; }
    bool isListening() const { return m_port != 0; }
    QString baseUrl() const; // "https://<address>:<port>"
    QUrl url(const QString &pathAndQuery) const;
    QSslCertificate certificate() const { return m_certificate; }

    // Scripting. A route is method + path + match; setting it again replaces
    // it. Exact routes win over prefix routes, longer prefixes over shorter.
    void setReply(
        const QByteArray &method, const QString &path, const FakeReply &reply, Match match = Match::Exact);
    // Consumed in order; the last one repeats.
    void setReplies(const QByteArray &method, const QString &path, const QList<FakeReply> &replies,
        Match match = Match::Exact);
    // Appends to the route's queue (creating the route).
    void enqueueReply(
        const QByteArray &method, const QString &path, const FakeReply &reply, Match match = Match::Exact);
    // Computes the reply from the request. A handler that throws answers 500.
    void setHandler(
        const QByteArray &method, const QString &path, Handler handler, Match match = Match::Exact);
    void removeRoute(const QByteArray &method, const QString &path, Match match = Match::Exact);
    void clearRoutes();

    // Recording.
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    qsizetype requestCount() const { return m_requests.size(); }
    RecordedRequest lastRequest() const
    {
        return m_requests.isEmpty() ? RecordedRequest {} : m_requests.last();
    }
    void clear() { m_requests.clear(); }
    // While held, no reply goes out: requests are recorded and their replies
    // wait (a test sees which requests are in flight together). Releasing
    // sends them in the order they came, each after its own delay.
    void holdReplies();
    void releaseReplies();
    // Replies whose delay is still running (held ones not counted).
    int repliesDue() const { return m_repliesDue; }

    // Runs the event loop until at least n requests in all have arrived.
    bool waitForRequests(qsizetype n, std::chrono::milliseconds limit = std::chrono::seconds(5));

    // The test certificate's folder: $TAVRIX_TEST_CERT_DIR, else the build tree's.
    static QString certificateFolder();
    static QSslCertificate testCertificate();
    // Adds the test certificate to the CA list of the default TLS
    // configuration, so every QNetworkAccessManager of this process verifies
    // and accepts it. Verification itself stays on.
    static void trustTestCertificateInThisProcess();
    // Restores the default TLS configuration as it was before trusting.
    static void untrustTestCertificateInThisProcess();

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Match match = Match::Exact;
        QList<FakeReply> queue;
        Handler handler;
    };

    Route &route(const QByteArray &method, const QString &path, Match match);
    Route *findRoute(const QByteArray &method, const QString &path);
    FakeReply replyFor(const RecordedRequest &request);
    void send(QTcpSocket *socket, const FakeReply &reply, bool headRequest, bool closeConnection);

    QSslCertificate m_certificate;
    QSslKey m_key;
    QHostAddress m_address;
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    QList<RecordedRequest> m_requests;
    bool m_holding = false;
    int m_repliesDue = 0;
    std::vector<std::function<void()>> m_heldReplies;
};
