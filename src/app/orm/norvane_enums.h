#pragma once

#include <QString>

// Column types of a table definition, in the order that decides how a
// declared type is read back (parseDbType).
enum class DbType { integer, text, blob, real, numeric, bool_, datetime, date, unknown, datetimeUtc, time };

enum class PrimaryKeyType { integer_auto_incremental, integer_unique, text };

enum class DeleteRule { CASCADE };

enum class RelationType { ONE_TO_MANY, ONE_TO_ONE, MANY_TO_MANY };

enum class ObjectType { table, view };

// The member name as written in text forms ("bool" for DbType::bool_).
QString dbTypeMemberName(DbType type);
// "DbType." followed by the member name.
QString dbTypeText(DbType type);
// The word a column of this type is declared with ("numeric" for bool).
QString dbTypeSqlWord(DbType type);

QString primaryKeyTypeText(PrimaryKeyType type);
QString deleteRuleMemberName(DeleteRule rule);
QString relationTypeText(RelationType type);
QString objectTypeText(ObjectType type);
