#pragma once

#include "data/providers/api_report/api_report_row.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Where the failed-call rows are kept.
class ApiReportStore
{
public:
    virtual ~ApiReportStore() = default;

    // Inserts a row without an id, updates a row with one. The row's id, or
    // none when it could not be saved. Never throws.
    virtual QCoro::Task<std::optional<qint64>> save(ApiReportRow row) = 0;
    // Every row whose report has not been handed over yet, in row order.
    virtual QCoro::Task<QList<ApiReportRow>> selectUnsent() = 0;

    // The store the program uses.
    static std::shared_ptr<ApiReportStore> createDefault();
};
