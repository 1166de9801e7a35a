/*
 * Checks that a certificate authority named in the settings is added to the ones the program
 * already trusts. Each connection test makes a real TLS request to a local back-end with its own
 * certificate and looks at the network error. The trust list is Qt's process-wide default
 * configuration, so it is saved once before the first test and restored after each one. A setting
 * that cannot be used must be reported and must leave that list as it was.
 */
#include "common_functionality_framework/data_notifier_parent.h"
#include "common_functionality_framework/extra_certificate_authority.h"
#include "logic/runtime_settings.h"
#include "support/fake_backend.h"
#include "support/wait_for.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// One GET to the fake back-end through the program's shared network access.
QNetworkReply::NetworkError fetch(const FakeBackend &backend)
{
    std::unique_ptr<QNetworkReply> reply(
        DataNotifierParent::networkAccess().get(QNetworkRequest(backend.url(QStringLiteral("/ping")))));
    // The reply finishes through the event loop, which the wait keeps running. On a timeout the
    // request is aborted and TimeoutError returned, so a silent server is not mistaken for a
    // refused handshake.
    if (!TestWait::waitUntil([&] { return reply->isFinished(); }, 10s)) {
        reply->abort();
        return QNetworkReply::TimeoutError;
    }
    return reply->error();
}
} // namespace

class ExtraCertificateAuthorityTest : public QObject
{
    Q_OBJECT

private:
    // Taken before the first test changes the default; it is both the value to restore and the
    // baseline for comparison.
    QSslConfiguration m_systemDefault;
    QTemporaryDir m_folder;

    // Returns the path of the written file. It returns a value, so QVERIFY cannot be used in it,
    // and a failed write stops the whole run instead.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private Q_SLOTS:
    void initTestCase() { m_systemDefault = QSslConfiguration::defaultConfiguration(); }

    // This runs after a failed test too, so an added authority cannot make a later test pass.
    void cleanup()
    {
        QSslConfiguration::setDefaultConfiguration(m_systemDefault);
        RuntimeSettings::remove(ExtraCertificateAuthority::settingKey());
    }

    void backendWithItsOwnCertificateIsReachedOnceItsAuthorityIsNamed()
    {
        FakeBackend backend;
        backend.setReply("GET", "/ping", FakeReply::json({{"ok", true}}));

        // Verification is on: the back-end's own certificate is refused.
        QCOMPARE(fetch(backend), QNetworkReply::SslHandshakeFailedError);
        // The refused connection is kept for reuse with the trust it had.
        DataNotifierParent::networkAccess().clearConnectionCache();

        RuntimeSettings::set(ExtraCertificateAuthority::settingKey(),
            FakeBackend::certificateFolder() + QStringLiteral("/cert.pem"));
        // No value means that there was no problem. The new trust applies to connections opened
        // from here on.
        QCOMPARE(ExtraCertificateAuthority::installFromSettings(), std::nullopt);
        QCOMPARE(fetch(backend), QNetworkReply::NoError);
        // Two fetches but one request: the refused handshake ended before any HTTP reached the
        // back-end.
        QCOMPARE(backend.requestCount(), 1);

        // The system's authorities are still trusted besides it.
        const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
        // Setting a list with just the new authority would make the back-end reachable as well,
        // but would cut off everything else. This loop tells adding from replacing.
        for (const QSslCertificate &system : m_systemDefault.caCertificates()) {
            QVERIFY(trusted.contains(system));
        }
        QVERIFY(trusted.contains(FakeBackend::testCertificate()));
        // The connection must succeed because the certificate is trusted, not because checking was
        // relaxed.
        QCOMPARE(
            QSslConfiguration::defaultConfiguration().peerVerifyMode(), m_systemDefault.peerVerifyMode());
    }

    void noSettingChangesNothing()
    {
        // A missing setting is a normal case and reports no problem, unlike a setting that names
        // an unusable file.
        QCOMPARE(ExtraCertificateAuthority::installFromSettings(), std::nullopt);
        QCOMPARE(
            QSslConfiguration::defaultConfiguration().caCertificates(), m_systemDefault.caCertificates());
    }

    void unusableFileIsReportedAndTrustsNothingMore_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("missing") << m_folder.filePath(QStringLiteral("absent.pem"))
                                 << QStringLiteral("cannot be read");
        // This file can be read but has no certificate in it, so it reaches the second reason and
        // not the first.
        QTest::newRow("no certificate") << writeFile(QStringLiteral("junk.pem"), "not a certificate\n")
                                        << QStringLiteral("holds no PEM certificate");
    }

    void unusableFileIsReportedAndTrustsNothingMore()
    {
        QFETCH(QString, path);
        QFETCH(QString, reasonPart);
        RuntimeSettings::set(ExtraCertificateAuthority::settingKey(), path);
        const std::optional<QString> problem = ExtraCertificateAuthority::installFromSettings();
        QVERIFY(problem.has_value());
        // The message has to name the path as well as the reason, so that whoever reads it can
        // find the wrong setting.
        QVERIFY2(problem->contains(reasonPart) && problem->contains(path), qPrintable(*problem));
        QCOMPARE(
            QSslConfiguration::defaultConfiguration().caCertificates(), m_systemDefault.caCertificates());

        FakeBackend backend;
        backend.setReply("GET", "/ping", FakeReply::json({{"ok", true}}));
        // The handshake is still refused, which confirms through a real connection what the list
        // comparison says.
        QCOMPARE(fetch(backend), QNetworkReply::SslHandshakeFailedError);
    }
};

QTEST_GUILESS_MAIN(ExtraCertificateAuthorityTest)
#include "tst_extra_certificate_authority.moc"
