#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

class DbConnection;
class NorvaneModelProvider;
class QObject;

// The process-wide open connections, one per database name. The first
// request of a run opens the file and initialises the tables; every request
// that arrives meanwhile waits for that to end, so there is exactly one
// opening and one initialisation per run and nothing else runs on the
// database while the schema is being changed.
class NorvaneConnectionRegistry
{
public:
    static NorvaneConnectionRegistry &instance();

    QCoro::Task<std::shared_ptr<DbConnection>> connectionFor(
        std::shared_ptr<const NorvaneModelProvider> model);

    // The connection already open under this name, if any.
    std::shared_ptr<DbConnection> openConnection(const QString &databaseName) const;

    // Closes every connection and forgets the initialisation, as a new run
    // would find it. For tests and tools: nothing may be waiting for the
    // database.
    void closeAll();

private:
    NorvaneConnectionRegistry();
    struct Gate;
    void wake(Gate &gate);

    std::map<QString, std::shared_ptr<Gate>> m_gates;
    std::unique_ptr<QObject> m_wakeContext;
};
