/*
 * Reads PEM certificates from a file and adds them to the process-wide default TLS configuration.
 * Connections take that default when they are set up, so this has to run before the first one that
 * needs the extra authority.
 */
#include "common_functionality_framework/extra_certificate_authority.h"

#include "logic/runtime_settings.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

std::optional<QString> ExtraCertificateAuthority::installFromSettings()
{
    const QString path = RuntimeSettings::text(settingKey()).trimmed();
    if (path.isEmpty()) {
        // No configured file counts as success, like a completed install.
        return std::nullopt;
    }
    return install(path);
}

std::optional<QString> ExtraCertificateAuthority::install(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The certificate authority file %1 cannot be read: %2")
            .arg(path, file.errorString());
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // fromData() reports unreadable content as an empty list, so this also catches files that are
    // not PEM at all.
    if (certificates.isEmpty()) {
        return QStringLiteral("The certificate authority file %1 holds no PEM certificate").arg(path);
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The system's authorities stay; these come on top of them.
    QList<QSslCertificate> trusted = configuration.caCertificates();
    for (const QSslCertificate &certificate : certificates) {
        // Skipping known certificates means that installing the same file twice does not lengthen
        // the list.
        if (!trusted.contains(certificate)) {
            trusted.append(certificate);
        }
    }
    configuration.setCaCertificates(trusted);
    // The default changes in this one step, after the failure returns, so a failed install leaves
    // it untouched.
    QSslConfiguration::setDefaultConfiguration(configuration);
    return std::nullopt;
}
