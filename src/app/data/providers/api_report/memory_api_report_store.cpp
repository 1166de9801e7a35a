/*
 * Keeps reports in a list that lasts as long as the store object, following the same id rules as
 * the database store.
 */
#include "data/providers/api_report/memory_api_report_store.h"

QCoro::Task<std::optional<qint64>> MemoryApiReportStore::save(ApiReportRow row)
{
    if (!row.id) {
        // Incremented before use, so the first row gets id 1.
        row.id = ++m_lastId;
        m_rows.append(row);
        co_return row.id;
    }
    for (ApiReportRow &kept : m_rows) {
        if (kept.id == row.id) {
            kept = row;
            co_return row.id;
        }
    }
    // An id that is not in the list is refused, not inserted.
    co_return std::nullopt;
}

QCoro::Task<QList<ApiReportRow>> MemoryApiReportStore::selectUnsent()
{
    QList<ApiReportRow> out;
    for (const ApiReportRow &row : std::as_const(m_rows)) {
        if (!row.is_sent_to_server) {
            out.append(row);
        }
    }
    co_return out;
}

// Linking this source instead of the database one selects the in-memory store.
std::shared_ptr<ApiReportStore> ApiReportStore::createDefault()
{
    return std::make_shared<MemoryApiReportStore>();
}
