#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <map>
#include <stdexcept>

// The back-end deployments.
enum class DomainMood { sandBox, production };
QString toString(DomainMood mood); // "DomainMood.sandBox"
int domainMoodIndex(DomainMood mood);

// URL schemes.
enum class HttpType { https };
QString schemeText(HttpType type); // "https://"

// One back-end deployment.
struct DomainData
{
    HttpType scheme = HttpType::https;
    QString domain; // host name, no scheme, no slash
    QString apiPreFix = QStringLiteral("/api/");
    QString apiVersion = QStringLiteral("v1/");
    QString assetsPreFix = QStringLiteral("/public/");
};

// Raised for a configuration that cannot serve a mood: a programming error.
class ApiConfigError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The URL configuration: which deployments exist and which one is selected.
class ApiConfig
{
public:
    using Headers = QList<QPair<QString, QString>>;

    // Throws ApiConfigError when a supported mood has no deployment data.
    ApiConfig(QList<DomainMood> domainMoodsSupported, std::map<DomainMood, DomainData> domainsData);

    // "Content-Type" then "Accept", both "application/json".
    const Headers &defaultHeaders() const { return m_defaultHeaders; }

    // scheme + domain + "/api/" + "v1/" of the selected deployment.
    QString fullApiLink() const;
    // scheme + domain + "/public/" of the selected deployment.
    const QString &fullAssetLink() const { return m_fullAssetLink; }

    DomainMood selectedDomainMood() const { return _theCurrentDomainMood; }
    const DomainData &selectedDomainData() const;
    const QList<DomainMood> &domainMoodsSupported() const { return _domainMoodsSupported; }
    // Throws ApiConfigError for a mood this configuration was not built with.
    void changeSelectedDomainMood(DomainMood mood);

    // The host names come from the installation settings
    // "productionBackendHost" and "sandboxBackendHost".
    static QString productionHost();
    static QString sandboxHost();
    // Both moods, sandBox then production, on https with the configured hosts.
    static ApiConfig fromSettings();

private:
    void refreshLinks();

    Headers m_defaultHeaders;
    QList<DomainMood> _domainMoodsSupported;
    std::map<DomainMood, DomainData> _domainsData;
    DomainMood _theCurrentDomainMood = DomainMood::sandBox;
    QString m_fullAssetLink;
};

// The application-wide configuration, created on first use from the settings
// (selected mood sandBox) and kept for the whole run.
ApiConfig &apiConfig();
// Drops the shared configuration so the next use reads the settings again
// (start-up code that changes the host settings, and tests).
void resetApiConfig();
