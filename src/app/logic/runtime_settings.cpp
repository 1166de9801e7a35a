/*
 * Resolves a setting by asking several sources in turn and stopping at the first that has the key.
 * Values set in the process live in one shared map behind a mutex; the environment and the ini
 * file are consulted on each lookup that gets that far. value() and contains() walk the same
 * sources in the same order, so a new source must be added to both.
 */
#include "logic/runtime_settings.h"

#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace {
struct SettingsState
{
    QMutex mutex;
    QHash<QString, QVariant> local;
};
// Built on first use, so code running during static initialization can already call it.
SettingsState &state()
{
    static SettingsState s;
    return s;
}

std::optional<QVariant> fromFile(const QString &key)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    QSettings file(folder + QStringLiteral("/tavrix.ini"), QSettings::IniFormat);
    if (!file.contains(key)) {
        return std::nullopt;
    }
    return file.value(key);
}
} // namespace

// Different keys can share one variable: "hostName" and "host-name" both give TAVRIX_HOST_NAME.
// Each capital after the first character starts a word, so "dbURL" gives TAVRIX_DB_U_R_L.
QString RuntimeSettings::environmentName(const QString &key)
{
    QString out = QStringLiteral("TAVRIX_");
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c.isUpper() && i > 0) {
            out += QLatin1Char('_');
        }
        out += c.isLetterOrNumber() ? c.toUpper() : QLatin1Char('_');
    }
    return out;
}

QVariant RuntimeSettings::value(const QString &key, const QVariant &standard)
{
    {
        // The inner block releases the lock before the slower environment and file lookups.
        auto &s = state();
        QMutexLocker lock(&s.mutex);
        const auto it = s.local.constFind(key);
        if (it != s.local.constEnd()) {
            return *it;
        }
    }
    const QByteArray envName = environmentName(key).toUtf8();
    // Tests for presence, not content; the result is a string whatever type the default has.
    if (qEnvironmentVariableIsSet(envName.constData())) {
        return qEnvironmentVariable(envName.constData());
    }
    if (auto v = fromFile(key)) {
        return *v;
    }
    return standard;
}

QString RuntimeSettings::text(const QString &key, const QString &standard)
{
    return value(key, standard).toString();
}

bool RuntimeSettings::contains(const QString &key)
{
    {
        auto &s = state();
        QMutexLocker lock(&s.mutex);
        if (s.local.contains(key)) {
            return true;
        }
    }
    if (qEnvironmentVariableIsSet(environmentName(key).toUtf8().constData())) {
        return true;
    }
    return fromFile(key).has_value();
}

void RuntimeSettings::set(const QString &key, const QVariant &value)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    // Even an invalid QVariant stored here hides the environment and the file; only remove() or
    // clearLocalValues() uncovers them again.
    s.local.insert(key, value);
}

void RuntimeSettings::remove(const QString &key)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.local.remove(key);
}

void RuntimeSettings::clearLocalValues()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.local.clear();
}
