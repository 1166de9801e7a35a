/*
 * Provides a TLS certificate and its key from two PEM files in a folder, and runs openssl to make
 * both when one of them is missing. ensure() is the way in: it calls make() if needed, then reads
 * and parses the files. Failures come back as an empty result with the reason in *whyNot, which
 * must point to a string because it is written unchecked.
 */
#include "demo_certificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// An unreadable file gives empty bytes. These parse to a null certificate or key, which ensure()
// reports.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QString DemoCertificate::certificateFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("cert.pem"));
}

QString DemoCertificate::keyFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("key.pem"));
}

bool DemoCertificate::make(const QString &folder, QString *whyNot)
{
    if (!QDir().mkpath(folder)) {
        *whyNot = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // Written under other names first and renamed when both are complete, so
    // an interrupted start never leaves half a pair behind.
    const QString newCertificate = certificateFile(folder) + QStringLiteral(".new");
    const QString newKey = keyFile(folder) + QStringLiteral(".new");
    // Leftovers of an interrupted run are cleared first, so what is renamed later comes from this
    // run.
    QFile::remove(newCertificate);
    QFile::remove(newKey);
    QProcess openssl;
    // openssl explains its errors on stderr; merged, they can be read with readAll() for the
    // reason below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, so it can be read unattended. The address stands
    // in subjectAltName because clients compare it with the host they connect to.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("825"), QStringLiteral("-keyout"), newKey, QStringLiteral("-out"), newCertificate,
            QStringLiteral("-subj"), QStringLiteral("/CN=localhost/O=Tavrix demo back-end"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
            QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE")});
    if (!openssl.waitForStarted()) {
        *whyNot = QStringLiteral("openssl cannot be started: %1").arg(openssl.errorString());
        return false;
    }
    openssl.waitForFinished(60'000);
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *whyNot
            = QStringLiteral("openssl failed: %1").arg(QString::fromLocal8Bit(openssl.readAll()).trimmed());
        QFile::remove(newCertificate);
        QFile::remove(newKey);
        return false;
    }
    // Restricted to the owner before the rename, so the key has these permissions from the moment
    // it appears under its final name.
    QFile::setPermissions(newKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename() does not overwrite, so the old files have to go first.
    QFile::remove(keyFile(folder));
    QFile::remove(certificateFile(folder));
    if (!QFile::rename(newKey, keyFile(folder)) || !QFile::rename(newCertificate, certificateFile(folder))) {
        *whyNot = QStringLiteral("cannot store the certificate in %1").arg(folder);
        return false;
    }
    return true;
}

std::optional<DemoCertificate> DemoCertificate::ensure(const QString &folder, QString *whyNot)
{
    // One file alone is of no use, as a certificate fits only its own key; both are then made
    // anew.
    if (!QFile::exists(certificateFile(folder)) || !QFile::exists(keyFile(folder))) {
        if (!make(folder, whyNot)) {
            return std::nullopt;
        }
    }
    DemoCertificate pair;
    pair.m_certificate = QSslCertificate(readAll(certificateFile(folder)), QSsl::Pem);
    pair.m_key = QSslKey(readAll(keyFile(folder)), QSsl::Rsa, QSsl::Pem);
    // Files that exist but cannot be parsed are reported and left alone, not replaced.
    if (pair.m_certificate.isNull() || pair.m_key.isNull()) {
        *whyNot = QStringLiteral("%1 or %2 holds no usable certificate or key; remove both to make new ones")
                      .arg(certificateFile(folder), keyFile(folder));
        return std::nullopt;
    }
    return pair;
}
