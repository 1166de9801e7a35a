#pragma once

#include "orm/bool_result.h"
#include "orm/row_map.h"
#include "orm/table_base.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DbRow;
class NorvaneProvider;
class PreloadSession;
class QueryParams;
template<typename R> class RecordSchema;

// The behaviour every record class shares, driven by the class's schema
// (R::schema()). A record class derives from TableRecord<itself>, declares
// one optional member per column and its holders, and is explicitly
// instantiated in its own source file.
template<typename R> class TableRecord : public TableBase
{
public:
    // "id", every column in the table's order, then "isDeleted" when set.
    // forQuery: truth values 1/0 and date-times as milliseconds; forJson:
    // date-times as UTC text (it wins over forQuery for date-times).
    RowMap toMap(bool forJson = false, bool forQuery = false) const override;
    // The JSON text of toMap with forJson set.
    QString toJson() const;
    // Fills empty columns with their table defaults, and isDeleted with false.
    void _setDefaultValues();

    // A record from a row map, read leniently; soft-delete flag off.
    static R fromMap(const RowMap &map);
    // Records from row maps in order; with preload each one's child lists are
    // read too (recursively), with preload or loadParents its parents. The
    // reads go link by link for the whole set of records, in one read
    // transaction.
    static QCoro::Task<QList<R>> fromMapList(RowList maps, bool preload = false, bool loadParents = false);
    // The records of a select of the table, as fromMapList of its rows gives
    // them; with preload or loadParents the select and the reads of the
    // links run together in one read transaction.
    static QCoro::Task<QList<R>> selectList(QueryParams params, bool preload, bool loadParents);

    // Inserts the row when id is empty or 0, else updates the row of the id.
    // The row's id, or none when the insert failed or no row was updated.
    // The record itself receives a new id, so it must outlive the save.
    QCoro::Task<std::optional<qint64>> save();
    // The row of an id, marked or not; with loadParents its parents too.
    QCoro::Task<std::optional<R>> getById(std::optional<qint64> id, bool loadParents = false) const;
    // Deletes the child rows first (through their builders), then marks the
    // row, or removes it when hardDelete is set or it is already marked; all
    // in one transaction.
    QCoro::Task<BoolResult> delete_(bool hardDelete = false) const;

    // The table's manager, shared by the records of the class.
    const std::shared_ptr<NorvaneProvider> &manager() const;

protected:
    TableRecord() = default;
    // For the record's constructor: the defaults of a new record.
    void applyNewRecordDefaults();
    // The parent of a foreign key (none when the key is empty).
    template<typename P>
    static QCoro::Task<std::optional<P>> parentOf(std::optional<qint64> key, bool loadParents);

private:
    // The links of other record classes read through these, on the worker.
    template<typename> friend class RecordSchema;

    // Where the record's values sit in the rows of one select: the key, each
    // column in the schema's order, the soft-delete mark and each parent's
    // nested map key (-1: absent), found as a row map's look-ups find them.
    struct RowColumns
    {
        int id = -1;
        int deleted = -1;
        QList<int> columns;
        QList<int> parents;
    };
    static RowColumns rowColumns(const DbRow &row);
    // The record of the current row, exactly as fromMap makes it from the
    // row map that DbSession::query would give for that row.
    static R fromRow(const DbRow &row, const RowColumns &at);
    // fromMap's reading, over a source of values (a row map or a row).
    template<typename Values> static R fromValues(const Values &values);

    static QCoro::Task<std::optional<R>> readById(
        std::shared_ptr<NorvaneProvider> manager, std::optional<qint64> id, bool loadParents);
    static QCoro::Task<QList<R>> readList(RowList maps, bool preload, bool loadParents);
    // Runs preloadSet in one job on the worker.
    static QCoro::Task<void> preloadOnWorker(
        QList<R> &records, bool children, bool parents, bool passLoadParents);
    // The child lists (children) and parents (parents, with their own parents
    // when passLoadParents) of every record of the set, one read per link.
    static void preloadSet(
        PreloadSession &session, QList<R> &records, bool children, bool parents, bool passLoadParents);
    // The preload of readList on the worker, for records just read.
    static void preloadReadOn(PreloadSession &session, QList<R> &records, bool preload, bool loadParents);
};
