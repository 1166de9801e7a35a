/*
 * Turns the configured back-end host names into the links of the selected deployment. Construction
 * checks the deployment data and starts on sandBox; the asset link is stored and rebuilt on each
 * change of mood, while the API link is put together on each call. One shared instance is built on
 * demand from the settings and can be dropped to have them read again.
 */
#include "common_functionality_framework/api_config.h"

#include "logic/runtime_settings.h"

#include <memory>

QString toString(DomainMood mood)
{
    switch (mood) {
    case DomainMood::sandBox: return QStringLiteral("DomainMood.sandBox");
    case DomainMood::production: return QStringLiteral("DomainMood.production");
    }
    // Reached only by a value outside the enumeration, which is then named as sandBox.
    return QStringLiteral("DomainMood.sandBox");
}

int domainMoodIndex(DomainMood mood)
{
    return mood == DomainMood::production ? 1 : 0;
}

QString schemeText(HttpType)
{
    return QStringLiteral("https://");
}

ApiConfig::ApiConfig(QList<DomainMood> domainMoodsSupported, std::map<DomainMood, DomainData> domainsData)
    : m_defaultHeaders {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("Accept"), QStringLiteral("application/json")}}
    , _domainMoodsSupported(std::move(domainMoodsSupported))
    , _domainsData(std::move(domainsData))
{
    // Reads the members, because the parameters have already been moved from.
    for (const DomainMood mood : std::as_const(_domainMoodsSupported)) {
        if (_domainsData.find(mood) == _domainsData.end()) {
            throw ApiConfigError(("no domain data provided for mood:" + toString(mood)).toStdString());
        }
    }
    _theCurrentDomainMood = DomainMood::sandBox;
    refreshLinks();
}

const DomainData &ApiConfig::selectedDomainData() const
{
    // Static because a reference is returned: it must outlive the call when the selected mood has
    // no data.
    static const DomainData none;
    const auto it = _domainsData.find(_theCurrentDomainMood);
    return it == _domainsData.end() ? none : it->second;
}

QString ApiConfig::fullApiLink() const
{
    const DomainData &data = selectedDomainData();
    return schemeText(data.scheme) + data.domain + data.apiPreFix + data.apiVersion;
}

void ApiConfig::changeSelectedDomainMood(DomainMood mood)
{
    // Checked before anything is changed, so a refused mood leaves the selection and the asset
    // link as they were.
    if (!_domainMoodsSupported.contains(mood)) {
        const QString text = toString(mood);
        throw ApiConfigError(("The passed " + text + " is not supported by this ApiConfig instance. "
            + "Please make sure to add " + text + " to [domainMoodsSupported] when creating the instance.")
                                 .toStdString());
    }
    // Must come before refreshLinks, which looks up the data of the selected mood.
    _theCurrentDomainMood = mood;
    refreshLinks();
}

void ApiConfig::refreshLinks()
{
    const DomainData &data = selectedDomainData();
    m_fullAssetLink = schemeText(data.scheme) + data.domain + data.assetsPreFix;
}

QString ApiConfig::productionHost()
{
    return RuntimeSettings::text(QStringLiteral("productionBackendHost"), QStringLiteral("api.tavrix.app"));
}

QString ApiConfig::sandboxHost()
{
    return RuntimeSettings::text(
        QStringLiteral("sandboxBackendHost"), QStringLiteral("sandbox.api.tavrix.app"));
}

ApiConfig ApiConfig::fromSettings()
{
    DomainData production;
    production.domain = productionHost();
    DomainData sandBox;
    sandBox.domain = sandboxHost();
    return ApiConfig({DomainMood::sandBox, DomainMood::production},
        {{DomainMood::production, production}, {DomainMood::sandBox, sandBox}});
}

namespace {
// Gives apiConfig and resetApiConfig the same pointer, created empty on first use.
std::unique_ptr<ApiConfig> &sharedConfig()
{
    static std::unique_ptr<ApiConfig> config;
    return config;
}
} // namespace

ApiConfig &apiConfig()
{
    auto &config = sharedConfig();
    if (!config) {
        config = std::make_unique<ApiConfig>(ApiConfig::fromSettings());
    }
    return *config;
}

// References obtained from apiConfig() dangle after this, and a mood selected earlier is lost: the
// next instance starts on sandBox.
void resetApiConfig()
{
    sharedConfig().reset();
}
