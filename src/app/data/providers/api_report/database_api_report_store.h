#pragma once

#include "data/providers/api_report/api_report_store.h"

// Failed-call rows in the station's database (table "apiReportRecord"), so
// unsent reports survive a restart.
class DatabaseApiReportStore final : public ApiReportStore
{
public:
    QCoro::Task<std::optional<qint64>> save(ApiReportRow row) override;
    QCoro::Task<QList<ApiReportRow>> selectUnsent() override;
};
