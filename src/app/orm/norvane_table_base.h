#pragma once

#include "orm/norvane_enums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class NorvaneFieldBase;
class NorvaneFieldRelationshipBase;
class TableField;

// A declarative table definition. A definition class fills the properties in
// its constructor and then calls init(). Definitions are built once per run
// and shared (see sharedTableDefinition).
class NorvaneTableBase
{
public:
    NorvaneTableBase();
    virtual ~NorvaneTableBase();
    NorvaneTableBase(const NorvaneTableBase &) = delete;
    NorvaneTableBase &operator=(const NorvaneTableBase &) = delete;

    // Completes the definition; the last act of a definition's construction.
    void init();

    // "Create table ..." with the FOREIGN KEY clauses unless told otherwise.
    QString _createTableSQL(bool createForeignKeys = true) const;
    QString createTableSQLnoForeignKeys() const { return _createTableSQL(false); }

    const NorvaneFieldBase *field(QStringView name) const;
    QList<const NorvaneFieldRelationshipBase *> relationshipFields() const;

    QString tableName;
    QString primaryKeyName;
    PrimaryKeyType primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    QList<std::shared_ptr<NorvaneFieldBase>> fields;
    bool softDeletion = false;
    QString modelName;
    QStringList primaryKeyNames;
    QStringList primaryKeyTypes;
    // False until the initialisation of the database has created or examined the table.
    bool initialized = false;
    std::optional<RelationType> relationType;
    std::optional<ObjectType> objectType;
    QString viewStatement;

protected:
    void addField(const QString &name, DbType type, std::optional<QVariant> defaultValue = std::nullopt,
        bool isNotNull = false);
    void addRelationship(
        const QString &name, std::shared_ptr<NorvaneTableBase> relationTable, bool isNotNull = false);

private:
    // The column list used when a table is rebuilt.
    QString createConstructure() const;
    friend QStringList checkTableColumns(NorvaneTableBase &table, const QList<TableField> &existing);
};

// The one instance of a definition class for the whole run.
template<typename Definition> std::shared_ptr<Definition> sharedTableDefinition()
{
    static const std::shared_ptr<Definition> instance = std::make_shared<Definition>();
    return instance;
}
