/*
 * Creates a home and a data directory inside one temporary directory and redirects the process
 * there through environment variables and the dataFolder runtime setting. The previous HOME is
 * read before it is overwritten, which lets the destructor put it back. The directory itself goes
 * with the QTemporaryDir member, after the destructor's body has run.
 */
#include "support/temp_data_folder.h"

#include "logic/runtime_settings.h"

#include <QDir>
#include <QStandardPaths>

TempDataFolder::TempDataFolder()
    : m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/home"));
    QDir().mkpath(root + QStringLiteral("/data"));
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/home/.cache")).toUtf8());
    RuntimeSettings::set(QStringLiteral("dataFolder"), root + QStringLiteral("/data"));
}

TempDataFolder::~TempDataFolder()
{
    RuntimeSettings::remove(QStringLiteral("dataFolder"));
    qputenv("HOME", m_oldHome);
}

QString TempDataFolder::path() const
{
    return m_dir.path();
}

QString TempDataFolder::dataFolder() const
{
    return m_dir.path() + QStringLiteral("/data");
}

QString TempDataFolder::filePath(const QString &name) const
{
    return QDir(dataFolder()).filePath(name);
}
