#pragma once

#include "orm/bool_result.h"
#include "orm/conjunction_base.h"
#include "orm/delete_plan.h"
#include "orm/record_field.h"
#include "orm/row_map.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class NorvaneProvider;

// The query builder of a record class R (Self is the table's builder class,
// which adds one column getter per column). A builder is made by the
// record's select(), collects criteria, and serves one terminal operation;
// the operations copy what they need, so the builder may go right after the
// call. Explicitly instantiated in each builder's source file.
template<typename R, typename Self> class RecordFilterBuilder : public ConjunctionBase
{
public:
    using Field = RecordField<Self>;

    explicit RecordFilterBuilder(const R &record);

    // A criterion on any column of the table.
    Field field(const QString &column, DbType type) { return Field(self(), column, type); }

    // Joins the next criterion; nothing before the first one.
    Self &and_()
    {
        addAnd();
        return *self();
    }
    // A condition written by our own code; values are bound, never written in.
    Self &where(const QString &condition)
    {
        addWhere(condition, std::monostate());
        return *self();
    }
    Self &where(const QString &condition, const QVariant &value)
    {
        addWhere(condition, value);
        return *self();
    }
    Self &where(const QString &condition, const QVariantList &values)
    {
        addWhere(condition, values);
        return *self();
    }
    // At most one row.
    Self &top()
    {
        addTop();
        return *self();
    }
    Self &orderByDesc(const QString &column)
    {
        addOrderByDesc(column);
        return *self();
    }

    QCoro::Task<RowList> toMapList();
    QCoro::Task<QList<R>> toList(bool preload = false, bool loadParents = false);
    // The first row as a record, or none.
    QCoro::Task<std::optional<R>> toSingle();
    // A JSON array of the records in their JSON form (nothing preloaded).
    QCoro::Task<QString> toJson();
    // Deletes the selected rows and, first, their children through the
    // children's builders: marks them, or removes them for good when
    // hardDelete is set or the builder does not soft-delete. One transaction.
    QCoro::Task<BoolResult> delete_(bool hardDelete = false);

    // Adds the statements of delete_ to a plan (used by the cascades).
    void planDelete(bool hardDelete, DeletePlan &plan);

private:
    Self *self() { return static_cast<Self *>(this); }

    std::shared_ptr<NorvaneProvider> m_manager;
};
