#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <nlohmann/json.hpp>

// One request as the fake back-end received it.
struct RecordedRequest
{
    QByteArray method; // upper case: "GET", "POST", ...
    QString path; // decoded, without the query
    QString encodedPath; // as sent, percent-encoding kept ("a%2Fb" stays apart from "a/b")
    QList<QPair<QString, QString>> query; // decoded items, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers; // as sent
    QByteArray body;
    QDateTime receivedAt; // AppClock::nowUtc() on arrival
    qint64 receivedAtMs = 0; // AppClock::monotonicMs() on arrival
    quint16 clientPort = 0; // the same port means the same (kept-alive) connection

    // First header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // First query item of that name; empty when absent.
    QString queryValue(const QString &name) const;
    bool hasQueryItem(const QString &name) const;
    // The body parsed as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
};
