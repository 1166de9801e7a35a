#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The address of the error-tracking service, given as a DSN:
// scheme://public_key@host[:port][/path]/project_id. Only https is taken,
// except plain http to this machine (a local relay).
class ErrorTrackingDsn
{
public:
    static std::optional<ErrorTrackingDsn> parse(const QString &text);

    QString publicKey() const { return m_publicKey; }
    QString projectId() const { return m_projectId; }
    // Where envelopes go: scheme://host[:port][/path]/api/<project_id>/envelope/
    QUrl envelopeUrl() const { return m_envelopeUrl; }
    // The value of the X-Sentry-Auth header for a client of that name.
    QByteArray authHeader(const QString &clientName) const;

private:
    QString m_publicKey;
    QString m_secretKey;
    QString m_projectId;
    QUrl m_envelopeUrl;
};
