#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class DbRow;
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

    // Runs "SELECT * FROM <table>" with the criteria of params and hands
    // each row to onRow as it is read.
    void forEachRow(const NorvaneProvider &table, const QueryParams &params,
        const std::function<void(const DbRow &)> &onRow);

    // The records of one class that this preload has read, by key, as read
    // (before their links were filled), so that a parent already read is not
    // read again: a row reads alike within the transaction. The class is
    // named by the address of its schema; the holder is its own
    // QHash<qint64, R>, made by the class's code on first use.
    std::shared_ptr<void> &knownRecords(const void *recordClass) { return m_knownRecords[recordClass]; }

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
    QHash<const void *, std::shared_ptr<void>> m_knownRecords;
    QHash<const void *, QHash<qint64, std::shared_ptr<void>>> m_sharedParents;
};
