#pragma once

#include "orm/row_map.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class DbSession;
class NorvaneProvider;
class QueryParams;

// The reads of one records' preload, made on the database worker inside one
// read transaction, so that the rows of all its links agree with each other.
// A table that the initialisation left out of use is refused as every table
// read refuses it.
class PreloadSession
{
public:
    PreloadSession(DbSession &session, QString databaseName, QHash<QString, QString> unavailable);

    // "SELECT * FROM <table>" with the criteria of params. The rows are kept
    // by their key for the rest of the preload.
    RowList select(const NorvaneProvider &table, const QueryParams &params);
    // A row of the table that this preload has read already, as
    // "SELECT * FROM <table> WHERE id=?" would read it again inside the same
    // transaction; null when none was read.
    const RowMap *knownRow(const QString &table, qint64 id);

    // The parents of one record class read so far without their own
    // parents, by key: one object shared by every record of the preload that
    // links to it. The class is named by the address of its schema.
    QHash<qint64, std::shared_ptr<void>> &sharedParents(const void *recordClass)
    {
        return m_sharedParents[recordClass];
    }

    // The reason given when a table was refused.
    const std::optional<QString> &refusal() const { return m_refusal; }

    // Keys in statements of at most 512 each. A chunk is padded
    // (its last key repeated) to one of a few fixed sizes, so that the same
    // statement texts come back and their prepared forms are reused.
    static QList<QVariantList> keyChunks(const QList<qint64> &keys);
    // "?,?,?" for a chunk.
    static QString placeholders(qsizetype count);

private:
    DbSession &m_session;
    QString m_databaseName;
    QHash<QString, QString> m_unavailable;
    std::optional<QString> m_refusal;
    // The rows read per table, indexed by key on the first look-up.
    struct Known
    {
        QList<RowList> unindexed;
        QHash<qint64, RowMap> byId;
    };
    QHash<QString, Known> m_known;
    QHash<const void *, QHash<qint64, std::shared_ptr<void>>> m_sharedParents;
};
