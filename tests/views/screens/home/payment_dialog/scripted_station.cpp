/*
 * Plays another station on the local network for the payment tests: a small HTTP server that
 * records what it receives and replies as scripted. A connection carries one request, gathered by
 * onReadable() until its body is complete and then added to requests. Card requests are answered
 * according to cardAnswer, other paths get an empty object. Held card requests wait in m_held
 * until release() approves them.
 */
#include "scripted_station.h"

#include "data/providers/synchronization/local_network_body_codec.h"

namespace {
const QString cardRoute = QStringLiteral("/cashier_send_near_pay_to_client");

Json bytesJson(const QByteArray &bytes)
{
    Json list = Json::array();
    for (const char byte : bytes) {
        // Goes through quint8 because char may be signed: byte 0xFF must become 255, not -1.
        list.push_back(int(quint8(byte)));
    }
    return list;
}
} // namespace

ScriptedStation::ScriptedStation(QString address, quint16 listenPort)
    : ip(std::move(address))
    , port(listenPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

ScriptedStation::~ScriptedStation()
{
    m_server.close();
}

bool ScriptedStation::listen()
{
    return m_server.listen(QHostAddress(ip), port);
}

QList<ScriptedStation::Request> ScriptedStation::cardRequests() const
{
    QList<Request> found;
    for (const Request &request : requests) {
        if (request.path == cardRoute) {
            found.append(request);
        }
    }
    return found;
}

void ScriptedStation::release()
{
    // Copies and clears the list before answering, so a held request is answered at most once.
    // Sockets that have gone in the meantime are null and skipped.
    const auto held = m_held;
    m_held.clear();
    for (const auto &[socket, body] : held) {
        if (socket) {
            answer(socket, approval(body));
        }
    }
}

QByteArray ScriptedStation::approval(const std::optional<Json> &request) const
{
    Json result = Json::object();
    result["isPaymentSuccessful"] = true;
    result["transactionUuid"] = JsonText::toStd(transactionUuid);
    // Echoes the caller's reference when the request had one; a body that could not be decoded
    // still gets an approval.
    if (request && request->contains("customer_reference_number")) {
        result["customerReferenceNumber"] = (*request)["customer_reference_number"];
    }
    result["successReceiptImage"] = receiptImage.isEmpty() ? Json(nullptr) : bytesJson(receiptImage);
    result["failedReceiptImage"] = nullptr;
    return LocalNetworkBodyCodec::encode(Json {{"result", result}});
}

void ScriptedStation::onReadable(QTcpSocket *socket)
{
    // One request per connection: wait until its whole body is here.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // A request may arrive in pieces, so what has been read so far stays on the socket until the
    // next readyRead.
    socket->setProperty("buffer", buffer);
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QByteArray head = buffer.left(end);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n')) {
        if (line.trimmed().toLower().startsWith("content-length:")) {
            length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    // The 4 is the blank line after the headers: with end at 100 and a length of 20, 124 bytes are
    // needed.
    if (buffer.size() < end + 4 + length) {
        return;
    }
    // Later data on the same connection must not record or answer the request twice.
    if (socket->property("handled").toBool()) {
        return;
    }
    socket->setProperty("handled", true);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    Request request;
    request.path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    request.body = LocalNetworkBodyCodec::decodeObject(buffer.mid(end + 4, length));
    requests.append(request);
    if (request.path != cardRoute) {
        answer(socket, "{}");
        return;
    }
    switch (cardAnswer) {
    case CardAnswer::approve: answer(socket, approval(request.body)); break;
    case CardAnswer::decline: {
        Json result {{"isPaymentSuccessful", false}, {"transactionUuid", nullptr},
            {"customerReferenceNumber", nullptr}, {"successReceiptImage", nullptr},
            {"failedReceiptImage", receiptImage.isEmpty() ? Json(nullptr) : bytesJson(receiptImage)}};
        answer(socket, LocalNetworkBodyCodec::encode(Json {{"result", result}}));
        break;
    }
    // Sends nothing and leaves the connection open, so the caller meets its own timeout.
    case CardAnswer::silent: break;
    case CardAnswer::garbage: answer(socket, "<html>not a result"); break;
    case CardAnswer::held: m_held.append({QPointer<QTcpSocket>(socket), request.body}); break;
    }
}

void ScriptedStation::answer(QTcpSocket *socket, const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket->write(out);
    // Closes only after the pending bytes are written, so the reply is not cut off.
    socket->disconnectFromHost();
}
