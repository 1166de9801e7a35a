#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>

#include <nlohmann/json.hpp>

#include <chrono>

// What the fake back-end answers to one request: a complete HTTP reply, or a
// misbehaving one (dropped, silent, stalled, cut short), optionally late.
class FakeReply
{
public:
    enum class Ending {
        Complete, // status line, headers and the whole body
        Drop, // the connection is aborted; nothing is sent
        Silence, // nothing is ever sent; the connection stays open
        Stall, // headers and the first bytes of the body, then nothing more
        CutShort, // headers and the first bytes of the body, then the connection closes
    };

    FakeReply() = default; // 200 with an empty body

    static FakeReply json(const nlohmann::ordered_json &body, int status = 200);
    static FakeReply bytes(
        const QByteArray &body, const QByteArray &contentType = "application/octet-stream", int status = 200);
    static FakeReply empty(int status);
    static FakeReply dropConnection();
    static FakeReply silence();

    FakeReply &withStatus(int status);
    // Replaces a header of the same name. Content-Length is always the body's
    // size; "Connection: close" closes the connection after the reply.
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeReply &withDelay(std::chrono::milliseconds delay);
    // Sends the headers (announcing the full body) and `sentBytes` of the body, then stalls.
    FakeReply &stallingAfter(qsizetype sentBytes);
    // Sends the headers (announcing the full body) and `sentBytes` of the body, then closes.
    FakeReply &cutShortAfter(qsizetype sentBytes);

    int status() const { return m_status; }
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    const QByteArray &body() const { return m_body; }
    std::chrono::milliseconds delay() const { return m_delay; }
    Ending ending() const { return m_ending; }
    qsizetype sentBytes() const { return m_sentBytes; }
    bool closesConnection() const;

    // The bytes on the wire: status line, headers and as much body as the
    // ending allows (no body at all for a HEAD request).
    QByteArray wireBytes(bool headRequest, bool closeConnection) const;

    static QByteArray reasonPhrase(int status);

private:
    int m_status = 200;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    std::chrono::milliseconds m_delay {0};
    Ending m_ending = Ending::Complete;
    qsizetype m_sentBytes = 0;
};

// Usable as a column of a data-driven test.
Q_DECLARE_METATYPE(FakeReply)
