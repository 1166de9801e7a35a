#pragma once

#include "orm/db_row.h"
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

#include <atomic>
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
        RecordSchema<P>::linkedAsParent() = true;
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
        // The child class's own links are declared now, before a preload
        // reads this class's records (the parents it links to are kept then).
        static_cast<void>(C::schema());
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

    // Whether some record class links to this one as its parent; set while
    // that class's schema is built.
    static std::atomic<bool> &linkedAsParent()
    {
        static std::atomic<bool> linked {false};
        return linked;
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
    // Reads the selects of its records through readRecords.
    template<typename> friend class TableRecord;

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

    // The records of class T this preload has read, by key, as read.
    template<typename T> static QHash<qint64, T> &knownRecords(PreloadSession &session)
    {
        std::shared_ptr<void> &holder = session.knownRecords(&T::schema());
        if (!holder) {
            holder = std::make_shared<QHash<qint64, T>>();
        }
        return *static_cast<QHash<qint64, T> *>(holder.get());
    }

    // Reads the records of class T that a select gives, in its order, each
    // as fromMap makes it from the row map of the row; onRecord receives it
    // with the row. Each one with an integer key is kept as read, for the
    // parent links later in the preload.
    template<typename T, typename F>
    static void readRecords(
        PreloadSession &session, const QueryParams &params, F onRecord, bool remember = true)
    {
        const std::shared_ptr<NorvaneProvider> &table = T().manager();
        // Kept only for a class that another one links to as its parent.
        remember = remember && RecordSchema<T>::linkedAsParent();
        QHash<qint64, T> &known = knownRecords<T>(session);
        std::optional<typename T::RowColumns> at;
        session.forEachRow(*table, params, [&](const DbRow &row) {
            if (!at) {
                at = T::rowColumns(row);
            }
            T record = T::fromRow(row, *at);
            if (remember && at->id >= 0 && row.kind(at->id) == DbRow::Kind::integer) {
                known.insert(row.integer(at->id), record);
            }
            onRecord(row, std::move(record));
        });
    }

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
        // Records this preload has read already are not read again.
        const QHash<qint64, P> &known = knownRecords<P>(session);
        QSet<qint64> knownKeys;
        QList<qint64> unread;
        for (const qint64 key : std::as_const(wanted)) {
            if (known.contains(key)) {
                knownKeys.insert(key);
            } else {
                unread.append(key);
            }
        }
        QHash<qint64, P> fresh;
        for (QVariantList &chunk : PreloadSession::keyChunks(unread)) {
            QueryParams params;
            params.where
                = QStringLiteral("id IN (") + PreloadSession::placeholders(chunk.size()) + QLatin1Char(')');
            params.whereArgs = std::move(chunk);
            readRecords<P>(session, params, [&](const DbRow &, P &&parent) {
                if (parent.id && !knownKeys.contains(*parent.id) && !fresh.contains(*parent.id)) {
                    fresh.insert(*parent.id, std::move(parent));
                }
            });
        }
        // Looked up once the reads are done: they add to the known records.
        const auto byKey = [&](qint64 key) -> const P * {
            if (knownKeys.contains(key)) {
                return &*known.constFind(key);
            }
            const auto it = fresh.constFind(key);
            return it == fresh.constEnd() ? nullptr : &*it;
        };
        if (!loadParents) {
            // A parent without parents of its own is read once per key, and
            // the records of the preload that link to it share it.
            for (const qsizetype i : std::as_const(waiting.records)) {
                const qint64 key = *(records.at(i).*foreignKey);
                auto parent = shared.find(key);
                if (parent == shared.end()) {
                    const P *found = byKey(key);
                    if (!found) {
                        continue;
                    }
                    parent = shared.insert(key, std::make_shared<P>(*found));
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
            if (const P *found = byKey(*(records.at(i).*foreignKey))) {
                parents.append(*found);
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
        QList<C> read;
        QHash<qint64, QList<qsizetype>> byParent;
        int parentAt = -2;
        for (const QVariantList &chunk : PreloadSession::keyChunks(waiting.keys)) {
            auto builder = C().select();
            builder.field(column, DbType::integer).inValues(chunk).and_();
            readRecords<C>(session, builder.buildParameters(), [&](const DbRow &row, C &&child) {
                if (parentAt == -2) {
                    parentAt = -1;
                    for (int c = 0; c < row.columnCount(); ++c) {
                        if (row.columnName(c) == column) {
                            parentAt = c;
                            break;
                        }
                    }
                }
                if (parentAt >= 0) {
                    if (const auto key = RecordValues::toInteger(row.value(parentAt))) {
                        byParent[*key].append(read.size());
                    }
                }
                read.append(std::move(child));
            });
        }
        // Each record gets its own child objects: a row that belongs to
        // several records of the set (the same parent twice) is copied for
        // all but its last one.
        QHash<qint64, qsizetype> uses;
        for (const qsizetype i : std::as_const(waiting.records)) {
            ++uses[*records.at(i).id];
        }
        QList<C> children;
        QList<qsizetype> starts;
        children.reserve(read.size());
        starts.reserve(waiting.records.size() + 1);
        for (const qsizetype i : std::as_const(waiting.records)) {
            starts.append(children.size());
            const qint64 parentKey = *records.at(i).id;
            const bool last = --uses[parentKey] == 0;
            const auto group = byParent.constFind(parentKey);
            if (group != byParent.constEnd()) {
                for (const qsizetype at : *group) {
                    if (last) {
                        children.append(std::move(read[at]));
                    } else {
                        children.append(read.at(at));
                    }
                }
            }
        }
        starts.append(children.size());
        C::preloadReadOn(session, children, true, false);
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
