#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

// The demo back-end's own TLS certificate: self-signed, for 127.0.0.1 and
// localhost, made with openssl in the data folder on first start and kept
// there (cert.pem, key.pem). A station trusts it through its
// "extraCaCertificatesFile" setting; nothing of it is in the repository.
class DemoCertificate
{
public:
    // Loads the pair from the folder, making it first when it is missing.
    // None, with the reason, when it can be neither made nor read.
    static std::optional<DemoCertificate> ensure(const QString &folder, QString *whyNot);

    static QString certificateFile(const QString &folder);
    static QString keyFile(const QString &folder);

    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &key() const { return m_key; }

private:
    static bool make(const QString &folder, QString *whyNot);

    QSslCertificate m_certificate;
    QSslKey m_key;
};
