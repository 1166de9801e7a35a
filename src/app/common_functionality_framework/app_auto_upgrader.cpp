#include "common_functionality_framework/app_auto_upgrader.h"

#include <QSysInfo>

AppAutoUpgrader::AppStore AppAutoUpgrader::storeFor(const QString &productType)
{
    if (productType == QLatin1String("android")) {
        return AppStore::googlePlay;
    }
    if (productType == QLatin1String("ios")) {
        return AppStore::appleAppStore;
    }
    return AppStore::none;
}

AppAutoUpgrader::AppStore AppAutoUpgrader::currentStore()
{
    return storeFor(QSysInfo::productType());
}

QCoro::Task<bool> AppAutoUpgrader::shouldPrompt()
{
    // No store client is part of this program, so there is no newer store
    // version to know of, whatever the system.
    co_return false;
}
