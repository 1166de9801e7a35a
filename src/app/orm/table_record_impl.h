/*
 * Moves records between their fields, row maps and select rows by walking the column, parent and
 * child lists of R::schema(), so one set of bodies serves the different record classes. Reading
 * ends in fromValues, which takes its values from a row map or from the current database row; the
 * links of a whole set of records are then filled on the worker by preloadSet. Saving goes through
 * toMap and deleting through a list of planned statements, both to the class's shared manager.
 * Worker jobs hold references to the caller's list, so the caller has to stay suspended until they
 * end.
 */
#pragma once

// The bodies of TableRecord; included only by the source file of each record
// class, which instantiates the template explicitly.

#include "orm/db_row.h"
#include "orm/norvane_log.h"
#include "orm/norvane_provider.h"
#include "orm/query_params.h"
#include "orm/record_schema.h"
#include "orm/record_values.h"
#include "orm/table_record.h"

#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace table_record_detail {
// Wraps an already known result as a task for delete_, which is not a coroutine itself and so
// cannot co_return.
inline QCoro::Task<BoolResult> readyResult(BoolResult result)
{
    co_return result;
}
} // namespace table_record_detail

template<typename R> const std::shared_ptr<NorvaneProvider> &TableRecord<R>::manager() const
{
    // A static local inside a template member, so there is one manager per record class, made on
    // the first call and kept until the program ends.
    static const std::shared_ptr<NorvaneProvider> shared = std::make_shared<typename R::Manager>();
    return shared;
}

template<typename R> void TableRecord<R>::_setDefaultValues()
{
    R &self = static_cast<R &>(*this);
    for (const auto &column : R::schema().columns) {
        if (!column.defaultValue) {
            continue;
        }
        const QVariant &standard = *column.defaultValue;
        // The variant holds a pointer to member; visiting it recovers the field's type, which
        // picks the conversion. A field that already has a value is kept.
        std::visit(
            [&](auto member) {
                auto &value = self.*member;
                using T = typename std::remove_reference_t<decltype(value)>::value_type;
                if (value) {
                    return;
                }
                if constexpr (std::is_same_v<T, bool>) {
                    value = standard.toBool();
                } else if constexpr (std::is_same_v<T, double>) {
                    value = standard.toDouble();
                } else if constexpr (std::is_same_v<T, qint64>) {
                    value = standard.toLongLong();
                } else if constexpr (std::is_same_v<T, QString>) {
                    value = standard.toString();
                }
            },
            column.member);
    }
    if (!isDeleted) {
        isDeleted = false;
    }
}

template<typename R> void TableRecord<R>::applyNewRecordDefaults()
{
    softDeleteMode = false;
    _setDefaultValues();
    softDeleteMode = true;
}

template<typename R> RowMap TableRecord<R>::toMap(bool forJson, bool forQuery) const
{
    const R &self = static_cast<const R &>(*this);
    const auto &schema = R::schema();
    QStringList keys;
    QVariantList values;
    keys.reserve(schema.columns.size() + 2);
    values.reserve(schema.columns.size() + 2);
    // Reading back relies on this order for speed: with three columns, id is at 0, the columns are
    // at 1 to 3 and isDeleted is at 4, the places MapValues tries first. An entry found elsewhere
    // costs a search by name.
    keys.append(QStringLiteral("id"));
    values.append(id ? QVariant(qlonglong(*id)) : QVariant());
    for (const auto &column : schema.columns) {
        keys.append(column.name);
        std::visit(
            [&](auto member) {
                const auto &value = self.*member;
                using T = typename std::remove_reference_t<decltype(value)>::value_type;
                // An empty field still gets its key, with a null value, so the places of the
                // columns after it do not shift.
                if (!value) {
                    values.append(QVariant());
                } else if constexpr (std::is_same_v<T, bool>) {
                    values.append(forQuery ? QVariant(qlonglong(*value ? 1 : 0)) : QVariant(*value));
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    if (forJson) {
                        values.append(RecordValues::jsonDateText(*value));
                    } else if (forQuery) {
                        values.append(QVariant(qlonglong(RecordValues::toMilliseconds(*value))));
                    } else {
                        values.append(*value);
                    }
                } else if constexpr (std::is_same_v<T, qint64>) {
                    values.append(QVariant(qlonglong(*value)));
                } else {
                    values.append(QVariant(*value));
                }
            },
            column.member);
    }
    if (isDeleted) {
        keys.append(QStringLiteral("isDeleted"));
        values.append(forQuery ? QVariant(qlonglong(*isDeleted ? 1 : 0)) : QVariant(*isDeleted));
    }
    return RowMap(std::move(keys), std::move(values));
}

