/*
 * Builds an integer foreign-key column: the constructor ties the field to its related table and
 * stamps the relation type there, and toSqLiteFieldString() writes the column definition.
 */
#include "orm/norvane_field_relationship_base.h"

#include "orm/norvane_table_base.h"

NorvaneFieldRelationshipBase::NorvaneFieldRelationshipBase(
    QString fieldName, std::shared_ptr<NorvaneTableBase> relationTable, bool isNotNull)
    : NorvaneFieldBase(std::move(fieldName), DbType::integer, std::nullopt, isNotNull)
    , relationTable(std::move(relationTable))
{
    // A null table is accepted and leaves relationModelName empty.
    if (this->relationTable) {
        relationModelName = this->relationTable->modelName;
        // Changes the shared table object, so its other holders see it too.
        this->relationTable->relationType = RelationType::ONE_TO_MANY;
    }
}

QString NorvaneFieldRelationshipBase::toSqLiteFieldString() const
{
    QString text = fieldName + QStringLiteral(" integer");
    if (isNotNull.value_or(false)) {
        text += QStringLiteral(" NOT NULL");
    }
    return text;
}
