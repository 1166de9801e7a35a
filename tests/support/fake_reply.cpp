/*
 * Builds scripted HTTP answers and turns them into the bytes a server writes. A factory starts
 * from the default 200 reply and fills in status, body or ending; the chained setters then adjust
 * the same object and return it. The ending is a single field, so the last call that sets it wins,
 * whether that was a factory, stallingAfter() or cutShortAfter(). Delay and ending are only stored
 * here: wireBytes() decides which bytes exist, while waiting, aborting or closing is left to the
 * code that owns the socket.
 */
#include "support/fake_reply.h"

#include <algorithm>

FakeReply FakeReply::json(const nlohmann::ordered_json &body, int status)
{
    // Compact output with non-ASCII text kept as UTF-8. The replace handler turns invalid UTF-8
    // into U+FFFD, where the default handler would throw.
    const std::string text = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return bytes(QByteArray::fromStdString(text), "application/json", status);
}

FakeReply FakeReply::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    FakeReply reply;
    reply.m_status = status;
    reply.m_body = body;
    // An empty content type leaves the header out altogether.
    if (!contentType.isEmpty()) {
        reply.withHeader("Content-Type", contentType);
    }
    return reply;
}

FakeReply FakeReply::empty(int status)
{
    FakeReply reply;
    reply.m_status = status;
    return reply;
}

FakeReply FakeReply::dropConnection()
{
    FakeReply reply;
    reply.m_ending = Ending::Drop;
    return reply;
}

FakeReply FakeReply::silence()
{
    FakeReply reply;
    reply.m_ending = Ending::Silence;
    return reply;
}

FakeReply &FakeReply::withStatus(int status)
{
    m_status = status;
    return *this;
}

// Names compare without case, so "content-type" set after json() replaces its "Content-Type". The
// new entry goes to the end, and a reply can't carry the same header twice.
FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    const auto same = [&](const QPair<QByteArray, QByteArray> &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    };
    m_headers.erase(std::remove_if(m_headers.begin(), m_headers.end(), same), m_headers.end());
    m_headers.append({name, value});
    return *this;
}

FakeReply &FakeReply::withDelay(std::chrono::milliseconds delay)
{
    m_delay = std::max(delay, std::chrono::milliseconds(0));
    return *this;
}

FakeReply &FakeReply::stallingAfter(qsizetype sentBytes)
{
    m_ending = Ending::Stall;
    // A negative count becomes 0, which sends the headers alone. The upper limit is applied in
    // wireBytes().
    m_sentBytes = std::max<qsizetype>(sentBytes, 0);
    return *this;
}

FakeReply &FakeReply::cutShortAfter(qsizetype sentBytes)
{
    m_ending = Ending::CutShort;
    m_sentBytes = std::max<qsizetype>(sentBytes, 0);
    return *this;
}

QByteArray FakeReply::wireBytes(bool headRequest, bool closeConnection) const
{
    // Both endings give an empty array; the caller has to look at ending() to tell an abort from
    // an open, silent connection.
    if (m_ending == Ending::Drop || m_ending == Ending::Silence) {
        return {};
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reasonPhrase(m_status) + "\r\n";
    for (const auto &[name, value] : m_headers) {
        // The framing is ours: a wrong length or connection header would break
        // the next reply on a kept-alive connection.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0
            || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0
            || name.compare("Connection", Qt::CaseInsensitive) == 0) {
            continue;
        }
        out += name + ": " + value + "\r\n";
    }
    // The full size is announced even for HEAD, stalled and cut replies. With a 10-byte body and
    // cutShortAfter(4), the client reads "Content-Length: 10" but gets 4 bytes, and so can notice
    // that 6 are missing.
    out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    // A scripted Connection header was skipped above, so it takes effect only if the caller passes
    // the result of closesConnection() in here.
    if (closeConnection) {
        out += "Connection: close\r\n";
    }
    out += "\r\n";
    if (headRequest) {
        return out;
    }
    if (m_ending == Ending::Complete) {
        out += m_body;
    } else {
        // A count beyond the body sends all of it: 50 for a 10-byte body gives 10.
        out += m_body.left(std::min(m_sentBytes, m_body.size()));
    }
    return out;
}

bool FakeReply::closesConnection() const
{
    for (const auto &[name, value] : m_headers) {
        // The whole value must be "close" apart from case and outer blanks; a list such as
        // "keep-alive, close" doesn't count.
        if (name.compare("Connection", Qt::CaseInsensitive) == 0
            && value.trimmed().compare("close", Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QByteArray FakeReply::reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Other codes still get a well-formed status line, for example "HTTP/1.1 418 Status".
    default: return "Status";
    }
}
