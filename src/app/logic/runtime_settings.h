#pragma once

#include <QString>
#include <QVariant>

// Installation settings that are not part of the preferences store: secrets
// with a configurable default, host names, folders, the error-tracking DSN.
// Lookup order: a value set in this process (tests, start-up code), the
// environment variable TAVRIX_<KEY> (key in upper snake case, so
// "databasePassword" is TAVRIX_DATABASE_PASSWORD), the file tavrix.ini in the
// application's configuration folder, then the caller's default.
class RuntimeSettings
{
public:
    static QVariant value(const QString &key, const QVariant &standard = {});
    static QString text(const QString &key, const QString &standard = {});
    static bool contains(const QString &key);

    static void set(const QString &key, const QVariant &value);
    static void remove(const QString &key);
    static void clearLocalValues();

    static QString environmentName(const QString &key);
};
