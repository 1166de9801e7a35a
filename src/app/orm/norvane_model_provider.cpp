/*
 * Brings an open database in line with its table definitions. initializeDB() walks the
 * uninitialised tables in order: it recreates a view, migrates a table that exists, or creates one
 * that does not, and sets the initialized flag on success. That flag is the state shared with
 * checkForIsReadyDatabase(), and it makes a repeated run take up only what is left. A failed view
 * or migration is reported and passed over, while a failed creation ends the run and marks the
 * remaining tables unavailable on the connection.
 */
#include "orm/norvane_model_provider.h"

#include "logic/app_paths.h"
#include "logic/error_tracking.h"
#include "logic/runtime_settings.h"
#include "orm/db_connection.h"
#include "orm/norvane_log.h"
#include "orm/norvane_provider.h"
#include "orm/norvane_table_base.h"
#include "orm/schema_statements.h"
#include "orm/table_field.h"

#include <QHash>
#include <QSet>

namespace {
// Only sends the event; whether the initialisation goes on or stops is decided by the caller.
void reportInitialisationFailure(const QString &database, const QString &table, const QString &message)
{
    ErrorEvent event;
    event.type = QStringLiteral("DatabaseInitializationError");
    event.message = message;
    event.attributes["database"] = database.toStdString();
    event.attributes["table"] = table.toStdString();
    ErrorTracking::captureEvent(std::move(event));
}
} // namespace

QString NorvaneModelProvider::databaseFolder() const
{
    const QString folder = RuntimeSettings::text(QStringLiteral("databaseFolder"));
    return folder.isEmpty() ? AppPaths::dataFolder() : folder;
}

// A definition without tables counts as ready. One failed view or migration is enough to keep this
// false.
bool NorvaneModelProvider::checkForIsReadyDatabase() const
{
    for (const auto &table : tables()) {
        if (!table->initialized) {
            return false;
        }
    }
    return true;
}

