#pragma once

#include "orm/delete_plan.h"
#include "orm/norvane_field_base.h"
#include "orm/norvane_table_base.h"
#include "orm/row_map.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

// How a record class maps onto its table: each column's member, the parent
// and child links, and the few rules in which a table departs from the
// family. One instance per record class, built on first use.
template<typename R> class RecordSchema
{
public:
    using Member = std::variant<std::optional<qint64> R::*, std::optional<double> R::*,
        std::optional<QString> R::*, std::optional<bool> R::*, std::optional<QDateTime> R::*>;

    struct Column
    {
        QString name;
        DbType type;
        bool foreignKey;
        std::optional<QVariant> defaultValue;
        Member member;
    };

    // A foreign-key column of this table with the holder of the parent record.
    struct Parent
    {
        QString column;
        // The key under which a row map may carry the parent's own map.
        QString mapKey;
        std::function<bool(const R &)> isLoaded;
        std::function<void(R &, const RowMap &)> setFromMap;
        std::function<QCoro::Task<void>(R &, bool loadParents)> load;
    };

    // A table whose foreign key points at this one.
    struct Child
    {
        QString table;
        QString column;
        // Empty for a link without a holder (nothing preloaded).
        std::function<bool(const R &)> isLoaded;
        std::function<QCoro::Task<void>(R &, bool preload)> load;
        // Deletes the child rows selected by a condition (a key subquery of the parents).
        std::function<void(const QString &condition, const QVariantList &args, bool hard, DeletePlan &plan)>
            planDelete;
        // Deletes the child rows of one parent.
        std::function<void(qint64 parentId, bool hard, DeletePlan &plan)> planDeleteOfParent;
    };

    explicit RecordSchema(std::shared_ptr<NorvaneTableBase> definition)
        : definition(std::move(definition))
    { }

    template<typename T> RecordSchema &column(const QString &name, std::optional<T> R::*member)
    {
        const NorvaneFieldBase *field = definition->field(name);
        if (!field) {
            throw std::logic_error("a record column that its table does not define: " + name.toStdString());
        }
        if (!kindMatches<T>(field->dbType)) {
            throw std::logic_error("a record column of the wrong kind: " + name.toStdString());
        }
        if (columns.size() >= definition->fields.size()
            || definition->fields.at(columns.size())->fieldName != name) {
            throw std::logic_error("record columns out of the table's order at: " + name.toStdString());
        }
        columns.append(
            Column {name, field->dbType, field->isRelationship(), field->defaultValue, Member(member)});
        return *this;
    }

    // A parent link; the parent class P gives its table name for the nested map.
    template<typename P>
    RecordSchema &parent(std::optional<qint64> R::*foreignKey, std::shared_ptr<P> R::*holder)
    {
        Parent link;
        link.column = columnNameOf(foreignKey);
        link.mapKey = P::definition()->tableName;
        link.isLoaded = [holder](const R &r) { return r.*holder != nullptr; };
        link.setFromMap
            = [holder](R &r, const RowMap &map) { r.*holder = std::make_shared<P>(P::fromMap(map)); };
        link.load = [foreignKey, holder](R &r, bool loadParents) -> QCoro::Task<void> {
            return loadParent<P>(r, r.*foreignKey, holder, loadParents);
        };
        parents.append(std::move(link));
        return *this;
    }

    // A child link with the holder of the preloaded child list.
    template<typename C>
    RecordSchema &child(const QString &column, std::optional<QList<std::shared_ptr<C>>> R::*holder)
    {
        Child link = childLink<C>(column);
        link.isLoaded = [holder](const R &r) { return (r.*holder).has_value(); };
        link.load = [holder, column](R &r, bool preload) -> QCoro::Task<void> {
            return loadChildren<C>(r, r.id, column, holder, preload);
        };
        children.append(std::move(link));
        return *this;
    }

    // A child link that only cascades deletes (nothing is preloaded).
    template<typename C> RecordSchema &childWithoutHolder(const QString &column)
    {
        children.append(childLink<C>(column));
        return *this;
    }

    // Checks that every column of the table has its member.
    RecordSchema &complete()
    {
        if (columns.size() != definition->fields.size()) {
            throw std::logic_error(
                "a record misses columns of its table: " + definition->tableName.toStdString());
        }
        return *this;
    }

    QString className() const { return definition->modelName; }
    const QString &tableName() const { return definition->tableName; }

    std::shared_ptr<NorvaneTableBase> definition;
    QList<Column> columns;
    QList<Parent> parents;
    QList<Child> children;

    // Parents are read only with preload (not for loadParents alone).
    bool parentsOnlyWithPreload = false;
    // Preloaded parents are read without their own parents.
    bool parentsWithoutTheirParents = false;
    // The record's delete marks children and itself by its mark alone, without the hard flag.
    bool recordDeleteIgnoresHardFlag = false;
    // The record's delete always removes rows for good.
    bool recordDeleteAlwaysHard = false;
    // The builder's delete always removes rows for good.
    bool builderDeleteAlwaysHard = false;

private:
    template<typename T> static bool kindMatches(DbType type)
    {
        if constexpr (std::is_same_v<T, qint64>) {
            return type == DbType::integer;
        } else if constexpr (std::is_same_v<T, double>) {
            return type == DbType::real;
        } else if constexpr (std::is_same_v<T, QString>) {
            return type == DbType::text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return type == DbType::bool_;
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return type == DbType::datetimeUtc || type == DbType::datetime;
        } else {
            return false;
        }
    }

    QString columnNameOf(std::optional<qint64> R::*member) const
    {
        for (const Column &c : columns) {
            if (const auto *m = std::get_if<std::optional<qint64> R::*>(&c.member); m && *m == member) {
                return c.name;
            }
        }
        throw std::logic_error("a parent link on a column that is not listed");
    }

    template<typename C> Child childLink(const QString &column)
    {
        Child link;
        link.table = C::definition()->tableName;
        link.column = column;
        link.planDelete
            = [](const QString &condition, const QVariantList &args, bool hard, DeletePlan &plan) {
                  auto builder = C().select();
                  builder.where(condition, args);
                  builder.planDelete(hard, plan);
              };
        link.planDeleteOfParent = [column](qint64 parentId, bool hard, DeletePlan &plan) {
            auto builder = C().select();
            builder.field(column, DbType::integer).equals(parentId).and_();
            builder.planDelete(hard, plan);
        };
        return link;
    }

    template<typename P>
    static QCoro::Task<void> loadParent(
        R &r, std::optional<qint64> key, std::shared_ptr<P> R::*holder, bool loadParents)
    {
        std::optional<P> parent = co_await P().getById(key, loadParents);
        if (parent) {
            r.*holder = std::make_shared<P>(std::move(*parent));
        }
    }

    template<typename C>
    static QCoro::Task<void> loadChildren(R &r, std::optional<qint64> id, QString column,
        std::optional<QList<std::shared_ptr<C>>> R::*holder, bool preload)
    {
        QList<std::shared_ptr<C>> loaded;
        if (id) {
            auto builder = C().select();
            builder.field(column, DbType::integer).equals(*id).and_();
            QList<C> records = co_await builder.toList(preload, false);
            loaded.reserve(records.size());
            for (C &record : records) {
                loaded.append(std::make_shared<C>(std::move(record)));
            }
        }
        r.*holder = std::move(loaded);
    }
};
