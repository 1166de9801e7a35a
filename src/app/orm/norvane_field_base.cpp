/*
 * Stores a column's description as given and passes the whole field to toSqliteAddColumnString for
 * its SQL text, which subclasses may override.
 */
#include "orm/norvane_field_base.h"

#include "orm/schema_statements.h"

NorvaneFieldBase::NorvaneFieldBase(
    QString fieldName, DbType dbType, std::optional<QVariant> defaultValue, std::optional<bool> isNotNull)
    : fieldName(std::move(fieldName))
    , dbType(dbType)
    , defaultValue(std::move(defaultValue))
    , isNotNull(isNotNull)
{ }

NorvaneFieldBase::~NorvaneFieldBase() = default;

QString NorvaneFieldBase::toSqLiteFieldString() const
{
    return toSqliteAddColumnString(*this);
}
