/*
 * Acts as a network printer on a loopback address, in a way fixed at construction. Recording and
 * closing early run on a QTcpServer, whose socket signals fill a list of connections with
 * time-stamped chunks; never reading and never accepting use a native listening socket, where the
 * backlog and the accepting are under direct control. listen() chooses the path and close()
 * releases what either has opened. Connections are recorded from signals, so the event loop must
 * run before a test can see them.
 */
#include "data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "logic/app_clock.h"
#include "support/free_port.h"
#include "support/wait_for.h"

#include <QTest>

#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray FakeTcpPrinter::Connection::bytes() const
{
    QByteArray out;
    for (const Chunk &chunk : chunks) {
        out += chunk.bytes;
    }
    return out;
}

// Adds up the chunk sizes until the total passes the offset. With chunks of 3 and 5 bytes, offset
// 2 lies in the first (2 < 3), offset 3 in the second (3 < 8), and offset 8 gives -1.
qint64 FakeTcpPrinter::Connection::arrivalOf(qsizetype offset) const
{
    qsizetype seen = 0;
    for (const Chunk &chunk : chunks) {
        seen += chunk.bytes.size();
        if (offset < seen) {
            return chunk.atMs;
        }
    }
    return -1;
}

qint64 FakeTcpPrinter::nowMs()
{
    return AppClock::monotonicMs();
}

FakeTcpPrinter::FakeTcpPrinter(Behaviour behaviour, int closeAfterBytes)
    : m_behaviour(behaviour)
    , m_closeAfterBytes(closeAfterBytes)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
}

FakeTcpPrinter::~FakeTcpPrinter()
{
    // The connections still open end here, unheard: the server deletes its
    // sockets only after this printer's members are gone, and a socket that
    // is deleted while connected reports its end to this printer's handlers.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        socket->disconnect(this);
    }
    close();
}

quint16 FakeTcpPrinter::programPort()
{
    // Chosen on the first call and then kept, so all callers in the process agree on the port.
    static const quint16 port = [] {
        QList<QHostAddress> addresses;
        for (int host = 2; host <= 99; ++host) {
            addresses << QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
        }
        return freeLoopbackPort(addresses);
    }();
    return port;
}

bool FakeTcpPrinter::listen(const QHostAddress &address, quint16 port)
{
    switch (m_behaviour) {
    case Behaviour::record:
    case Behaviour::closeEarly: return m_server.listen(address, port);
    // listenNative() returns nothing; a listener still at -1 is how its failure shows.
    case Behaviour::neverRead: listenNative(address, port, 8); return m_nativeListener >= 0;
    case Behaviour::neverAccept: {
        // Fill the accept queue with connections nobody accepts; the kernel
        // then leaves further connection attempts unanswered.
        listenNative(address, port, 0);
        if (m_nativeListener < 0) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because an attempt the kernel leaves unanswered would otherwise hold
            // up the test here.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in target {};
            target.sin_family = AF_INET;
            target.sin_port = htons(port);
            target.sin_addr.s_addr = htonl(address.toIPv4Address());
            ::connect(client, reinterpret_cast<sockaddr *>(&target), sizeof(target));
            m_heldSockets.push_back(client);
        }
        // Until the kernel has queued what it takes: for a listening socket
        // TCP_INFO gives the accept queue's length and its limit.
        const int listener = m_nativeListener;
        // The handshakes end on their own time. Returning earlier would let the next client still
        // slip into the queue. With a backlog of 0 the limit is 0, so one queued connection
        // already satisfies 1 > 0.
        return TestWait::waitUntil(
            [listener] {
                tcp_info info {};
                socklen_t length = sizeof(info);
                if (::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
                    return false;
                }
                return info.tcpi_unacked > info.tcpi_sacked;
            },
            std::chrono::seconds(5));
    }
    }
    return false;
}

void FakeTcpPrinter::listenNative(const QHostAddress &address, quint16 port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Set before listen() so that accepted sockets inherit it. A small receive buffer makes a
    // sender stall soon when nobody reads.
    const int small = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return;
    }
    m_nativeListener = fd;
    if (m_behaviour == Behaviour::neverRead) {
        // Created for neverRead alone; without a notifier nothing is ever taken from the queue,
        // which is what neverAccept needs.
        m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, [this] {
            const int accepted = ::accept4(m_nativeListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                // Held open but not read. Its entry gets no chunks and no closing time, so it is
                // not counted among the closed connections.
                m_heldSockets.push_back(accepted);
                m_connections.append({nowMs(), std::nullopt, {}});
            }
        });
    }
}

void FakeTcpPrinter::close()
{
    m_server.close();
    // The notifier must go before the descriptor it watches is closed below. The recorded
    // connections are kept, so they can still be read afterwards, and a second call finds nothing
    // left to release.
    m_acceptNotifier.reset();
    for (const int fd : m_heldSockets) {
        ::close(fd);
    }
    m_heldSockets.clear();
    if (m_nativeListener >= 0) {
        ::close(m_nativeListener);
        m_nativeListener = -1;
    }
}

void FakeTcpPrinter::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The handlers keep the index, not a reference, since the list may move its entries when
        // it grows. Entries are never removed, so the index stays right.
        const int index = int(m_connections.size());
        m_connections.append({nowMs(), std::nullopt, {}});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            Connection &connection = m_connections[index];
            QByteArray bytes = socket->readAll();
            if (m_behaviour == Behaviour::closeEarly) {
                // What may still be recorded: with a limit of 2 and 5 bytes arriving first, room
                // is 2, three bytes are cut off, and the check below then ends the connection.
                const qsizetype room = m_closeAfterBytes - connection.bytes().size();
                bytes.truncate(std::max<qsizetype>(room, 0));
            }
            if (!bytes.isEmpty()) {
                connection.chunks.append({nowMs(), bytes});
            }
            if (m_behaviour == Behaviour::closeEarly && connection.bytes().size() >= m_closeAfterBytes) {
                // Drops the connection at once, without the orderly shutdown a normal close would
                // make.
                socket->abort();
                connection.closedAtMs = nowMs();
                socket->deleteLater();
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
            Connection &connection = m_connections[index];
            // Bytes that came in together with the end may not have been read yet; they are saved
            // before the socket goes.
            if (const QByteArray rest = socket->readAll(); !rest.isEmpty()) {
                connection.chunks.append({nowMs(), rest});
            }
            if (!connection.closedAtMs) {
                connection.closedAtMs = nowMs();
            }
            socket->deleteLater();
        });
    }
}

int FakeTcpPrinter::closedConnections() const
{
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
        [](const Connection &connection) { return connection.closedAtMs.has_value(); }));
}

bool FakeTcpPrinter::waitForClosedConnections(int count, std::chrono::milliseconds limit)
{
    return TestWait::waitUntil([&] { return closedConnections() >= count; }, limit);
}
