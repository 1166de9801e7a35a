#include "common_functionality_framework/socket_exception.h"

bool SocketException::isSocketError(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
    // The connection dropped before the reply and the request, which changes
    // state, is not sent a second time by the network layer.
    case QNetworkReply::ContentReSendError: return true;
    default: return false;
    }
}

QString SocketException::toString() const
{
    return QStringLiteral("SocketException: ") + message;
}
