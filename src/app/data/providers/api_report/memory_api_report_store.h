#pragma once

#include "data/providers/api_report/api_report_store.h"

// Failed-call rows kept in memory for the run.
class MemoryApiReportStore : public ApiReportStore
{
public:
    QCoro::Task<std::optional<qint64>> save(ApiReportRow row) override;
    QCoro::Task<QList<ApiReportRow>> selectUnsent() override;

    QList<ApiReportRow> rows() const { return m_rows; }

private:
    QList<ApiReportRow> m_rows;
    qint64 m_lastId = 0;
};
