/*
 * Sends one POST over a fresh TCP connection and hands the reply to a waiting coroutine. post()
 * builds the request bytes, starts a LocalHttpExchange and awaits it through ExchangeAwaiter. The
 * exchange is driven by socket and timer signals: received bytes collect in m_buffer, and
 * consume() moves m_phase through head and body until succeed() or fail() reaches finish(). That
 * stores the result and queues the resumption, after which the coroutine takes the result and
 * releases the exchange. The parsing state has no lock, because signals and coroutine run on the
 * thread the exchange lives in.
 */
#include "data/providers/synchronization/local_http_client.h"

#include "data/providers/synchronization/local_network_logging.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace {
// Bounds what may pile up while the end of a head or trailer line is still missing, so a peer that
// never sends the terminator cannot make m_buffer grow without end.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// The same bound for a chunk size line that has not ended yet.
constexpr qsizetype kMaxChunkLineBytes = 1024;

// One request and its reply over one connection. Finishes exactly once (the timers
// make sure of it) and then resumes the coroutine that waits, from the event loop,
// never from inside a socket signal.
class LocalHttpExchange final : public QObject
{
public:
    LocalHttpExchange(QByteArray request, LocalHttpRequestOptions options, QString target)
        : m_request(std::move(request))
        , m_options(options)
        , m_target(std::move(target))
    {
        m_connectTimer.setSingleShot(true);
        m_replyTimer.setSingleShot(true);
        // Qt's default coarse timers may be off by about 5 percent; precise ones keep the limits
        // to the millisecond range.
        m_connectTimer.setTimerType(Qt::PreciseTimer);
        m_replyTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_connectTimer, &QTimer::timeout, this, [this] { fail("connection timed out"); });
        connect(&m_replyTimer, &QTimer::timeout, this, [this] { fail("no complete reply in time"); });
        connect(&m_socket, &QTcpSocket::connected, this, [this] { onConnected(); });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { onClosed(); });
        // A close by the peer arrives as an error too, yet it is the regular end of a body without
        // a length, so onClosed() decides whether it counts as success.
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                onClosed();
            } else {
                // The temporary byte array lives until fail() returns, which is enough because
                // finish() logs the reason at once and does not keep the pointer.
                fail(m_socket.errorString().toUtf8().constData());
            }
        });
    }

    ~LocalHttpExchange() override
    {
        // abort() can emit disconnected synchronously; cutting the connections first keeps
        // onClosed() from running on an object that is being destroyed.
        QObject::disconnect(&m_socket, nullptr, this, nullptr);
        m_socket.abort();
    }

    void start(const QHostAddress &address, quint16 port)
    {
        // The bind has to come before connectToHost() to set the source address; port 0 lets the
        // system pick a free one. A failure here finishes the exchange before anyone waits on it,
        // which await_ready() catches.
        if (!m_options.localAddress.isNull() && !m_socket.bind(m_options.localAddress, 0)) {
            fail("cannot send from the given local address");
            return;
        }
        if (m_options.connectionTimeout) {
            m_connectTimer.start(*m_options.connectionTimeout);
        }
        m_socket.connectToHost(address, port);
    }

    bool isDone() const { return m_done; }
    void setWaiter(std::coroutine_handle<> waiter) { m_waiter = waiter; }
    // Moves the result out, so it can be taken once.
    std::optional<LocalHttpReply> takeResult() { return std::move(m_result); }

