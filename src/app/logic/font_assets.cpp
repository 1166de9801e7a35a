/*
 * Looks a path up in a process-wide table and registers it on a miss; one lock spans both, so
 * concurrent askers wait.
 */
#include "logic/font_assets.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

int FontAssets::add(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, int> added;
    QMutexLocker lock(&mutex);
    const auto known = added.constFind(path);
    if (known != added.constEnd()) {
        return *known;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    added.insert(path, id);
    return id;
}
