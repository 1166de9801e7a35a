/*
 * Derives the data folders from the program's folder and checks that they exist; building the
 * project touches no files.
 */
#include "engine_project.h"

#include <QDir>
#include <QFileInfo>

EngineProject EngineProject::beside(const QString &programFolder)
{
    EngineProject project;
    const QDir folder(programFolder);
    project.dataFolder = folder.filePath(QStringLiteral("data"));
    project.assetsFolder = folder.filePath(QStringLiteral("data/assets"));
    return project;
}

QString EngineProject::missingFiles() const
{
    // The outer folder is tested first, so when both are absent the message names "data".
    for (const QString &path : {dataFolder, assetsFolder}) {
        if (!QFileInfo(path).isDir()) {
            return QStringLiteral("the folder %1 is missing").arg(QDir::toNativeSeparators(path));
        }
    }
    return {};
}