private:
    // The usual path is connecting, head, then one body form. A chunked body loops through
    // chunkSize, chunkData and chunkDataEnd until a size of zero leads to chunkTrailer.
    enum class Phase {
        connecting,
        head,
        lengthBody,
        chunkSize,
        chunkData,
        chunkDataEnd,
        chunkTrailer,
        untilClose
    };
    // With interim the phase stays at head; with body, readHead() has already set the next phase;
    // with complete there is no body to wait for.
    enum class HeadOutcome { failed, interim, body, complete };

    void onConnected()
    {
        if (m_done) {
            return;
        }
        // The two limits follow each other, so a route with 2 s to connect and 15 s to reply can
        // take up to 17 s in all.
        m_connectTimer.stop();
        m_replyTimer.start(m_options.replyWait);
        m_phase = Phase::head;
        m_socket.write(m_request);
    }

    void onReadyRead()
    {
        if (m_done) {
            return;
        }
        m_buffer.append(m_socket.readAll());
        consume();
    }

    // A close may be reported by both disconnected and errorOccurred; the first call ends the
    // exchange and m_done stops a second one.
    void onClosed()
    {
        if (m_done) {
            return;
        }
        // Bytes that came in just before the close may complete the reply, so they are parsed
        // before the close is judged.
        if (m_socket.bytesAvailable() > 0) {
            m_buffer.append(m_socket.readAll());
            consume();
            if (m_done) {
                return;
            }
        }
        // In this phase the close itself marks the end of the body; in the others something is
        // still owed.
        if (m_phase == Phase::untilClose) {
            succeed();
        } else {
            fail("connection closed before the reply was complete");
        }
    }

    qsizetype available() const { return m_buffer.size() - m_offset; }

    // Parsed bytes are skipped through m_offset and removed in bulk, since each removal shifts the
    // rest of the buffer. With 100 KiB parsed, a 150 KiB buffer is trimmed (200 > 150) but a 300
    // KiB one is left alone.
    void compact()
    {
        if (m_offset > 64 * 1024 && m_offset * 2 > m_buffer.size()) {
            m_buffer.remove(0, m_offset);
            m_offset = 0;
        }
    }

    // Moves count bytes, which must not exceed available(), from the buffer to the body. False
    // means that the exchange has already failed and the caller has to stop.
    bool appendBody(qsizetype count)
    {
        if (m_body.size() + count > m_options.maxReplyBytes) {
            fail("reply too large");
            return false;
        }
        m_body.append(m_buffer.constData() + m_offset, count);
        m_offset += count;
        return true;
    }

    // Works through what has arrived; stops when more bytes are needed or the
    // exchange has finished.
    void consume()
    {
        while (!m_done) {
            switch (m_phase) {
            case Phase::connecting: return;
            case Phase::head: {
                const auto end = m_buffer.indexOf("\r\n\r\n", m_offset);
                if (end < 0) {
                    if (available() > kMaxHeadBytes) {
                        fail("reply head too large");
                    }
                    return;
                }
                const QByteArray head = m_buffer.mid(m_offset, end - m_offset);
                // Skips the four bytes of the blank line, so m_offset stands on the first body
                // byte or on the next head.
                m_offset = end + 4;
                switch (readHead(head)) {
                case HeadOutcome::failed: fail("malformed reply head"); return;
                // The phase is still head, so the loop goes on to look for the real head in the
                // same buffer.
                case HeadOutcome::interim: break;
                case HeadOutcome::complete: succeed(); return;
                case HeadOutcome::body: break;
                }
                break;
            }
            case Phase::lengthBody: {
                // Takes no more than is owed: with 10 bytes remaining and 4 arrived, 4 are
                // appended and 6 stay due. Bytes past the announced length are left unread.
                const auto count = std::min<qint64>(available(), m_remaining);
                if (!appendBody(count)) {
                    return;
                }
                m_remaining -= count;
                if (m_remaining == 0) {
                    succeed();
                }
                compact();
                return;
            }
            case Phase::chunkSize: {
                const auto end = m_buffer.indexOf("\r\n", m_offset);
                if (end < 0) {
                    if (available() > kMaxChunkLineBytes) {
                        fail("malformed chunk size");
                    }
                    return;
                }
                QByteArray line = m_buffer.mid(m_offset, end - m_offset);
                m_offset = end + 2;
                const auto extension = line.indexOf(';');
                // An extension after the size has no effect here: "1a;x=y" is read as 1a, which is
                // 26 bytes.
                if (extension >= 0) {
                    line.truncate(extension);
                }
                line = line.trimmed();
                bool ok = false;
                // Fifteen hex digits stay below 2^60, so neither the parse nor the sum with the
                // body size below can overflow a qint64.
                const qint64 size = line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
                // toLongLong() accepts signs, so "+5" and "-0" have to be refused by hand.
                if (!ok || size < 0 || line.startsWith('-') || line.startsWith('+')) {
                    fail("malformed chunk size");
                    return;
                }
                // The zero chunk carries no data; trailer lines or the closing blank line follow.
                // For other sizes the limit is checked on the announced size, before waiting for
                // the data.
                if (size == 0) {
                    m_phase = Phase::chunkTrailer;
                } else if (m_body.size() + size > m_options.maxReplyBytes) {
                    fail("reply too large");
                    return;
                } else {
                    m_remaining = size;
                    m_phase = Phase::chunkData;
                }
                break;
            }
            case Phase::chunkData: {
                const auto count = std::min<qint64>(available(), m_remaining);
                if (!appendBody(count)) {
                    return;
                }
                m_remaining -= count;
                compact();
                if (m_remaining > 0) {
                    return;
                }
                m_phase = Phase::chunkDataEnd;
                break;
            }
            case Phase::chunkDataEnd: {
                // The CR LF after the data is not part of the chunk size and may arrive split over
                // two reads, so both bytes are awaited.
                if (available() < 2) {
                    return;
                }
                if (m_buffer.at(m_offset) != '\r' || m_buffer.at(m_offset + 1) != '\n') {
                    fail("malformed chunk");
                    return;
                }
                m_offset += 2;
                m_phase = Phase::chunkSize;
                break;
            }
            case Phase::chunkTrailer: {
                const auto end = m_buffer.indexOf("\r\n", m_offset);
                if (end < 0) {
                    if (available() > kMaxHeadBytes) {
                        fail("reply trailer too large");
                    }
                    return;
                }
                // An empty line ends the reply; trailer fields before it are skipped. After
                // "0\r\n" a bare "\r\n" therefore succeeds at once.
                const bool last = end == m_offset;
                m_offset = end + 2;
                if (last) {
                    succeed();
                    return;
                }
                break;
            }
            case Phase::untilClose: {
                // The result can be ignored, because this branch returns either way and a failure
                // has already set m_done.
                appendBody(available());
                compact();
                return;
            }
            }
        }
    }

    // Checks the head and chooses how the body is framed, setting m_status and, if a body follows,
    // m_phase and m_remaining. It leaves calling fail() or succeed() to consume().
    HeadOutcome readHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray statusLine = lines.value(0).trimmed();
        // "HTTP/1.x NNN reason"
        if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ') {
            return HeadOutcome::failed;
        }
        // In "HTTP/1.1 200 OK" index 8 is the space and 9 to 11 hold the code. Index 12, if
        // present, must be a space, so "2000" is refused.
        const QByteArray code = statusLine.mid(9, 3);
        bool ok = false;
        const int status = code.toInt(&ok);
        if (!ok || status < 100 || status > 999 || (statusLine.size() > 12 && statusLine.at(12) != ' ')) {
            return HeadOutcome::failed;
        }

        std::optional<qint64> contentLength;
        bool chunked = false;
        bool transferEncoded = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines.at(i);
            if (line.endsWith('\r')) {
                line.chop(1);
            }
            if (line.isEmpty()) {
                continue;
            }
            const auto colon = line.indexOf(':');
            // Refuses lines without a name before the colon and folded lines that continue the
            // previous header.
            if (colon <= 0 || line.at(0) == ' ' || line.at(0) == '\t') {
                return HeadOutcome::failed;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                // Checking digits by hand rules out signs, and 18 digits fit a qint64. A repeated
                // header is accepted if it gives the same length; two different lengths make the
                // end of the body ambiguous.
                bool valid = !value.isEmpty();
                for (const char c : value) {
                    valid = valid && c >= '0' && c <= '9';
                }
                const qint64 length = valid && value.size() <= 18 ? value.toLongLong(&valid) : -1;
                if (!valid || length < 0 || (contentLength && *contentLength != length)) {
                    return HeadOutcome::failed;
                }
                contentLength = length;
            } else if (name == "transfer-encoding") {
                transferEncoded = true;
                // The last coding listed decides the framing: "gzip, chunked" is read as chunks.
                const QByteArray last = value.split(',').last().trimmed().toLower();
                chunked = last == "chunked";
            }
        }

        if (status < 200) {
            return HeadOutcome::interim; // 100 Continue and the like: the real head follows
        }
        m_status = status;
        // These statuses have no body whatever the headers say, so waiting for one would run into
        // the reply timer.
        if (status == 204 || status == 304) {
            return HeadOutcome::complete;
        }
        // Transfer-Encoding takes precedence over Content-Length, as HTTP/1.1 requires.
        if (transferEncoded) {
            m_phase = chunked ? Phase::chunkSize : Phase::untilClose;
            return HeadOutcome::body;
        }
        if (contentLength) {
            // A length above the limit ends the exchange before any of the body is collected.
            if (*contentLength > m_options.maxReplyBytes) {
                return HeadOutcome::failed;
            }
            if (*contentLength == 0) {
                return HeadOutcome::complete;
            }
            m_remaining = *contentLength;
            m_phase = Phase::lengthBody;
            return HeadOutcome::body;
        }
        m_phase = Phase::untilClose;
        return HeadOutcome::body;
    }

    void succeed() { finish(LocalHttpReply {m_status, std::move(m_body)}, nullptr); }

    void fail(const char *reason) { finish(std::nullopt, reason); }

    // The single way out for success, failure and timeout; the first call wins. A null reason
    // means success.
    void finish(std::optional<LocalHttpReply> result, const char *reason)
    {
        if (m_done) {
            return;
        }
        m_done = true;
        m_result = std::move(result);
        m_connectTimer.stop();
        m_replyTimer.stop();
        // Has to precede abort() and disconnectFromHost(), which can emit signals at once and lead
        // back into the handlers.
        QObject::disconnect(&m_socket, nullptr, this, nullptr);
        if (reason) {
            qCDebug(lcLocalNetwork).nospace().noquote() << "no reply from " << m_target << ": " << reason;
            m_socket.abort();
        } else {
            m_socket.disconnectFromHost();
        }
        // Using this as the context drops the call if the exchange is deleted first. If it
        // finished before the await, m_waiter is empty and nothing is resumed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto waiter = std::exchange(m_waiter, {})) {
                    waiter.resume();
                }
            },
            Qt::QueuedConnection);
    }

    QTcpSocket m_socket {this};
    QTimer m_connectTimer {this};
    QTimer m_replyTimer {this};
    QByteArray m_request;
    LocalHttpRequestOptions m_options;
    QString m_target;

    Phase m_phase = Phase::connecting;
    QByteArray m_buffer;
    // Bytes of m_buffer before this index are already parsed.
    qsizetype m_offset = 0;
    // Bytes still due for the length body or the current chunk.
    qint64 m_remaining = 0;
    int m_status = 0;
    QByteArray m_body;

    bool m_done = false;
    std::optional<LocalHttpReply> m_result;
    std::coroutine_handle<> m_waiter;
};