// The pointer made from this has no ownership, so the definition must outlive the whole coroutine,
// including the times it is suspended.
QCoro::Task<bool> NorvaneModelProvider::initializeDB(std::shared_ptr<DbConnection> connection) const
{
    // The providers of the initialisation use the connection being opened.
    const std::shared_ptr<const NorvaneModelProvider> self(
        std::shared_ptr<const NorvaneModelProvider>(), this);
    const NorvaneProvider provider(self, connection);
    const QString database = databaseName();

    if (!sequences().isEmpty()) {
        const RowList rows
            = co_await provider.execDataTable(QStringLiteral("PRAGMA table_info(norvanesequences)"));
        if (rows.isEmpty()) {
            co_await provider.execSQL(
                QStringLiteral("Create table norvanesequences (id text UNIQUE, value integer)"));
        }
    }

    // tables() has to hand out the same objects on each call: the flags set through this list are
    // read back through tables(), and index owners are compared by address.
    QList<std::shared_ptr<NorvaneTableBase>> pending;
    for (const auto &table : tables()) {
        if (!table->initialized) {
            pending.append(table);
        }
    }

    // An index name belongs to the first table that declares it; another
    // table declaring the same name never gets that index.
    QHash<QString, const NorvaneTableBase *> indexOwners;
    // Goes over all the tables, not just the pending ones, so a table initialised earlier keeps
    // its claim on its index names.
    for (const auto &table : tables()) {
        for (const QString &index : tableIndexNames(*table)) {
            if (!indexOwners.contains(index)) {
                indexOwners.insert(index, table.get());
            }
        }
    }
    // If tables A and B both declare idx_x and A comes first, this gives an empty set for A and
    // {idx_x} for B, so B is built without it.
    const auto ownedElsewhere = [&indexOwners](const NorvaneTableBase &table) {
        QSet<QString> names;
        for (const QString &index : tableIndexNames(table)) {
            if (indexOwners.value(index) != &table) {
                names.insert(index);
            }
        }
        return names;
    };

    for (qsizetype position = 0; position < pending.size(); ++position) {
        // The reference stays valid across the co_awaits below because pending holds a shared
        // pointer to the table.
        NorvaneTableBase &table = *pending.at(position);
        const QString &name = table.tableName;

        if (table.objectType == ObjectType::view) {
            QStringList viewStatements;
            // A view holds no rows of its own, so it is dropped and made again to pick up a
            // changed definition. Both statements go in one list: if the CREATE fails, the DROP is
            // rolled back with it.
            viewStatements.append(QStringLiteral("DROP VIEW IF EXISTS ") + name + QLatin1Char(';'));
            viewStatements.append(
                QStringLiteral("CREATE VIEW ") + name + QStringLiteral(" \nAS \n") + table.viewStatement);
            const BoolCommitResult result = co_await provider.execSQLList(viewStatements);
            if (result.success) {
                table.initialized = true;
            } else {
                reportInitialisationFailure(database, name, result.toString());
            }
            continue;
        }

        const RowList rows = co_await provider.execDataTable(
            QStringLiteral("PRAGMA table_info(`") + name + QStringLiteral("`)"));
        if (!rows.isEmpty()) {
            // The pk column of table_info is the 1-based place within the primary key, 0 for other
            // columns. With a key of two columns the one marked 1 is checked; with no declared key
            // the first column stands in.
            QString keyColumn = rows.first().value(QStringLiteral("name")).toString();
            for (const RowMap &row : rows) {
                if (row.value(QStringLiteral("pk")).toString() == QStringLiteral("1")) {
                    keyColumn = row.value(QStringLiteral("name")).toString();
                    break;
                }
            }
            if (!table.primaryKeyNames.contains(keyColumn)) {
                throw DbError(QStringLiteral("NORVANE: DATABASE INITIALIZE ERROR The primary key name '")
                    + keyColumn + QStringLiteral("' for table named [") + name
                    + QStringLiteral("] must be in [") + table.primaryKeyNames.join(QLatin1Char(','))
                    + QLatin1Char(']'));
            }
            QList<TableField> existing;
            // With a primaryKeyName set, the first row is left out of the comparison: columns id,
            // name, age give name and age. Without one, all three are compared.
            for (qsizetype i = table.primaryKeyName.isEmpty() ? 0 : 1; i < rows.size(); ++i) {
                existing.append(TableField(rows.at(i).value(QStringLiteral("name")).toString(),
                    parseDbType(rows.at(i).value(QStringLiteral("type")).toString())));
            }
            QStringList statements = checkTableColumns(table, existing);
            // An index missing from an existing table (a first start that
            // ended early, in an earlier version) is made now.
            QSet<QString> skipped = ownedElsewhere(table);
            const RowList present = co_await provider.execDataTable(
                QStringLiteral("PRAGMA index_list(`") + name + QStringLiteral("`)"));
            for (const RowMap &index : present) {
                skipped.insert(index.value(QStringLiteral("name")).toString());
            }
            // Index statements follow the column statements because a new index may cover a column
            // that is only being added in this same list.
            statements += checkTableIndexes(table, skipped);
            if (!statements.isEmpty()) {
                NorvaneLog::write(
                    QStringLiteral("NORVANE: alterTableQuery => ") + statementListText(statements));
                // Runs as one transaction, so a failure at the third statement also undoes the
                // first two.
                const BoolCommitResult result = co_await provider.execSQLList(statements);
                if (!result.success) {
                    // The table keeps its old shape and stays uninitialised.
                    reportInitialisationFailure(database, name,
                        QStringLiteral("NORVANE ERROR: Table named [") + name
                            + QStringLiteral("] could not be migrated. Message: ") + result.toString());
                    continue;
                }
                table.initialized = true;
                NorvaneLog::write(QStringLiteral("NORVANE: Table named [") + name
                    + QStringLiteral("] was initialized successfully (Added new columns)"));
            } else {
                table.initialized = true;
                NorvaneLog::write(QStringLiteral("NORVANE: Table named [") + name
                    + QStringLiteral("] was initialized successfully (No added new columns)"));
            }
        } else {
            // The table and its indexes are made together or not at all, so a
            // start that ends between them leaves nothing half made.
            const QStringList indexes = checkTableIndexes(table, ownedElsewhere(table));
            QStringList creation = indexes;
            // The table must exist before its indexes, so its statement goes first. The separate
            // indexes list stays as it was for the log line below.
            creation.prepend(table._createTableSQL());
            const BoolCommitResult created = co_await provider.execSQLList(creation);
            if (!created.success) {
                const QString line = QStringLiteral("NORVANE ERROR: Table named [") + name
                    + QStringLiteral("] could not create. Message: ") + created.toString();
                NorvaneLog::write(line);
                reportInitialisationFailure(database, name, line);
                // This table and the ones after it stay out of use for the run.
                for (qsizetype later = position; later < pending.size(); ++later) {
                    const QString &laterName = pending.at(later)->tableName;
                    // Later table queries and row changes on this connection are refused with this
                    // text. With tables A, B, C and a failure at B, both B and C are marked and A
                    // stays usable.
                    connection->markUnavailable(laterName,
                        QStringLiteral("NORVANE ERROR: Table named [") + laterName
                            + QStringLiteral("] is not available: the database "
                                             "initialisation failed at table [")
                            + name + QStringLiteral("]"));
                }
                co_return false;
            }
            table.initialized = true;
            NorvaneLog::write(QStringLiteral("NORVANE: Table named [") + name
                + QStringLiteral("] has initialized successfully (created table)"));
            if (!indexes.isEmpty()) {
                NorvaneLog::write(
                    QStringLiteral("NORVANE: alterTableIndexesQuery => ") + statementListText(indexes));
            }
        }
        if (checkForIsReadyDatabase()) {
            NorvaneLog::write(QStringLiteral("NORVANE: The database is ready for use"));
            co_return true;
        }
    }
    // Also reached when nothing was pending, or when a view or a migration failed: true means that
    // no creation failed, not that each table is initialised.
    co_return true;
}
