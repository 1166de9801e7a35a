#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// A network printer on a loopback address for tests. It records every
// connection with the bytes it received and when (milliseconds on one steady
// clock shared by all fakes of the process), or misbehaves on purpose.
class FakeTcpPrinter : public QObject
{
public:
    enum class Behaviour {
        record, // reads everything until the station closes
        closeEarly, // closes the connection after the first `closeAfterBytes` bytes
        neverRead, // accepts, then never reads a byte
        neverAccept, // a full accept queue: connections are never completed
    };

    struct Chunk
    {
        qint64 atMs = 0;
        QByteArray bytes;
    };
    struct Connection
    {
        qint64 openedAtMs = 0;
        std::optional<qint64> closedAtMs;
        QList<Chunk> chunks;
        QByteArray bytes() const;
        // When the byte at `offset` arrived; -1 when it never did.
        qint64 arrivalOf(qsizetype offset) const;
    };

    explicit FakeTcpPrinter(Behaviour behaviour = Behaviour::record, int closeAfterBytes = 2);
    ~FakeTcpPrinter() override;

    // Listens on the address, on this program's printer port unless told.
    bool listen(const QHostAddress &address, quint16 port = programPort());
    void close();

    const QList<Connection> &connections() const { return m_connections; }
    int closedConnections() const;
    bool waitForClosedConnections(int count, std::chrono::milliseconds limit);

    // The moments above, on the program's monotonic clock (a TestClock's
    // while one runs).
    static qint64 nowMs();
    // The port the fake printers of this program listen on (for 9100): one
    // the system chose, free on the loopback test addresses 127.0.0.2 to
    // 127.0.0.99, so that test programs running side by side do not meet.
    static quint16 programPort();
    static QString programPortText() { return QString::number(programPort()); }

private:
    void onNewConnection();
    void listenNative(const QHostAddress &address, quint16 port, int backlog);

    Behaviour m_behaviour;
    int m_closeAfterBytes;
    QTcpServer m_server;
    QList<Connection> m_connections;
    int m_nativeListener = -1;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    std::vector<int> m_heldSockets;
};
