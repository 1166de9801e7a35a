#pragma once

#include "orm/norvane_enums.h"

#include <QString>
#include <QVariant>

#include <optional>

class NorvaneTableBase;

// One column of a table definition.
class NorvaneFieldBase
{
public:
    NorvaneFieldBase(QString fieldName, DbType dbType, std::optional<QVariant> defaultValue = std::nullopt,
        std::optional<bool> isNotNull = std::nullopt);
    virtual ~NorvaneFieldBase();

    virtual bool isRelationship() const { return false; }

    // The column text of a CREATE TABLE or ADD COLUMN statement.
    virtual QString toSqLiteFieldString() const;
    // The field's entry in the column list of a rebuild.
    QString toConstructureString() const { return fieldName; }

    QString fieldName;
    DbType dbType;
    std::optional<QVariant> defaultValue;
    // A default that stands for the moment of the insert.
    bool defaultIsCurrentTime = false;
    std::optional<bool> isNotNull;
    // Informative lower bound of a date-time column; never written into SQL.
    std::optional<QString> minValue;
    // The owning definition, set by NorvaneTableBase::init.
    NorvaneTableBase *table = nullptr;
};
