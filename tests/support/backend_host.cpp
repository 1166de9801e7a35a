#include "support/backend_host.h"

#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/data_notifier_parent.h"
#include "logic/runtime_settings.h"
#include "support/fake_backend.h"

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
    // otherwise linger in the network thread until the process ends.
    DataNotifierParent::networkAccess().clearConnectionCache();
    RuntimeSettings::remove(QStringLiteral("productionBackendHost"));
    RuntimeSettings::remove(QStringLiteral("sandboxBackendHost"));
    RuntimeSettings::remove(QStringLiteral("pusherHost"));
    resetApiConfig();
}

QString ScopedBackendHost::apiAddress(const QString &path) const
{
    return QStringLiteral("https://") + m_host + QStringLiteral("/api/v1/") + path;
}
