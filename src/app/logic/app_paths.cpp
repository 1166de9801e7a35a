/*
 * Finds the data folder by trying the setting, then Qt's standard location, then a path under the
 * home directory.
 */
#include "logic/app_paths.h"

#include "logic/runtime_settings.h"

#include <QDir>
#include <QStandardPaths>

QString AppPaths::dataFolder()
{
    QString folder = RuntimeSettings::text(QStringLiteral("dataFolder"));
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    if (folder.isEmpty()) {
        folder = QDir::homePath() + QStringLiteral("/.local/share/tavrix");
    }
    // Succeeds also when the folder exists, so repeated calls do no harm.
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString AppPaths::dataFile(const QString &name)
{
    return QDir(dataFolder()).filePath(name);
}
