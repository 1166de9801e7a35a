/*
 * Serves a fixed list of byte blocks over TLS as one chunked reply per connection. The constructor
 * loads the test certificate and key and listens on a free local port; onConnection() then
 * collects each request until its headers are complete and schedules the chunks on timers. The
 * closing zero chunk and the disconnect come last, which tells the client that the body is
 * complete.
 */
#include "chunked_https_server.h"

#include "support/fake_backend.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size line is hexadecimal, so 5000 bytes are announced as 1388. An empty chunk would look
// like the end of the body.
QByteArray chunkBytes(const QByteArray &chunk)
{
    return QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
}
} // namespace

ChunkedHttpsServer::ChunkedHttpsServer(QByteArrayList chunks, QObject *parent)
    : QObject(parent)
    , m_chunks(std::move(chunks))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(FakeBackend::testCertificate());
    tls.setPrivateKey(QSslKey(
        readFile(FakeBackend::certificateFolder() + QStringLiteral("/key.pem")), QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &ChunkedHttpsServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void ChunkedHttpsServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Headers may arrive in several reads, so they are gathered until the blank line. The
            // "done" mark keeps later data from starting a second reply.
            if (!request->contains("\r\n\r\n") || request->startsWith("done")) {
                return;
            }
            *request = "done";
            ++m_requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            // One chunk every few milliseconds, so the client sees several reads.
            QPointer<QTcpSocket> guarded(socket);
            // Runs one step past the list: three chunks go out at 10, 20 and 30 ms, and the end
            // marker at 40 ms.
            for (int i = 0; i <= m_chunks.size(); ++i) {
                const QByteArray bytes
                    = i < m_chunks.size() ? chunkBytes(m_chunks.at(i)) : QByteArray("0\r\n\r\n");
                const bool last = i == m_chunks.size();
                QTimer::singleShot(10 * (i + 1), socket, [guarded, bytes, last] {
                    if (!guarded) {
                        return;
                    }
                    guarded->write(bytes);
                    if (last) {
                        guarded->disconnectFromHost();
                    }
                });
            }
        });
    }
}
