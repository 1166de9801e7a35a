/*
 * Turns the criteria collected by a builder into reads and deletes. The public methods are not
 * coroutines themselves: they build the parameters at once and hand them, with the shared
 * provider, to the coroutines in the detail namespace or to the provider. Deletes first gather a
 * whole cascade into a DeletePlan, and only a plan without a refusal reaches the database.
 */
#pragma once

// The bodies of RecordFilterBuilder; included only by the source file of each
// builder class, which instantiates the template explicitly.

#include "orm/norvane_log.h"
#include "orm/norvane_provider.h"
#include "orm/record_filter_builder.h"
#include "orm/record_schema.h"

#include <nlohmann/json.hpp>

namespace record_filter_builder_detail {
// Wraps a result that is already known in a task, so delete_ can return one without being a
// coroutine that refers to the builder.
inline QCoro::Task<BoolResult> readyResult(BoolResult result)
{
    co_return result;
}

// The arguments are taken by value because the coroutine may be suspended after the builder is
// gone; references would then dangle.
template<typename R>
QCoro::Task<QList<R>> readList(
    std::shared_ptr<NorvaneProvider> manager, QueryParams params, bool preload, bool loadParents)
{
    // Without links to fill, the provider's rows are converted directly. Either flag sends the
    // query through the record class's own select, which does not use the manager passed here.
    if (!preload && !loadParents) {
        RowList rows = co_await manager->toList(params);
        QList<R> records = co_await R::fromMapList(std::move(rows), false, false);
        co_return records;
    }
    QList<R> records = co_await R::selectList(std::move(params), preload, loadParents);
    co_return records;
}

template<typename R>
QCoro::Task<std::optional<R>> readSingle(std::shared_ptr<NorvaneProvider> manager, QueryParams params)
{
    const RowList rows = co_await manager->toList(params);
    // No match yields none rather than a default record; rows after the first are ignored.
    if (rows.isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<R> record(R::fromMap(rows.first()));
    co_return record;
}

template<typename R>
QCoro::Task<QString> readJson(std::shared_ptr<NorvaneProvider> manager, QueryParams params)
{
    // With both flags false this takes the plain path through the manager. No rows give "[]", not
    // an empty string.
    const QList<R> records = co_await readList<R>(manager, params, false, false);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const R &record : records) {
        list.push_back(record.toMap(true, false).toJson());
    }
    QString text = QString::fromStdString(list.dump());
    co_return text;
}
} // namespace record_filter_builder_detail

template<typename R, typename Self>
RecordFilterBuilder<R, Self>::RecordFilterBuilder(const R &record)
    : ConjunctionBase(R::definition()->tableName, record.softDeleteMode)
    , m_manager(record.manager())
{ }

template<typename R, typename Self> QCoro::Task<RowList> RecordFilterBuilder<R, Self>::toMapList()
{
    return m_manager->toList(buildParameters());
}

template<typename R, typename Self>
QCoro::Task<QList<R>> RecordFilterBuilder<R, Self>::toList(bool preload, bool loadParents)
{
    return record_filter_builder_detail::readList<R>(m_manager, buildParameters(), preload, loadParents);
}

template<typename R, typename Self> QCoro::Task<std::optional<R>> RecordFilterBuilder<R, Self>::toSingle()
{
    return record_filter_builder_detail::readSingle<R>(m_manager, buildParameters(1));
}

template<typename R, typename Self> QCoro::Task<QString> RecordFilterBuilder<R, Self>::toJson()
{
    return record_filter_builder_detail::readJson<R>(m_manager, buildParameters());
}

// Adds statements depth first: each child's planDelete runs this same method on the child's
// builder, so the deepest tables come first. The parent's own statement must stay last, since the
// children are found by a subquery over the parent rows, which may no longer match once those are
// deleted or marked.
template<typename R, typename Self>
void RecordFilterBuilder<R, Self>::planDelete(bool hardDelete, DeletePlan &plan)
{
    const QueryParams params = buildParameters();
    if (params.pageSize > 0 || params.pageIndex > 0) {
        // Refused before the cascade starts: nothing is deleted.
        plan.refusal = QStringLiteral("You can not use top() or page() function with delete() method");
        return;
    }
    const auto &schema = R::schema();
    for (const auto &child : schema.children) {
        const KeySubquery keys = toListPrimaryKeySQL();
        child.planDelete(child.column + QStringLiteral(" IN (") + keys.sql + QLatin1Char(')'), keys.args,
            hardDelete, plan);
    }
    // Without a condition the statement has no WHERE and applies to the whole table.
    const QString where
        = params.where && !params.where->isEmpty() ? QStringLiteral(" WHERE ") + *params.where : QString();
    // Marking needs all three to agree: the builder soft-deletes, the caller did not ask for a
    // hard delete, and the schema does not force one.
    if (!softDeleteMode() || hardDelete || schema.builderDeleteAlwaysHard) {
        plan.add(SqlStatement(QStringLiteral("DELETE FROM ") + tableName() + where, params.whereArgs), true);
    } else {
        // The mark's value must be bound first because its placeholder stands before those of the
        // WHERE. A condition "id=?" with argument 7 gives the arguments 1, 7.
        QVariantList args;
        args.append(QVariant(qlonglong(1)));
        args.append(params.whereArgs);
        plan.add(
            SqlStatement(
                QStringLiteral("UPDATE ") + tableName() + QStringLiteral(" SET isDeleted = ?") + where, args),
            false);
    }
}

template<typename R, typename Self>
QCoro::Task<BoolResult> RecordFilterBuilder<R, Self>::delete_(bool hardDelete)
{
    DeletePlan plan;
    planDelete(hardDelete, plan);
    // A refusal drops the whole plan, including statements already added, and comes back as a
    // failed result rather than an exception.
    if (plan.refusal) {
        NorvaneLog::write(QStringLiteral("NORVANE ERROR WHEN DELETE RECORDS: ") + *plan.refusal);
        return record_filter_builder_detail::readyResult(BoolResult::failed(*plan.refusal));
    }
    return m_manager->execChangesAtomically(plan.statements, plan.lastIsDelete);
}
