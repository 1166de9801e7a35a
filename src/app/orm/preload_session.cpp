#include "orm/preload_session.h"

#include "orm/db_error.h"
#include "orm/db_session.h"
#include "orm/norvane_provider.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Under the library's limit of 999 bound values per statement, with room for
// the other criteria of a child builder.
constexpr qsizetype largestChunk = 512;
constexpr qsizetype smallestChunk = 8;
} // namespace

PreloadSession::PreloadSession(DbSession &session, QString databaseName, QHash<QString, QString> unavailable)
    : m_session(session)
    , m_databaseName(std::move(databaseName))
    , m_unavailable(std::move(unavailable))
{ }

RowList PreloadSession::select(const NorvaneProvider &table, const QueryParams &params)
{
    if (table.databaseName() != m_databaseName) {
        // Every record class of a preload lives in one file; one session reads them all.
        throw std::logic_error("a preload across databases: " + table.tableName().toStdString());
    }
    if (const auto it = m_unavailable.constFind(table.tableName()); it != m_unavailable.constEnd()) {
        m_refusal = *it;
        throw DbError(*it);
    }
    RowList rows = m_session.query(table.selectSql(params), params.whereArgs);
    if (!params.columns && !rows.isEmpty()) {
        m_known[table.tableName()].unindexed.append(rows);
    }
    return rows;
}

const RowMap *PreloadSession::knownRow(const QString &table, qint64 id)
{
    const auto found = m_known.find(table);
    if (found == m_known.end()) {
        return nullptr;
    }
    Known &known = *found;
    for (const RowList &rows : std::as_const(known.unindexed)) {
        const qsizetype idAt = rows.first().indexOf(u"id");
        if (idAt < 0) {
            continue;
        }
        for (const RowMap &row : rows) {
            const QVariant &key = row.valueAt(idAt);
            if (key.typeId() == QMetaType::LongLong) {
                known.byId.insert(key.toLongLong(), row);
            }
        }
    }
    known.unindexed.clear();
    const auto row = known.byId.constFind(id);
    return row == known.byId.constEnd() ? nullptr : &*row;
}

QList<QVariantList> PreloadSession::keyChunks(const QList<qint64> &keys)
{
    QList<QVariantList> chunks;
    for (qsizetype from = 0; from < keys.size(); from += largestChunk) {
        const qsizetype count = std::min(largestChunk, keys.size() - from);
        qsizetype padded = smallestChunk;
        while (padded < count) {
            padded *= 2;
        }
        QVariantList chunk;
        chunk.reserve(padded);
        for (qsizetype i = 0; i < count; ++i) {
            chunk.append(QVariant(qlonglong(keys.at(from + i))));
        }
        while (chunk.size() < padded) {
            chunk.append(chunk.constLast());
        }
        chunks.append(std::move(chunk));
    }
    return chunks;
}

QString PreloadSession::placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    return text;
}
