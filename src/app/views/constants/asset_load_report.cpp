/*
 * Remembers failed asset paths in one shared set and starts a detached report for each new one.
 */
#include "views/constants/asset_load_report.h"

#include "logic/app_report_functions.h"
#include "logic/detached_task.h"

#include <QSet>

namespace {
QSet<QString> &reportedPaths()
{
    static QSet<QString> paths;
    return paths;
}
} // namespace

bool AssetLoadReport::failed(const QString &assetPath, const QString &reason)
{
    if (reportedPaths().contains(assetPath)) {
        return false;
    }
    reportedPaths().insert(assetPath);
    startDetached(appReportErrorToServerAndFireBase(
                      QStringLiteral("asset could not be loaded: %1 (%2)").arg(assetPath, reason)),
        QStringLiteral("AssetLoadReport"));
    return true;
}

void AssetLoadReport::reset()
{
    // Icons that already failed stay in the image loader's own cache, so they are not reported
    // again.
    reportedPaths().clear();
}
