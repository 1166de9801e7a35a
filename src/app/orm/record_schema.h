#pragma once

#include "orm/delete_plan.h"
#include "orm/norvane_field_base.h"
#include "orm/norvane_table_base.h"
#include "orm/preload_session.h"
#include "orm/query_params.h"
#include "orm/record_values.h"
#include "orm/row_map.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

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
        // Reads the parent of every record that lacks it, one statement for the set.
        std::function<void(PreloadSession &, QList<R> &, bool loadParents)> loadSet;
    };

    // A table whose foreign key points at this one.
    struct Child
    {
        QString table;
        QString column;
        // Empty for a link without a holder (nothing preloaded).
        std::function<bool(const R &)> isLoaded;
        // Reads (with their own preload) the child lists of every record that
        // lacks its list, one statement for the set.
        std::function<void(PreloadSession &, QList<R> &)> loadSet;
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
        link.loadSet = [foreignKey, holder](PreloadSession &session, QList<R> &records, bool loadParents) {
            loadParentSet<P>(session, records, foreignKey, holder, loadParents);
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
        link.loadSet = [holder, column](PreloadSession &session, QList<R> &records) {
            loadChildSet<C>(session, records, column, holder);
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

    // The records that still lack a link, and the distinct keys among them in
    // the order met.
    struct Waiting
    {
        QList<qsizetype> records;
        QList<qint64> keys;

        void add(qsizetype record, qint64 key, QSet<qint64> &seen)
        {
            records.append(record);
            if (!seen.contains(key)) {
                seen.insert(key);
                keys.append(key);
            }
        }
    };

    // As one "Select * from <parent> where id=?" per record would: the row
    // whether marked or not. A parent read with its own parents is one object
    // per record; one without them is shared by the records that link to it.
    template<typename P>
    static void loadParentSet(PreloadSession &session, QList<R> &records,
        std::optional<qint64> R::*foreignKey, std::shared_ptr<P> R::*holder, bool loadParents)
    {
        Waiting waiting;
        QSet<qint64> seen;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const R &r = records.at(i);
            if (r.*holder == nullptr && r.*foreignKey) {
                waiting.add(i, *(r.*foreignKey), seen);
            }
        }
        if (waiting.records.isEmpty()) {
            return;
        }
        QHash<qint64, std::shared_ptr<void>> &shared = session.sharedParents(&P::schema());
        QList<qint64> wanted;
        for (const qint64 key : std::as_const(waiting.keys)) {
            if (loadParents || !shared.contains(key)) {
                wanted.append(key);
            }
        }
        const std::shared_ptr<NorvaneProvider> &table = P().manager();
        const QString &tableName = P::definition()->tableName;
        // Rows this preload has read already are not read again.
        QHash<qint64, RowMap> byKey;
        QList<qint64> unread;
        for (const qint64 key : std::as_const(wanted)) {
            if (const RowMap *row = session.knownRow(tableName, key)) {
                byKey.insert(key, *row);
            } else {
                unread.append(key);
            }
        }
        for (QVariantList &chunk : PreloadSession::keyChunks(unread)) {
            QueryParams params;
            params.where
                = QStringLiteral("id IN (") + PreloadSession::placeholders(chunk.size()) + QLatin1Char(')');
            params.whereArgs = std::move(chunk);
            for (RowMap &row : session.select(*table, params)) {
                const auto key = RecordValues::toInteger(row.value(u"id"));
                if (key && !byKey.contains(*key)) {
                    byKey.insert(*key, std::move(row));
                }
            }
        }
        if (!loadParents) {
            // A parent without parents of its own is read once per key, and
            // the records of the preload that link to it share it.
            for (const qsizetype i : std::as_const(waiting.records)) {
                const qint64 key = *(records.at(i).*foreignKey);
                auto parent = shared.find(key);
                if (parent == shared.end()) {
                    const auto row = byKey.constFind(key);
                    if (row == byKey.constEnd()) {
                        continue;
                    }
                    parent = shared.insert(key, std::make_shared<P>(P::fromMap(*row)));
                }
                records[i].*holder = std::static_pointer_cast<P>(*parent);
            }
            return;
        }
        QList<P> parents;
        QList<qsizetype> owners;
        parents.reserve(waiting.records.size());
        owners.reserve(waiting.records.size());
        for (const qsizetype i : std::as_const(waiting.records)) {
            const auto it = byKey.constFind(*(records.at(i).*foreignKey));
            if (it != byKey.constEnd()) {
                parents.append(P::fromMap(*it));
                owners.append(i);
            }
        }
        P::preloadSet(session, parents, false, true, true);
        for (qsizetype k = 0; k < owners.size(); ++k) {
            records[owners.at(k)].*holder = std::make_shared<P>(std::move(parents[k]));
        }
    }

    // As one select of the child rows per record would (the child builder's
    // criteria and the rows' order within each record kept), then preloaded
    // themselves, all children of the set together; each record gets its own
    // child objects.
    template<typename C>
    static void loadChildSet(PreloadSession &session, QList<R> &records, const QString &column,
        std::optional<QList<std::shared_ptr<C>>> R::*holder)
    {
        Waiting waiting;
        QSet<qint64> seen;
        for (qsizetype i = 0; i < records.size(); ++i) {
            R &r = records[i];
            if ((r.*holder).has_value()) {
                continue;
            }
            if (!r.id) {
                r.*holder = QList<std::shared_ptr<C>>();
                continue;
            }
            waiting.add(i, *r.id, seen);
        }
        if (waiting.records.isEmpty()) {
            return;
        }
        const std::shared_ptr<NorvaneProvider> &table = C().manager();
        RowList rows;
        QHash<qint64, QList<qsizetype>> byParent;
        for (const QVariantList &chunk : PreloadSession::keyChunks(waiting.keys)) {
            auto builder = C().select();
            builder.field(column, DbType::integer).inValues(chunk).and_();
            for (RowMap &row : session.select(*table, builder.buildParameters())) {
                if (const auto key = RecordValues::toInteger(row.value(column))) {
                    byParent[*key].append(rows.size());
                }
                rows.append(std::move(row));
            }
        }
        RowList flat;
        QList<qsizetype> starts;
        starts.reserve(waiting.records.size() + 1);
        for (const qsizetype i : std::as_const(waiting.records)) {
            starts.append(flat.size());
            const auto group = byParent.constFind(*records.at(i).id);
            if (group != byParent.constEnd()) {
                for (const qsizetype at : *group) {
                    flat.append(rows.at(at));
                }
            }
        }
        starts.append(flat.size());
        QList<C> children = C::readListOn(session, std::move(flat), true, false);
        for (qsizetype w = 0; w < waiting.records.size(); ++w) {
            QList<std::shared_ptr<C>> loaded;
            loaded.reserve(starts.at(w + 1) - starts.at(w));
            for (qsizetype at = starts.at(w); at < starts.at(w + 1); ++at) {
                loaded.append(std::make_shared<C>(std::move(children[at])));
            }
            records[waiting.records.at(w)].*holder = std::move(loaded);
        }
    }
};
