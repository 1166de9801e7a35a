#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QSslServer>

// An https server on 127.0.0.1 that answers every request with 200 and a
// body sent in chunks (Transfer-Encoding: chunked), so no length is known
// until the end. Uses the build tree's test certificate.
class ChunkedHttpsServer : public QObject
{
    Q_OBJECT
public:
    explicit ChunkedHttpsServer(QByteArrayList chunks, QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    int requestCount() const { return m_requests; }

private:
    void onConnection();

    QSslServer m_server;
    QByteArrayList m_chunks;
    int m_requests = 0;
};
