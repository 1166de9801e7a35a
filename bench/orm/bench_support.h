#pragma once

#include "logic/runtime_settings.h"
#include "orm/norvane_connection_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

// The database lives in a temporary folder for the run; debug output (the
// database layer's log lines) is dropped so that it does not time the terminal.
class BenchEnvironment
{
public:
    BenchEnvironment()
    {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg) {
                fprintf(stderr, "%s\n", qPrintable(message));
            }
        });
        RuntimeSettings::set(QStringLiteral("databaseFolder"), m_dir.path());
    }
    ~BenchEnvironment()
    {
        NorvaneConnectionRegistry::instance().closeAll();
        RuntimeSettings::remove(QStringLiteral("databaseFolder"));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A new empty folder for the program's database, so that every benchmark
    // starts from a new file; the connection of the previous one is closed.
    QString useFreshDatabaseFolder()
    {
        NorvaneConnectionRegistry::instance().closeAll();
        const QString folder = m_dir.filePath(QStringLiteral("run%1").arg(++m_runs));
        QDir().mkpath(folder);
        RuntimeSettings::set(QStringLiteral("databaseFolder"), folder);
        return folder;
    }

    // A new file name for a direct connection.
    QString freshDirectPath() { return m_dir.filePath(QStringLiteral("direct%1.db").arg(++m_runs)); }

private:
    QTemporaryDir m_dir;
    int m_runs = 0;
};

// A plain sqlite3 connection keyed like the program's, for the direct figures.
class DirectDb
{
public:
    DirectDb(const QString &path, const QByteArray &key)
    {
        // One thread uses it, as the program's worker uses its connection.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            throw std::runtime_error("open failed");
        }
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    }
    ~DirectDb() { sqlite3_close(db); }
    void exec(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        return statement;
    }

    sqlite3 *db = nullptr;
};