struct ExchangeAwaiter
{
    LocalHttpExchange *exchange;
    // True when start() failed at once; the coroutine then goes on without suspending, as no later
    // signal would wake it.
    bool await_ready() const noexcept { return exchange->isDone(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { exchange->setWaiter(waiter); }
    std::optional<LocalHttpReply> await_resume() { return exchange->takeResult(); }
};

// The coroutine is resumed from a lambda running on the exchange and may drop its pointer before
// that lambda returns. A plain delete would destroy the object under its own call.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QByteArray hostHeader(const QHostAddress &address, quint16 port)
{
    QByteArray host = address.toString().toLatin1();
    // Brackets keep the colons of an IPv6 address apart from the port, as in "[::1]:65534".
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        host = '[' + host + ']';
    }
    return host + ':' + QByteArray::number(port);
}
} // namespace

QCoro::Task<std::optional<LocalHttpReply>> LocalHttpClient::post(
    QHostAddress address, quint16 port, QByteArray path, QByteArray body, LocalHttpRequestOptions options)
{
    const QString target
        = address.toString() + QLatin1Char(':') + QString::number(port) + QString::fromLatin1(path);
    if (address.isNull() || port == 0 || !path.startsWith('/')) {
        qCDebug(lcLocalNetwork).noquote() << "no request to" << target << ": not an address";
        co_return std::nullopt;
    }

    QByteArray request;
    request.reserve(body.size() + 256);
    request += "POST " + path + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader(address, port) + "\r\n";
    request += "Content-Type: application/json; charset=UTF-8\r\n";
    // size() counts bytes, which is what the header needs, even when the UTF-8 text has fewer
    // characters.
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Asks the server to close after the reply, which also ends a body sent without a length.
    request += "Connection: close\r\n\r\n";
    request += body;

    std::unique_ptr<LocalHttpExchange, DeleteLater> exchange(
        new LocalHttpExchange(std::move(request), options, target));
    exchange->start(address, port);
    co_return co_await ExchangeAwaiter {exchange.get()};
}
