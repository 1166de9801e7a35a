/*
 * Declares the foreign-key field, which shares ownership of its related table and keeps that
 * table's model name beside the relation settings.
 */
#pragma once

#include "orm/norvane_field_base.h"

#include <memory>

// A foreign-key column: always an integer, never with a default.
class NorvaneFieldRelationshipBase : public NorvaneFieldBase
{
public:
    NorvaneFieldRelationshipBase(
        QString fieldName, std::shared_ptr<NorvaneTableBase> relationTable, bool isNotNull = false);

    bool isRelationship() const override { return true; }
    QString toSqLiteFieldString() const override;

    // May be null, so test it before following it.
    std::shared_ptr<NorvaneTableBase> relationTable;
    QString relationModelName;
    DeleteRule deleteRule = DeleteRule::CASCADE;
    RelationType relationType = RelationType::ONE_TO_MANY;
};
