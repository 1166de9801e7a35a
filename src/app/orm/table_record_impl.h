#pragma once

// The bodies of TableRecord; included only by the source file of each record
// class, which instantiates the template explicitly.

#include "orm/norvane_log.h"
#include "orm/norvane_provider.h"
#include "orm/record_schema.h"
#include "orm/record_values.h"
#include "orm/table_record.h"

#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace table_record_detail {
inline QCoro::Task<BoolResult> readyResult(BoolResult result)
{
    co_return result;
}
} // namespace table_record_detail

template<typename R> const std::shared_ptr<NorvaneProvider> &TableRecord<R>::manager() const
{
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
    keys.append(QStringLiteral("id"));
    values.append(id ? QVariant(qlonglong(*id)) : QVariant());
    for (const auto &column : schema.columns) {
        keys.append(column.name);
        std::visit(
            [&](auto member) {
                const auto &value = self.*member;
                using T = typename std::remove_reference_t<decltype(value)>::value_type;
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

template<typename R> R TableRecord<R>::fromMap(const RowMap &map)
{
    R record;
    record.softDeleteMode = false;
    record._setDefaultValues();
    const auto &schema = R::schema();
    record.id = RecordValues::toInteger(map.value(QStringLiteral("id")));
    for (qsizetype i = 0; i < schema.columns.size(); ++i) {
        const auto &column = schema.columns.at(i);
        const qsizetype at = map.indexOf(column.name, i + 1);
        const QVariant value = at >= 0 ? map.valueAt(at) : QVariant();
        const bool present = value.isValid() && !value.isNull();
        if (!column.foreignKey && !present) {
            continue; // the default (or emptiness) stays
        }
        std::visit(
            [&](auto member) {
                auto &field = record.*member;
                using T = typename std::remove_reference_t<decltype(field)>::value_type;
                if constexpr (std::is_same_v<T, qint64>) {
                    field = RecordValues::toInteger(value);
                } else if constexpr (std::is_same_v<T, double>) {
                    field = RecordValues::toReal(value);
                } else if constexpr (std::is_same_v<T, QString>) {
                    field = RecordValues::toText(value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    field = RecordValues::toTruth(value);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    field = RecordValues::toDateTime(value, column.name);
                }
            },
            column.member);
    }
    const qsizetype deletedAt = map.indexOf(u"isDeleted", schema.columns.size() + 1);
    const QVariant deleted = deletedAt >= 0 ? map.valueAt(deletedAt) : QVariant();
    if (!deleted.isValid() || deleted.isNull()) {
        record.isDeleted.reset();
    } else {
        record.isDeleted = RecordValues::isOneOrTrue(deleted);
    }
    for (const auto &parent : schema.parents) {
        const QVariant nested = map.value(parent.mapKey);
        if (!nested.isValid() || nested.isNull()) {
            continue;
        }
        if (nested.typeId() != qMetaTypeId<RowMap>()) {
            throw std::invalid_argument(
                "type error: the value under \"" + parent.mapKey.toStdString() + "\" is not a map");
        }
        parent.setFromMap(record, nested.value<RowMap>());
    }
    return record;
}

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

template<typename R>
QList<R> TableRecord<R>::readListOn(PreloadSession &session, RowList maps, bool preload, bool loadParents)
{
    QList<R> records;
    records.reserve(maps.size());
    for (const RowMap &map : std::as_const(maps)) {
        records.append(R::fromMap(map));
    }
    const auto &schema = R::schema();
    const bool parents = schema.parentsOnlyWithPreload ? preload : (preload || loadParents);
    const bool passLoadParents = schema.parentsWithoutTheirParents ? false : loadParents;
    if (preload || parents) {
        preloadSet(session, records, preload, parents, passLoadParents);
    }
    return records;
}

template<typename R>
QCoro::Task<void> TableRecord<R>::preloadOnWorker(
    QList<R> &records, bool children, bool parents, bool passLoadParents)
{
    // The records stay with the suspended caller while the worker fills them.
    std::function<void(PreloadSession &)> work
        = [&records, children, parents, passLoadParents](
              PreloadSession &session) { preloadSet(session, records, children, parents, passLoadParents); };
    const std::shared_ptr<NorvaneProvider> table = R().manager();
    co_await table->readTogether(std::move(work));
}

template<typename R>
QCoro::Task<QList<R>> TableRecord<R>::fromMapList(RowList maps, bool preload, bool loadParents)
{
    return readList(std::move(maps), preload, loadParents);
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
    if (!records.isEmpty() && (preload || parents)) {
        co_await preloadOnWorker(records, preload, parents, passLoadParents);
    }
    co_return records;
}

template<typename R> QCoro::Task<std::optional<qint64>> TableRecord<R>::save()
{
    RowMap values = toMap(false, true);
    const std::shared_ptr<NorvaneProvider> table = manager();
    if (!id || *id == 0) {
        // A key of 0 would be stored as a row with the key 0; the database gives the key.
        values.insert(QStringLiteral("id"), QVariant());
        const std::optional<qint64> newId = co_await table->insert(values);
        id = newId;
        co_return newId;
    }
    const qint64 key = *id;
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
    const bool hard = schema.recordDeleteAlwaysHard || (hardDelete && !schema.recordDeleteIgnoresHardFlag);
    DeletePlan plan;
    for (const auto &child : schema.children) {
        child.planDeleteOfParent(*id, hard, plan);
    }
    const QVariant key = QVariant::fromValue(qlonglong(*id));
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
    return manager()->execChangesAtomically(plan.statements, plan.lastIsDelete);
}
