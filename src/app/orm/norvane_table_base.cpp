/*
 * Completes a declarative table definition and renders it as SQL text. A definition's constructor
 * sets the properties and appends its columns to fields through addField and addRelationship, then
 * calls init(), which derives the key lists, back pointers and relation flags from them. That
 * order matters, because init() walks the fields present at that moment and leaves later ones
 * untouched. Declaration order in fields is the column order in the generated statements, and
 * RecordSchema::column insists on the same order.
 */
#include "orm/norvane_table_base.h"

#include "orm/norvane_field_relationship_base.h"
#include "orm/norvane_log.h"
#include "orm/schema_statements.h"

NorvaneTableBase::NorvaneTableBase() = default;
NorvaneTableBase::~NorvaneTableBase() = default;

void NorvaneTableBase::init()
{
    if (!objectType) {
        objectType = ObjectType::table;
    }
    QString line = QStringLiteral("init() -> ");
    if (!modelName.isEmpty()) {
        line += QStringLiteral("modelname: ") + modelName + QLatin1Char(',');
    }
    line += QStringLiteral("tableName:") + tableName;
    NorvaneLog::write(line);
    modelName = toModelName(modelName, tableName);
    // An unset relationType also compares unequal here, so whatever key type the constructor chose
    // is replaced unless the table was declared MANY_TO_MANY beforehand.
    if (relationType != RelationType::MANY_TO_MANY) {
        primaryKeyType = PrimaryKeyType::integer_auto_incremental;
    }
    initialized = false;
    // Both lists grow together, so a name and its type share an index. The contains test keeps a
    // key that the constructor already listed from being entered twice.
    if (!primaryKeyName.isEmpty() && !primaryKeyNames.contains(primaryKeyName)) {
        primaryKeyNames.append(primaryKeyName);
        primaryKeyTypes.append(QStringLiteral("int"));
    }
    for (const auto &f : fields) {
        if (!f->table) {
            f->table = this;
        }
        if (!f->isNotNull) {
            f->isNotNull = false;
        }
        if (f->isRelationship()) {
            // The cast relies on isRelationship() being true only for NorvaneFieldRelationshipBase
            // objects. The integer type set below is what lets RecordSchema::column bind the
            // foreign key to a qint64 member.
            auto *relation = static_cast<NorvaneFieldRelationshipBase *>(f.get());
            relation->dbType = DbType::integer;
            relation->relationType = RelationType::ONE_TO_MANY;
            if (!relationType) {
                relationType = RelationType::ONE_TO_MANY;
            }
        }
    }
}

// Builds the text after the opening parenthesis first and joins the head last. With table t, key
// id, one field and softDeletion, the result is "Create table t (id integer primary key, <field>,
// isDeleted numeric NOT NULL DEFAULT 0)".
QString NorvaneTableBase::_createTableSQL(bool createForeignKeys) const
{
    QString clauses;
    if (!primaryKeyName.isEmpty()) {
        // Only the type goes into the clauses; the key's name is written with the head at the end.
        switch (primaryKeyType) {
        case PrimaryKeyType::integer_unique: clauses = QStringLiteral("int UNIQUE"); break;
        case PrimaryKeyType::text: clauses = QStringLiteral("text UNIQUE"); break;
        case PrimaryKeyType::integer_auto_incremental: clauses = QStringLiteral("integer primary key"); break;
        }
    }
    for (const auto &f : fields) {
        // A table without a key name must not start its column list with a comma, so the first
        // field gets one only when a key precedes it.
        if (!clauses.isEmpty() || !primaryKeyName.isEmpty()) {
            clauses += QStringLiteral(", ");
        }
        clauses += f->toSqLiteFieldString();
    }
    if (softDeletion) {
        clauses += QStringLiteral(", isDeleted numeric NOT NULL DEFAULT 0");
    }
    if (createForeignKeys) {
        for (const auto *relation : relationshipFields()) {
            // The target is the first key name of the related table, with "id" standing in when
            // that table lists none.
            const QString referencedKey
                = relation->relationTable && !relation->relationTable->primaryKeyNames.isEmpty()
                ? relation->relationTable->primaryKeyNames.first()
                : QStringLiteral("id");
            // Enum members cannot contain blanks, so underscores in the rule's name become the
            // blanks that SQL keywords need.
            clauses += QStringLiteral(", FOREIGN KEY(") + relation->fieldName
                + QStringLiteral(") REFERENCES ")
                + (relation->relationTable ? relation->relationTable->tableName : QString())
                + QLatin1Char('(') + referencedKey + QStringLiteral(") ON DELETE ")
                + deleteRuleMemberName(relation->deleteRule).replace(QLatin1Char('_'), QLatin1Char(' '));
        }
    }
    QString head = QStringLiteral("Create table ") + tableName + QStringLiteral(" (");
    if (!primaryKeyName.isEmpty()) {
        head += primaryKeyName + QLatin1Char(' ');
    }
    return head + clauses + QLatin1Char(')');
}

// Compares names exactly, case included, and yields null when nothing matches. The pointer belongs
// to this definition and must not outlive it.
const NorvaneFieldBase *NorvaneTableBase::field(QStringView name) const
{
    for (const auto &f : fields) {
        if (f->fieldName == name) {
            return f.get();
        }
    }
    return nullptr;
}

QList<const NorvaneFieldRelationshipBase *> NorvaneTableBase::relationshipFields() const
{
    QList<const NorvaneFieldRelationshipBase *> out;
    for (const auto &f : fields) {
        if (f->isRelationship()) {
            out.append(static_cast<const NorvaneFieldRelationshipBase *>(f.get()));
        }
    }
    return out;
}

void NorvaneTableBase::addField(
    const QString &name, DbType type, std::optional<QVariant> defaultValue, bool isNotNull)
{
    auto f = std::make_shared<NorvaneFieldBase>(name, type, std::move(defaultValue), isNotNull);
    // Date columns get a lower bound; other types leave minValue as the field's constructor set
    // it.
    if (type == DbType::datetimeUtc || type == DbType::datetime || type == DbType::date) {
        f->minValue = QStringLiteral("1900-01-01");
    }
    fields.append(std::move(f));
}

void NorvaneTableBase::addRelationship(
    const QString &name, std::shared_ptr<NorvaneTableBase> relationTable, bool isNotNull)
{
    fields.append(std::make_shared<NorvaneFieldRelationshipBase>(name, std::move(relationTable), isNotNull));
}

// Follows the column order of _createTableSQL: key, fields as declared, then isDeleted. Keep the
// two in step when adding a column to either.
QString NorvaneTableBase::createConstructure() const
{
    QString list = primaryKeyName;
    for (const auto &f : fields) {
        if (!list.isEmpty()) {
            list += QStringLiteral(", ");
        }
        list += f->toConstructureString();
    }
    if (softDeletion) {
        list += QStringLiteral(",isDeleted");
    }
    return list;
}
