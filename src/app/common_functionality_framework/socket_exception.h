#pragma once

#include <QNetworkReply>
#include <QString>

// A connection to the back-end that failed or broke: refused, reset, closed
// by the peer, no route, name not found, proxy failure.
struct SocketException
{
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString message;

    // The failures of the connection itself, as opposed to TLS, protocol or
    // content errors and HTTP statuses.
    static bool isSocketError(QNetworkReply::NetworkError code);
    // "SocketException: <message>"
    QString toString() const;
};
