#pragma once

#include "logic/json_text.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

// A station on a loopback address that answers the station routes from a
// script: every route but the card payment gets an empty object; the card
// payment route answers as `cardAnswer` says. Every request is kept.
class ScriptedStation : public QObject
{
    Q_OBJECT

public:
    enum class CardAnswer {
        approve, // a successful result with the transaction "txn-approved" and a receipt image
        decline, // a failed result with a receipt image
        silent, // never answers
        garbage, // answers bytes that are no JSON
        held, // answers approve once release() is called
    };

    struct Request
    {
        QString path;
        std::optional<Json> body;
    };

    ScriptedStation(QString ip, quint16 port);
    ~ScriptedStation() override;

    bool listen();

    QString ip;
    quint16 port;
    CardAnswer cardAnswer = CardAnswer::approve;
    QByteArray receiptImage;
    QString transactionUuid = QStringLiteral("txn-approved");
    QList<Request> requests;

    QList<Request> cardRequests() const;
    // Answers the held card requests (approve).
    void release();

private:
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &body);
    QByteArray approval(const std::optional<Json> &request) const;

    QTcpServer m_server;
    QList<QPair<QPointer<QTcpSocket>, std::optional<Json>>> m_held;
};
