#pragma once

#include "orm/norvane_connection.h"
#include "orm/norvane_connection_base.h"

#include <QString>

class DbSession;

// Opens a database file through the SQLCipher library on a worker of its
// own: the key first, then, in one transaction, the schema version check with
// the creation step of a new file.
class NorvaneConnectionFfi : public NorvaneConnectionBase
{
public:
    NorvaneConnectionFfi(NorvaneConnection connection, QString folder);

    QCoro::Task<std::shared_ptr<DbConnection>> openDb() override;

    // The creation step of a new file: the two bookkeeping tables.
    static void createDb(DbSession &session, const NorvaneConnection &connection, int version);

    QString path() const;

private:
    NorvaneConnection m_connection;
    QString m_folder;
};
