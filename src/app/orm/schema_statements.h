#pragma once

#include "orm/norvane_enums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class NorvaneFieldBase;
class NorvaneTableBase;
class TableField;

// The rules that turn a table definition into SQL.

// The model name of a table: the given name, else the singular of the table
// name, with its first letter in upper case.
QString toModelName(const QString &modelName, const QString &tableName);
QString toSingularName(const QString &name);
QString toCamelCase(const QString &name);

// "<name> <type word>[ NOT NULL][ DEFAULT <default text>]"
QString toSqliteAddColumnString(const NorvaneFieldBase &field);
// The DEFAULT text of a field with a default value.
QString getDefaultValue(const NorvaneFieldBase &field);

// The index statements of a table, one per relationship column, leaving out
// the names in `skipped` (logged when there are any).
QStringList checkTableIndexes(const NorvaneTableBase &table, const QSet<QString> &skipped = {});
// The names of those indexes, in column order.
QStringList tableIndexNames(const NorvaneTableBase &table);

// The DbType of a declared column type as SQLite reports it.
DbType parseDbType(const QString &declaredType);

// The statements that bring an existing table into the shape of its
// definition: added columns, or a rebuild when a column's type changed.
QStringList checkTableColumns(NorvaneTableBase &table, const QList<TableField> &existing);

// The text form of a statement list, as the log lines show it: "[a, b]".
QString statementListText(const QStringList &statements);
