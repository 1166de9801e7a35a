/*
 * Derives names, default texts and SQL statements from a table definition without running any of
 * them; callers get strings or statement lists. Indexes come from a table's relationship columns,
 * and declared types reported by SQLite pass through parseDbType so that they can be compared with
 * the definition's types. checkTableColumns joins these parts: it adds absent columns and rebuilds
 * the table when a type differs. Its statements build on one another and have to run in list
 * order.
 */
#include "orm/schema_statements.h"

#include "orm/norvane_field_relationship_base.h"
#include "orm/norvane_log.h"
#include "orm/norvane_table_base.h"
#include "orm/table_field.h"

#include <QDateTime>
#include <QSet>

// The longer endings are tested first, since the plain "s" test would match them too: "categories"
// gives "category", "addresses" gives "address" and "orders" gives "order". A name with none of
// these endings comes back as it is.
QString toSingularName(const QString &name)
{
    if (name.endsWith(QStringLiteral("ies"))) {
        return name.left(name.size() - 3) + QLatin1Char('y');
    }
    if (name.endsWith(QStringLiteral("ses")) || name.endsWith(QStringLiteral("oes"))) {
        return name.left(name.size() - 2);
    }
    if (name.endsWith(QLatin1Char('s'))) {
        return name.left(name.size() - 1);
    }
    return name;
}

QString toCamelCase(const QString &name)
{
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1).toUpper() + name.mid(1);
}

QString toModelName(const QString &modelName, const QString &tableName)
{
    const QString base = modelName.isEmpty() ? toSingularName(tableName) : modelName;
    return toCamelCase(base);
}

namespace {
// The text of a default value; whole reals keep no fraction ("0", not "0.0").
QString defaultValueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return value.toString();
}
} // namespace

