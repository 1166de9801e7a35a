/*
 * Takes a DSN apart and builds from it the address envelopes are posted to and the authentication
 * header. parse() checks scheme, host, key and project id before it fills an object, so in its
 * result just the secret may be empty.
 */
#include "common_functionality_framework/error_tracking/error_tracking_dsn.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
bool isThisMachine(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

std::optional<ErrorTrackingDsn> ErrorTrackingDsn::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https")
        && !(scheme == QStringLiteral("http") && isThisMachine(url.host()))) {
        return std::nullopt;
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // For "/sentry/42" the last slash is at 7: the project id is "42" and the endpoint path
    // becomes "/sentry/api/42/envelope/". An empty path gives -1 and is refused below.
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    const QString projectId = path.mid(lastSlash + 1);
    static const QRegularExpression projectRule(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (lastSlash < 0 || !projectRule.match(projectId).hasMatch()) {
        return std::nullopt;
    }
    ErrorTrackingDsn dsn;
    dsn.m_publicKey = url.userName();
    dsn.m_secretKey = url.password();
    dsn.m_projectId = projectId;
    // Built from parts so that key and secret stay out of the address. A missing port is -1, which
    // leaves the new address without one too.
    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(
        path.left(lastSlash) + QStringLiteral("/api/") + projectId + QStringLiteral("/envelope/"));
    dsn.m_envelopeUrl = endpoint;
    return dsn;
}

QByteArray ErrorTrackingDsn::authHeader(const QString &clientName) const
{
    QByteArray header = "Sentry sentry_version=7, sentry_client=" + clientName.toUtf8()
        + ", sentry_key=" + m_publicKey.toUtf8();
    if (!m_secretKey.isEmpty()) {
        header += ", sentry_secret=" + m_secretKey.toUtf8();
    }
    return header;
}
