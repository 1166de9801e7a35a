#include "support/backend_host.h"

#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/data_notifier_parent.h"
#include "logic/runtime_settings.h"
#include "support/fake_backend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

ScopedBackendHost::ScopedBackendHost(const FakeBackend &backend)
    : ScopedBackendHost(QStringLiteral("127.0.0.1:%1").arg(backend.port()))
{ }

ScopedBackendHost::ScopedBackendHost(const QString &hostAndPort)
    : m_host(hostAndPort)
{
    RuntimeSettings::set(QStringLiteral("productionBackendHost"), m_host);
    RuntimeSettings::set(QStringLiteral("sandboxBackendHost"), m_host);
    // The program switches push on when the restaurant's settings say so: a
    // push connection that a test does not point elsewhere stays on loopback.
    RuntimeSettings::set(QStringLiteral("pusherHost"), m_host.section(QLatin1Char(':'), 0, 0));
    resetApiConfig();
}

ScopedBackendHost::~ScopedBackendHost()
{
    // Kept-alive TLS connections to a back-end that is going away would
    // otherwise linger in the network thread until the process ends. Clearing
    // them ends that thread, which drops the requests still running in it
    // without a word: their replies would wait out their own time-outs (50 s
    // for an order upload). They end first, as against a back-end that is gone.
    QNetworkAccessManager &network = DataNotifierParent::networkAccess();
    for (QNetworkReply *reply : network.findChildren<QNetworkReply *>()) {
        if (reply->isRunning()) {
            reply->abort();
        }
    }
    network.clearConnectionCache();
    RuntimeSettings::remove(QStringLiteral("productionBackendHost"));
    RuntimeSettings::remove(QStringLiteral("sandboxBackendHost"));
    RuntimeSettings::remove(QStringLiteral("pusherHost"));
    resetApiConfig();
}

QString ScopedBackendHost::apiAddress(const QString &path) const
{
    return QStringLiteral("https://") + m_host + QStringLiteral("/api/v1/") + path;
}
