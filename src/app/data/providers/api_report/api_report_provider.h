#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/user.h"
#include "data/providers/api_report/api_report_row.h"
#include "logic/app_report_functions.h"

#include <memory>
#include <optional>

class ApiReportStore;
class TaskQueue;

// The failed-call reports: every failed or timed-out back-end call becomes a
// row, is handed to the error-tracking service as one error-level log record
// and is marked sent once the service has accepted it. Rows not yet accepted
// are handed over again by sendApiReportsToServer. Secrets in the request and
// the response never reach a row or a record.
class ApiReportProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit ApiReportProvider(QObject *parent = nullptr);
    explicit ApiReportProvider(std::shared_ptr<ApiReportStore> store, QObject *parent = nullptr);
    ~ApiReportProvider() override;

    // Stores a report that is not 2xx (not awaited); a 2xx report is dropped.
    QCoro::Task<void> saveApiReport(ApiReport report);
    // Stores a time-out report (not awaited).
    QCoro::Task<void> saveApiTimeoutReport(ApiReport report);
    // Hands every unsent row over again through a new queue of 2 parallel
    // tasks pausing 2 s (period "apiReportResendPause") after each; the queue
    // of an earlier resend is cancelled. With no unsent row nothing changes.
    QCoro::Task<void> sendApiReportsToServer();

    // The queue of the last resend, or none.
    TaskQueue *reportQueue() const { return m_reportQueue.get(); }
    ApiReportStore &store() const { return *m_store; }

    // The row of a report, its texts already masked.
    static ApiReportRow rowOf(const ApiReport &report, bool isTimeout);
    // The record's text: {endpoint: ..., status_code: ..., response_time: ...,
    // request: ..., response: ..., datetime: ..., membership_no: ...,
    // branch_id: ..., staff_no: ...}, an absent value as null.
    static QString messageOf(const ApiReportRow &row, const std::optional<User> &user);
    // endpoint, membership_no, branch_id and staff_no, each only when present.
    static TextAttributes attributesOf(const ApiReportRow &row, const std::optional<User> &user);

private:
    QCoro::Task<void> _saveApiReportToDb(ApiReport report, bool isTimeout);
    // True once the record was accepted and the row saved as sent.
    static QCoro::Task<bool> _sendApiReportToServer(std::shared_ptr<ApiReportStore> store, ApiReportRow row);

    std::shared_ptr<ApiReportStore> m_store;
    std::unique_ptr<TaskQueue> m_reportQueue;
};
