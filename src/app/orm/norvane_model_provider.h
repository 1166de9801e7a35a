#pragma once

#include "orm/norvane_model_base.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DbConnection;
class NorvaneTableBase;

// A database definition: file name, key, schema version and the table
// definitions in the order they are created and migrated.
class NorvaneModelProvider : public NorvaneModelBase
{
public:
    virtual QString databaseName() const = 0;
    // None opens the file without a key.
    virtual std::optional<QString> password() const { return std::nullopt; }
    // The schema version stored in the file; none counts as 1.
    virtual std::optional<int> version() const { return std::nullopt; }
    virtual QList<std::shared_ptr<NorvaneTableBase>> tables() const = 0;
    virtual QStringList sequences() const { return {}; }
    // Where the file lives: the setting "databaseFolder", else the
    // application data folder.
    virtual QString databaseFolder() const;

    int effectiveVersion() const { return version().value_or(1); }

    // Creates the missing tables and migrates the existing ones, on an open
    // connection. False when a table could not be created (the later ones
    // are then not processed). Throws DbError when an existing table's key
    // column is not one of its definition's key names.
    QCoro::Task<bool> initializeDB(std::shared_ptr<DbConnection> connection) const;

    // Whether no table definition is left uninitialised.
    bool checkForIsReadyDatabase() const;
};
