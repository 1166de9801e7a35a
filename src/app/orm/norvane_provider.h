#pragma once

#include "orm/bool_commit_result.h"
#include "orm/bool_result.h"
#include "orm/norvane_model_base.h"
#include "orm/query_params.h"
#include "orm/row_map.h"
#include "orm/sql_statement.h"

#include <QHash>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CrudOperationsBase;
class DbConnection;
class NorvaneBatch;
class NorvaneModelProvider;
class PreloadSession;

// Access to one table of a database definition (or to the database as a
// whole when no table is named). Every operation runs on the database worker
// and is awaited on the interface thread; the first request of a run opens
// the file and initialises the tables.
class NorvaneProvider : public NorvaneModelBase
{
public:
    explicit NorvaneProvider(std::shared_ptr<const NorvaneModelProvider> model, QString tableName = {},
        QStringList primaryKeyList = {QStringLiteral("id")}, QString whereStr = QStringLiteral("id=?"));
    // A provider bound to a connection that is already open (used by the
    // initialisation itself, which must not wait for itself).
    NorvaneProvider(std::shared_ptr<const NorvaneModelProvider> model,
        std::shared_ptr<DbConnection> connection, QString tableName = {});

    const QString &tableName() const { return m_tableName; }
    const QStringList &primaryKeyList() const { return m_primaryKeyList; }
    const QString &whereStr() const { return m_whereStr; }
    const std::shared_ptr<const NorvaneModelProvider> &model() const { return m_model; }
    QString databaseName() const;

    QCoro::Task<std::shared_ptr<DbConnection>> db() const;

    // "Select * from <table> where <whereStr>" with the key values bound.
    QCoro::Task<RowList> getById(QVariantList keyValues) const;
    QCoro::Task<RowList> toList(QueryParams params) const;
    // The new row id, or none when the insert failed. Never joins a batch.
    QCoro::Task<std::optional<qint64>> insert(const CrudOperationsBase &record) const;
    QCoro::Task<std::optional<qint64>> insert(RowMap values) const;
    // Rows changed; 0 while a batch is open (the update joined it); none on failure.
    QCoro::Task<std::optional<int>> update(const CrudOperationsBase &record) const;
    QCoro::Task<std::optional<int>> update(RowMap values) const;
    QCoro::Task<BoolResult> updateBatch(QueryParams params, RowMap values) const;
    QCoro::Task<BoolResult> delete_(QueryParams params) const;
    QCoro::Task<BoolResult> execSQL(QString sql, QVariantList args = {}) const;
    QCoro::Task<BoolCommitResult> execSQLList(QStringList statements) const;
    QCoro::Task<BoolCommitResult> execSQLList(QList<SqlStatement> statements) const;
    QCoro::Task<RowList> execDataTable(QString sql, QVariantList args = {}) const;

    // Change statements (updates and deletes) that take effect together or
    // not at all. The result is the last statement's, with its count and the
    // given words ("items updated"), or the first failure. Joins an open batch.
    QCoro::Task<BoolResult> execChangesAtomically(QList<SqlStatement> statements, bool lastIsDelete) const;

    // True when a batch was already open (nothing else happens); otherwise
    // opens and registers one and yields false.
    QCoro::Task<bool> batchStart() const;
    // None when no batch is registered; otherwise commits it in one
    // transaction, clears the registration and yields each statement's
    // result (rows changed for updates and deletes). Throws DbError on failure.
    QCoro::Task<std::optional<QVariantList>> batchCommit() const;
    bool hasOpenBatch() const;

    static QHash<QString, std::shared_ptr<NorvaneBatch>> &openedBatch();

    // Runs the reads of a records' preload on the worker as one job, inside
    // one read transaction (joining the one that is open, if any). The work
    // runs on the worker thread while the caller waits.
    QCoro::Task<void> readTogether(std::function<void(PreloadSession &)> work) const;

    // The select statement of a table query.
    QString selectSql(const QueryParams &params) const;

private:
    // The operations proper. Each keeps its own copy of the provider, so a
    // caller may let the provider go while the operation runs.
    static QCoro::Task<std::shared_ptr<DbConnection>> dbOf(NorvaneProvider self);
    static QCoro::Task<std::shared_ptr<DbConnection>> tableConnection(NorvaneProvider self);
    // The connection when it is open and ready (no waiting), else null.
    // Throws DbError when the provider's table is out of use.
    std::shared_ptr<DbConnection> readyConnection(bool checkTable) const;
    static QCoro::Task<RowList> queryOf(NorvaneProvider self, QString sql, QVariantList args, bool table);
    static QCoro::Task<std::optional<qint64>> insertOf(NorvaneProvider self, RowMap values);
    static QCoro::Task<std::optional<int>> updateOf(NorvaneProvider self, RowMap values);
    static QCoro::Task<BoolResult> changeOf(NorvaneProvider self, SqlStatement statement, bool isDelete);
    static QCoro::Task<BoolResult> changesOf(
        NorvaneProvider self, QList<SqlStatement> statements, bool lastIsDelete);
    static QCoro::Task<BoolResult> execOf(NorvaneProvider self, QString sql, QVariantList args);
    static QCoro::Task<BoolCommitResult> execListOf(NorvaneProvider self, QList<SqlStatement> statements);
    static QCoro::Task<bool> batchStartOf(NorvaneProvider self);
    static QCoro::Task<std::optional<QVariantList>> batchCommitOf(NorvaneProvider self);
    static QCoro::Task<void> readTogetherOf(NorvaneProvider self, std::function<void(PreloadSession &)> work);

    std::shared_ptr<const NorvaneModelProvider> m_model;
    std::shared_ptr<DbConnection> m_boundConnection;
    QString m_tableName;
    QStringList m_primaryKeyList;
    QString m_whereStr;
};
