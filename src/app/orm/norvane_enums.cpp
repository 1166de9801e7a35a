/*
 * Maps the enums to fixed texts by switch, so the texts do not depend on the numeric values or
 * order of the members. The column type has three forms: the bare name, the prefixed name and the
 * word for SQL, the latter two built on the first.
 */
#include "orm/norvane_enums.h"

QString dbTypeMemberName(DbType type)
{
    switch (type) {
    case DbType::integer: return QStringLiteral("integer");
    case DbType::text: return QStringLiteral("text");
    case DbType::blob: return QStringLiteral("blob");
    case DbType::real: return QStringLiteral("real");
    case DbType::numeric: return QStringLiteral("numeric");
    // The member carries an underscore because bool is a C++ keyword; the text drops it, so
    // dbTypeText gives "DbType.bool".
    case DbType::bool_: return QStringLiteral("bool");
    case DbType::datetime: return QStringLiteral("datetime");
    case DbType::date: return QStringLiteral("date");
    case DbType::unknown: return QStringLiteral("unknown");
    case DbType::datetimeUtc: return QStringLiteral("datetimeUtc");
    case DbType::time: return QStringLiteral("time");
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return QStringLiteral("unknown");
}

QString dbTypeText(DbType type)
{
    return QStringLiteral("DbType.") + dbTypeMemberName(type);
}

QString dbTypeSqlWord(DbType type)
{
    // Only bool_ is replaced; other types keep their member name, so datetimeUtc is declared as
    // "datetimeUtc".
    return type == DbType::bool_ ? QStringLiteral("numeric") : dbTypeMemberName(type);
}

QString primaryKeyTypeText(PrimaryKeyType type)
{
    switch (type) {
    case PrimaryKeyType::integer_auto_incremental:
        return QStringLiteral("PrimaryKeyType.integer_auto_incremental");
    case PrimaryKeyType::integer_unique: return QStringLiteral("PrimaryKeyType.integer_unique");
    case PrimaryKeyType::text: return QStringLiteral("PrimaryKeyType.text");
    }
    // A value outside the enum gives a null QString here and in the functions below, not a word
    // like "unknown".
    return {};
}

// Returns the bare member name, without the enum prefix that the neighbouring functions add.
QString deleteRuleMemberName(DeleteRule rule)
{
    switch (rule) {
    case DeleteRule::CASCADE: return QStringLiteral("CASCADE");
    }
    return {};
}

QString relationTypeText(RelationType type)
{
    switch (type) {
    case RelationType::ONE_TO_MANY: return QStringLiteral("RelationType.ONE_TO_MANY");
    case RelationType::ONE_TO_ONE: return QStringLiteral("RelationType.ONE_TO_ONE");
    case RelationType::MANY_TO_MANY: return QStringLiteral("RelationType.MANY_TO_MANY");
    }
    return {};
}

QString objectTypeText(ObjectType type)
{
    switch (type) {
    case ObjectType::table: return QStringLiteral("ObjectType.table");
    case ObjectType::view: return QStringLiteral("ObjectType.view");
    }
    return {};
}