QString getDefaultValue(const NorvaneFieldBase &field)
{
    if (!field.defaultValue && !field.defaultIsCurrentTime) {
        return {};
    }
    // Decided before the quoting below, so a bool default is a bare 1 or 0, and a missing value
    // counts as 0.
    if (field.dbType == DbType::bool_) {
        return field.defaultValue && field.defaultValue->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (field.defaultIsCurrentTime) {
        if (field.dbType == DbType::date) {
            return QStringLiteral("date('now')");
        }
        if (field.dbType == DbType::datetime || field.dbType == DbType::datetimeUtc) {
            return QStringLiteral("datetime('now')");
        }
    }
    if (!field.defaultValue) {
        return {};
    }
    QString text = defaultValueText(*field.defaultValue);
    // Doubling the quotes keeps the text inside its SQL literal: O'Neil becomes 'O''Neil'. Numbers
    // are quoted as well, so 5 gives '5', which SQLite turns back into a number on a column of
    // numeric affinity.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString toSqliteAddColumnString(const NorvaneFieldBase &field)
{
    // A relationship column is an integer whatever its dbType, and a default value set on it is
    // not written. An unset isNotNull means the column accepts nulls.
    if (field.isRelationship()) {
        QString text = field.fieldName + QStringLiteral(" integer");
        if (field.isNotNull.value_or(false)) {
            text += QStringLiteral(" NOT NULL");
        }
        return text;
    }
    QString text = field.fieldName + QLatin1Char(' ') + dbTypeSqlWord(field.dbType);
    if (field.isNotNull.value_or(false)) {
        text += QStringLiteral(" NOT NULL");
    }
    if (field.defaultValue || field.defaultIsCurrentTime) {
        text += QStringLiteral(" DEFAULT ") + getDefaultValue(field);
    }
    return text;
}

namespace {
QString indexNameOf(const NorvaneFieldRelationshipBase &relation)
{
    // "Category" and "categoryId" give "IDXCategorycategoryId". checkTableColumns spells out the
    // same pattern for added columns, so both have to change together, or a column could end up
    // with two indexes.
    return QStringLiteral("IDX") + relation.relationModelName + relation.fieldName;
}
} // namespace

QStringList tableIndexNames(const NorvaneTableBase &table)
{
    QStringList names;
    QStringList columns;
    for (const auto *relation : table.relationshipFields()) {
        if (!columns.contains(relation->fieldName)) {
            columns.append(relation->fieldName);
            names.append(indexNameOf(*relation));
        }
    }
    return names;
}

QStringList checkTableIndexes(const NorvaneTableBase &table, const QSet<QString> &skipped)
{
    QStringList statements;
    QStringList columns;
    QStringList seen;
    for (const auto *relation : table.relationshipFields()) {
        if (seen.contains(relation->fieldName)) {
            continue;
        }
        // Marked as seen before the skip test, so that a skipped column does not get an index
        // after all through a later relation that shares the column but has another model name.
        seen.append(relation->fieldName);
        const QString indexName = indexNameOf(*relation);
        if (skipped.contains(indexName)) {
            continue;
        }
        columns.append(relation->fieldName);
        statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexName + QStringLiteral(" ON ")
            + table.tableName + QStringLiteral(" (") + relation->fieldName + QLatin1Char(')'));
    }
    if (!statements.isEmpty()) {
        NorvaneLog::write(QStringLiteral("NORVANE: FOUND INDEX(ES) ON TABLE ") + table.tableName
            + QStringLiteral(": (") + columns.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return statements;
}

namespace {
// The SQL word and the value type's name of each member, in member order.
struct TypeWords
{
    DbType type;
    const char *sqlWord;
    const char *valueTypeName;
};

constexpr TypeWords typeWords[] = {
    {DbType::integer, "integer", "int"},
    {DbType::text, "text", "string"},
    {DbType::blob, "blob", "uint8list"},
    {DbType::real, "real", "double"},
    {DbType::numeric, "numeric", "int"},
    {DbType::bool_, "numeric", "bool"},
    {DbType::datetime, "datetime", "datetime"},
    {DbType::date, "date", "datetime"},
    {DbType::unknown, "text", "string"},
    {DbType::datetimeUtc, "datetimeutc", "datetime"},
    {DbType::time, "text", "timeofday"},
};
} // namespace

DbType parseDbType(const QString &declaredType)
{
    if (declaredType.isEmpty()) {
        return DbType::unknown;
    }
    // The order of these tests decides: "varchar(50)" gives text, "bigint" gives integer, and
    // "numeric(10,2)" gives real while a bare "numeric" reaches the table unchanged.
    // "decimal(10,2)" gives numeric, and "datetime(6)" is cut to "datetime".
    QString word = declaredType.toLower();
    if (word.contains(QStringLiteral("char")) || word.contains(QStringLiteral("clob"))) {
        word = QStringLiteral("text");
    } else if (word.contains(QStringLiteral("int"))) {
        word = QStringLiteral("integer");
    } else if (word.contains(QStringLiteral("double")) || word.contains(QStringLiteral("float"))
        || word.contains(QStringLiteral("numeric("))) {
        word = QStringLiteral("real");
    } else if (word.contains(QStringLiteral("decimal"))) {
        word = QStringLiteral("numeric");
    } else if (word.startsWith(QStringLiteral("bool"))) {
        word = QStringLiteral("bool");
    } else if (word.contains(QLatin1Char('('))) {
        word = word.left(word.indexOf(QLatin1Char('(')));
    }
    // The first row that matches on either word wins. "numeric" therefore gives numeric although
    // bool_ has the same SQL word, and "text" gives text, not unknown or time. Moving rows changes
    // these results.
    for (const auto &entry : typeWords) {
        if (word == QLatin1String(entry.sqlWord)) {
            return entry.type;
        }
        if (word == QLatin1String(entry.valueTypeName)) {
            return entry.type;
        }
    }
    return DbType::unknown;
}

namespace {
bool countsAsUnchanged(DbType fieldType, DbType existingType)
{
    // bool_ and time share their SQL words with numeric and text, so such columns parse back as
    // those types. Without these pairs the difference would call for a rebuild at each check. An
    // existing datetime column is likewise accepted for datetimeUtc.
    return (fieldType == DbType::bool_ && existingType == DbType::numeric)
        || (fieldType == DbType::datetimeUtc && existingType == DbType::datetime)
        || (fieldType == DbType::time && existingType == DbType::text);
}

const TableField *findColumn(const QList<TableField> &existing, const QString &name)
{
    for (const auto &column : existing) {
        // SQLite column names ignore case, so a look-up of "isdeleted" finds "isDeleted". The
        // returned pointer leads into the given list and is valid while that list is unchanged.
        if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &column;
        }
    }
    return nullptr;
}
} // namespace

QStringList checkTableColumns(NorvaneTableBase &table, const QList<TableField> &existing)
{
    QStringList statements;
    const QString &t = table.tableName;
    if (table.softDeletion && !findColumn(existing, QStringLiteral("isdeleted"))) {
        statements.append(QStringLiteral("ALTER TABLE ") + t
            + QStringLiteral(" ADD COLUMN isDeleted numeric NOT NULL DEFAULT 0"));
    }
    bool rebuild = false;
    for (const auto &f : table.fields) {
        const TableField *column = findColumn(existing, f->fieldName);
        if (!column) {
            statements.append(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD COLUMN ")
                + f->toSqLiteFieldString());
            if (f->isRelationship()) {
                const auto *relation = static_cast<const NorvaneFieldRelationshipBase *>(f.get());
                statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS IDX")
                    + relation->relationModelName + f->fieldName + QStringLiteral(" ON ") + t
                    + QStringLiteral(" (") + f->fieldName + QStringLiteral(" ASC)"));
            }
            continue;
        }
        if (countsAsUnchanged(f->dbType, column->type) || column->type == f->dbType) {
            continue;
        }
        NorvaneLog::write(QStringLiteral("NORVANE COLUMN TYPE HAS CHANGED: The new type of the column [")
            + f->fieldName + QLatin1Char('(') + dbTypeText(f->dbType)
            + QStringLiteral(")] applied to the existing column [") + column->name + QLatin1Char('(')
            + dbTypeText(column->type) + QStringLiteral(")] on the table (") + t + QLatin1Char(')'));
        rebuild = true;
    }
    if (rebuild) {
        // The rebuild follows the ADD COLUMN statements, so the old table already has the new
        // columns when the copy selects this same column list from it.
        const QString columns = table.createConstructure();
        // With foreign keys enforced, dropping the old table would first delete its rows, which
        // can fail or cascade into tables that refer to them.
        statements.append(QStringLiteral("PRAGMA foreign_keys=off"));
        // Moving the old table aside frees its name for the new one and keeps the rows for the
        // copy: "orders" becomes "_orders_old".
        statements.append(
            QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" RENAME TO _") + t + QStringLiteral("_old"));
        statements.append(table.createTableSQLnoForeignKeys());
        statements.append(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columns
            + QStringLiteral(")\n  SELECT ") + columns + QStringLiteral("\n  FROM _") + t
            + QStringLiteral("_old"));
        // This also frees the old table's index names. Run before the drop, the IF NOT EXISTS
        // statements below would find those names taken and do nothing.
        statements.append(QStringLiteral("DROP TABLE _") + t + QStringLiteral("_old"));
        statements.append(QStringLiteral("PRAGMA foreign_keys=on"));
        // The rebuilt table lost its indexes with the old one; they only cost
        // speed to lose, so they are made again.
        statements.append(checkTableIndexes(table));
    }
    return statements;
}

QString statementListText(const QStringList &statements)
{
    return QLatin1Char('[') + statements.join(QStringLiteral(", ")) + QLatin1Char(']');
}