template<typename R> QString TableRecord<R>::toJson() const
{
    return QString::fromStdString(toMap(true, false).toJson().dump());
}

namespace table_record_detail {
// fromMap's lenient reading of one value into a field.
template<typename T> void assign(std::optional<T> &field, const QVariant &value, const QString &name)
{
    // The branch is chosen at compile time, and a field type without one would be left unassigned
    // with no error. A new column type therefore needs a branch here; RowValues::read falls back
    // on this function too.
    if constexpr (std::is_same_v<T, qint64>) {
        field = RecordValues::toInteger(value);
    } else if constexpr (std::is_same_v<T, double>) {
        field = RecordValues::toReal(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        field = RecordValues::toText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        field = RecordValues::toTruth(value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        field = RecordValues::toDateTime(value, name);
    }
}

// The values of a row map, found by name.
struct MapValues
{
    const RowMap &map;

    std::optional<qint64> key() const { return RecordValues::toInteger(map.value(QStringLiteral("id"))); }
    // An absent or null value leaves the field as it is unless the column is
    // a foreign key.
    template<typename T>
    void read(qsizetype i, const QString &name, bool foreignKey, std::optional<T> &field) const
    {
        const qsizetype at = map.indexOf(name, i + 1);
        const QVariant value = at >= 0 ? map.valueAt(at) : QVariant();
        const bool present = value.isValid() && !value.isNull();
        // For an ordinary column the default that fromValues set beforehand survives. A foreign
        // key goes on to assign with the null value, so that a default does not stand in for a
        // parent the row does not name.
        if (!foreignKey && !present) {
            return;
        }
        assign(field, value, name);
    }
    QVariant deleted(qsizetype columnCount) const
    {
        const qsizetype at = map.indexOf(u"isDeleted", columnCount + 1);
        return at >= 0 ? map.valueAt(at) : QVariant();
    }
    QVariant nested(qsizetype, const QString &mapKey) const { return map.value(mapKey); }
};

// The values of the current row of a select, at places found once per
// select. The common pairs of storage class and field kind are read
// directly, with the result the QVariant of the row map would give.
template<typename At> struct RowValues
{
    const DbRow &row;
    const At &at;

    QVariant valueAt(int column) const { return column >= 0 ? row.value(column) : QVariant(); }
    std::optional<qint64> key() const
    {
        if (at.id >= 0 && row.kind(at.id) == DbRow::Kind::integer) {
            return row.integer(at.id);
        }
        return RecordValues::toInteger(valueAt(at.id));
    }
    template<typename T>
    void read(qsizetype i, const QString &name, bool foreignKey, std::optional<T> &field) const
    {
        const int column = at.columns.at(i);
        // A column absent from the select counts as null, so both cases follow the same rule as in
        // MapValues::read.
        const DbRow::Kind kind = column >= 0 ? row.kind(column) : DbRow::Kind::null;
        switch (kind) {
        case DbRow::Kind::null:
            if (foreignKey) {
                assign(field, QVariant(), name);
            }
            return;
        case DbRow::Kind::integer:
            if constexpr (std::is_same_v<T, qint64>) {
                field = row.integer(column);
                return;
            } else if constexpr (std::is_same_v<T, double>) {
                field = double(row.integer(column));
                return;
            } else if constexpr (std::is_same_v<T, bool>) {
                field = row.integer(column) == 1;
                return;
            }
            // An integer stored for a text or date-time field has no direct reading and goes to
            // the general conversion after the switch.
            break;
        case DbRow::Kind::real:
            if constexpr (std::is_same_v<T, double>) {
                field = row.real(column);
                return;
            }
            break;
        case DbRow::Kind::text:
            if constexpr (std::is_same_v<T, QString>) {
                field = row.text(column);
                return;
            }
            break;
        case DbRow::Kind::blob: break;
        }
        assign(field, row.value(column), name);
    }
    QVariant deleted(qsizetype) const { return valueAt(at.deleted); }
    QVariant nested(qsizetype parent, const QString &) const { return valueAt(at.parents.at(parent)); }
};

// As RowMap::indexOf: the hinted place when its name matches, else the first match.
inline int columnIndex(const QStringList &names, QStringView name, qsizetype hint)
{
    // A hint of -1 means that no place is expected. The name is compared even at the hinted place,
    // since a select may list its columns in another order; an absent name gives -1.
    if (hint >= 0 && hint < names.size() && names.at(hint) == name) {
        return int(hint);
    }
    return int(names.indexOf(name));
}
} // namespace table_record_detail

template<typename R> R TableRecord<R>::fromMap(const RowMap &map)
{
    return fromValues(table_record_detail::MapValues {map});
}

template<typename R> R TableRecord<R>::fromRow(const DbRow &row, const RowColumns &at)
{
    return fromValues(table_record_detail::RowValues<RowColumns> {row, at});
}

// Looks the names up once per select, so that reading its rows needs no name comparisons. The
// result fits just the select it was made from, and its lists run parallel to schema.columns and
// schema.parents, whose positions RowValues uses as indexes.
template<typename R> typename TableRecord<R>::RowColumns TableRecord<R>::rowColumns(const DbRow &row)
{
    using table_record_detail::columnIndex;
    QStringList names;
    const int count = row.columnCount();
    names.reserve(count);
    for (int c = 0; c < count; ++c) {
        names.append(row.columnName(c));
    }
    const auto &schema = R::schema();
    RowColumns at;
    at.id = columnIndex(names, u"id", -1);
    at.columns.reserve(schema.columns.size());
    for (qsizetype i = 0; i < schema.columns.size(); ++i) {
        at.columns.append(columnIndex(names, schema.columns.at(i).name, i + 1));
    }
    at.deleted = columnIndex(names, u"isDeleted", schema.columns.size() + 1);
    for (const auto &parent : schema.parents) {
        at.parents.append(columnIndex(names, parent.mapKey, -1));
    }
    return at;
}

template<typename R> template<typename Values> R TableRecord<R>::fromValues(const Values &values)
{
    R record;
    record.softDeleteMode = false;
    // Defaults go in before the source is read, so that present values overwrite them. A column
    // with the default 5 that is null or absent in the source ends as 5, unless it is a foreign
    // key.
    record._setDefaultValues();
    const auto &schema = R::schema();
    record.id = values.key();
    for (qsizetype i = 0; i < schema.columns.size(); ++i) {
        const auto &column = schema.columns.at(i);
        std::visit([&](auto member) { values.read(i, column.name, column.foreignKey, record.*member); },
            column.member);
    }
    const QVariant deleted = values.deleted(schema.columns.size());
    // _setDefaultValues has already put false here. Clearing it when the source has no value keeps
    // "not read" apart from "not deleted", and toMap then leaves the key out.
    if (!deleted.isValid() || deleted.isNull()) {
        record.isDeleted.reset();
    } else {
        record.isDeleted = RecordValues::isOneOrTrue(deleted);
    }
    for (qsizetype p = 0; p < schema.parents.size(); ++p) {
        const auto &parent = schema.parents.at(p);
        const QVariant nested = values.nested(p, parent.mapKey);
        if (!nested.isValid() || nested.isNull()) {
            continue;
        }
        // QVariant::value would turn a value of an unrelated type into an empty RowMap without
        // notice, and the parent would be built from nothing.
        if (nested.typeId() != qMetaTypeId<RowMap>()) {
            throw std::invalid_argument(
                "type error: the value under \"" + parent.mapKey.toStdString() + "\" is not a map");
        }
        parent.setFromMap(record, nested.value<RowMap>());
    }
    return record;
}

// Runs on the worker within a session. Each link receives the whole record list, so 100 records
// with two links take two set loads, not 200 single ones. A child link without a loadSet is passed
// over.
template<typename R>
void TableRecord<R>::preloadSet(
    PreloadSession &session, QList<R> &records, bool children, bool parents, bool passLoadParents)
{
    if (records.isEmpty()) {
        return;
    }
    const auto &schema = R::schema();
    if (children) {
        for (const auto &child : schema.children) {
            if (child.loadSet) {
                child.loadSet(session, records);
            }
        }
    }
    if (parents) {
        for (const auto &parent : schema.parents) {
            parent.loadSet(session, records, passLoadParents);
        }
    }
}

// Two schema flags can narrow the request. With preload false and loadParents true, parents are
// read unless parentsOnlyWithPreload is set, in which case nothing is. With preload true and
// loadParents false, parents are read but not their own parents. selectList and readList repeat
// the condition and have to stay in step with it.
template<typename R>
void TableRecord<R>::preloadReadOn(PreloadSession &session, QList<R> &records, bool preload, bool loadParents)
{
    const auto &schema = R::schema();
    const bool parents = schema.parentsOnlyWithPreload ? preload : (preload || loadParents);
    const bool passLoadParents = schema.parentsWithoutTheirParents ? false : loadParents;
    if (preload || parents) {
        preloadSet(session, records, preload, parents, passLoadParents);
    }
}

template<typename R>
QCoro::Task<void> TableRecord<R>::preloadOnWorker(
    QList<R> &records, bool children, bool parents, bool passLoadParents)
{
    // The records stay with the suspended caller while the worker fills them.
    std::function<void(PreloadSession &)> work
        = [&records, children, parents, passLoadParents](
              PreloadSession &session) { preloadSet(session, records, children, parents, passLoadParents); };
    // manager() is not static, so a temporary record is made to reach it. The copied shared_ptr
    // keeps the manager alive while this coroutine is suspended.
    const std::shared_ptr<NorvaneProvider> table = R().manager();
    co_await table->readTogether(std::move(work));
}

template<typename R>
QCoro::Task<QList<R>> TableRecord<R>::fromMapList(RowList maps, bool preload, bool loadParents)
{
    return readList(std::move(maps), preload, loadParents);
}

template<typename R>
QCoro::Task<QList<R>> TableRecord<R>::selectList(QueryParams params, bool preload, bool loadParents)
{
    const auto &schema = R::schema();
    const bool parents = schema.parentsOnlyWithPreload ? preload : (preload || loadParents);
    const std::shared_ptr<NorvaneProvider> table = R().manager();
    // Without links a single select is enough, so the joint read is avoided and the rows pass
    // through fromMap instead of fromRow's direct path.
    if (!preload && !parents) {
        RowList rows = co_await table->toList(params);
        QList<R> records = co_await readList(std::move(rows), false, false);
        co_return records;
    }
    // The records stay with the suspended caller while the worker reads them.
    QList<R> records;
    std::function<void(PreloadSession &)> work = [&records, &params, preload, loadParents](
                                                     PreloadSession &session) {
        // A select of some columns (or of groups) gives records that may
        // not stand for their rows: none of them is taken for its row later.
        const bool wholeRows = (!params.columns || params.columns->isEmpty()) && params.groupBy.isEmpty();
        RecordSchema<R>::template readRecords<R>(
            session, params, [&records](const DbRow &, R &&record) { records.append(std::move(record)); },
            wholeRows);
        if (!records.isEmpty()) {
            preloadReadOn(session, records, preload, loadParents);
        }
    };
    co_await table->readTogether(std::move(work));
    co_return records;
}

template<typename R>
QCoro::Task<QList<R>> TableRecord<R>::readList(RowList maps, bool preload, bool loadParents)
{
    QList<R> records;
    records.reserve(maps.size());
    for (const RowMap &map : std::as_const(maps)) {
        records.append(R::fromMap(map));
    }
    const auto &schema = R::schema();
    const bool parents = schema.parentsOnlyWithPreload ? preload : (preload || loadParents);
    const bool passLoadParents = schema.parentsWithoutTheirParents ? false : loadParents;
    // With no records or no links wanted, the task ends without a job on the worker.
    if (!records.isEmpty() && (preload || parents)) {
        co_await preloadOnWorker(records, preload, parents, passLoadParents);
    }
    co_return records;
}

template<typename R> QCoro::Task<std::optional<qint64>> TableRecord<R>::save()
{
    // The values are taken before the first suspension, so changes made to the record while the
    // save is pending do not reach the database through it.
    RowMap values = toMap(false, true);
    const std::shared_ptr<NorvaneProvider> table = manager();
    if (!id || *id == 0) {
        // A key of 0 would be stored as a row with the key 0; the database gives the key.
        values.insert(QStringLiteral("id"), QVariant());
        const std::optional<qint64> newId = co_await table->insert(values);
        // A failed insert leaves the id empty, even if it was 0 before, so the next save inserts
        // again.
        id = newId;
        co_return newId;
    }
    const qint64 key = *id;
    // Read before the await, as the batch may have closed by the time the update returns. In an
    // open batch a count of 0 is not taken as a missing row and the key is returned; outside one,
    // 0 changed rows gives none.
    const bool joinsBatch = table->hasOpenBatch();
    const std::optional<int> changed = co_await table->update(values);
    if (!changed || (*changed == 0 && !joinsBatch)) {
        co_return std::nullopt; // failed, or the row is gone
    }
    co_return key;
}

template<typename R>
QCoro::Task<std::optional<R>> TableRecord<R>::getById(std::optional<qint64> key, bool loadParents) const
{
    // The static readById receives the manager and the key instead of this record, so the record
    // may go away while the read is pending.
    return readById(manager(), key, loadParents);
}

template<typename R>
QCoro::Task<std::optional<R>> TableRecord<R>::readById(
    std::shared_ptr<NorvaneProvider> table, std::optional<qint64> key, bool loadParents)
{
    if (!key) {
        co_return std::nullopt;
    }
    QVariantList keys;
    keys.append(QVariant(qlonglong(*key)));
    const RowList rows = co_await table->getById(keys);
    if (rows.isEmpty()) {
        co_return std::nullopt;
    }
    // preloadOnWorker fills lists, so the record travels in a list of one. The schema's parent
    // flags are not consulted here: loadParents asks for the parents and for their parents.
    QList<R> records {R::fromMap(rows.first())};
    if (loadParents) {
        co_await preloadOnWorker(records, false, true, true);
    }
    std::optional<R> record(std::move(records.first()));
    co_return record;
}

template<typename R>
template<typename P>
QCoro::Task<std::optional<P>> TableRecord<R>::parentOf(std::optional<qint64> key, bool loadParents)
{
    // With an empty key this gives no parent and runs no query, because readById returns before
    // reading.
    std::optional<P> parent = co_await P().getById(key, loadParents);
    co_return parent;
}

template<typename R> QCoro::Task<BoolResult> TableRecord<R>::delete_(bool hardDelete) const
{
    const auto &schema = R::schema();
    NorvaneLog::write(QStringLiteral("NORVANE: delete ") + schema.className()
        + QStringLiteral(" invoked (id=") + (id ? QString::number(*id) : QStringLiteral("null"))
        + QLatin1Char(')'));
    if (!id) {
        // Without a key the children's criterion would select every row.
        return table_record_detail::readyResult(BoolResult::failed(QStringLiteral("The record has no id")));
    }
    // recordDeleteAlwaysHard wins over the argument, and recordDeleteIgnoresHardFlag switches the
    // argument off. With neither set, hardDelete decides.
    const bool hard = schema.recordDeleteAlwaysHard || (hardDelete && !schema.recordDeleteIgnoresHardFlag);
    DeletePlan plan;
    // The children's statements are planned before the row's own, since removing a parent first
    // can break the foreign keys of rows that still refer to it.
    for (const auto &child : schema.children) {
        child.planDeleteOfParent(*id, hard, plan);
    }
    const QVariant key = QVariant::fromValue(qlonglong(*id));
    // The mark tested is the one held in this record, not the one in the database, and an unset
    // mark counts as not marked. For id 7 without a hard delete, an unmarked record gets the
    // UPDATE with the values 1 and 7, a marked one the DELETE with 7.
    if (hard || isDeleted.value_or(false)) {
        plan.add(
            SqlStatement(
                QStringLiteral("DELETE FROM ") + schema.tableName() + QStringLiteral(" WHERE id=?"), {key}),
            true);
    } else {
        plan.add(SqlStatement(QStringLiteral("UPDATE ") + schema.tableName()
                         + QStringLiteral(" SET isDeleted = ? WHERE id=?"),
                     {QVariant(qlonglong(1)), key}),
            false);
    }
    // The method is const and leaves the record's own isDeleted as it was. A second soft delete
    // through the same object therefore marks the row again; removing it that way takes a record
    // whose mark is set.
    return manager()->execChangesAtomically(plan.statements, plan.lastIsDelete);
}
