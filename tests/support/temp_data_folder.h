#pragma once

#include <QString>
#include <QTemporaryDir>

// A private data folder for one test: the program's data folder setting, HOME
// and the XDG folders point into a fresh temporary directory, and Qt's
// standard paths are in test mode, so no test reads or writes a user's files.
class TempDataFolder
{
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder &) = delete;
    TempDataFolder &operator=(const TempDataFolder &) = delete;

    QString path() const;
    QString dataFolder() const;
    QString filePath(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
