/*
 * Gives a preload its table reads and the helpers that split keys into IN lists. RecordSchema cuts
 * its keys with keyChunks, puts each chunk into a query and passes that to forEachRow, which
 * checks the database and the table before the shared session runs the select.
 */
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
// Doubling from 8 lands exactly on 512, so padding never passes largestChunk and only seven sizes
// occur. Keep largestChunk a power-of-two multiple of this value.
constexpr qsizetype smallestChunk = 8;
} // namespace

PreloadSession::PreloadSession(DbSession &session, QString databaseName, QHash<QString, QString> unavailable)
    : m_session(session)
    , m_databaseName(std::move(databaseName))
    , m_unavailable(std::move(unavailable))
{ }

void PreloadSession::forEachRow(
    const NorvaneProvider &table, const QueryParams &params, const std::function<void(const DbRow &)> &onRow)
{
    if (table.databaseName() != m_databaseName) {
        // Every record class of a preload lives in one file; one session reads them all.
        throw std::logic_error("a preload across databases: " + table.tableName().toStdString());
    }
    if (const auto it = m_unavailable.constFind(table.tableName()); it != m_unavailable.constEnd()) {
        // Stored before the throw, so refusal() can still give the reason after the exception has
        // unwound the preload.
        m_refusal = *it;
        throw DbError(*it);
    }
    m_session.forEachRow(table.selectSql(params), params.whereArgs, onRow);
}

// For 600 keys this gives a chunk of 512 and one of 88 padded to 128. No keys give no chunks,
// hence no statement.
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
            // Repeating a key inside an IN list does not return its row twice.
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
