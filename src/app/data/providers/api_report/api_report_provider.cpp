/*
 * Turns failed back-end calls into masked rows, stores them and forwards them as log records. A
 * save starts a background task that writes the row first and sends it only once it has an id, so
 * that the sent mark can later update the same row. A rejected record stays unsent in the store,
 * where sendApiReportsToServer finds it and passes it through the same static send function. The
 * coroutines share the store by shared_ptr, which lets a send outlive the provider.
 */
#include "data/providers/api_report/api_report_provider.h"

#include "data/providers/api_report/api_report_store.h"
#include "data/providers/authorization/authorization_provider.h"
#include "logic/iso_date_time.h"
#include "logic/named_periods.h"
#include "logic/report_secret_mask.h"
#include "logic/task_queue.h"
#include "logic/task_scope.h"

using namespace std::chrono_literals;

namespace {
// Writes an absent text as the word null, which makes it look the same as a present text "null".
QString orNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// Gives the user signed in at the moment of the call, or nothing when the service is not found or
// nobody is signed in.
std::optional<User> sessionUser()
{
    if (AuthorizationProvider *authorization = MainApiController::findService<AuthorizationProvider>()) {
        if (authorization->auth()) {
            return authorization->auth()->user;
        }
    }
    return std::nullopt;
}
} // namespace

// Takes the store from createDefault(), whose definition depends on which store source is linked;
// the other constructor accepts a given store.
ApiReportProvider::ApiReportProvider(QObject *parent)
    : ApiReportProvider(ApiReportStore::createDefault(), parent)
{ }

ApiReportProvider::ApiReportProvider(std::shared_ptr<ApiReportStore> store, QObject *parent)
    : MainApiController(parent)
    , m_store(std::move(store))
{ }

ApiReportProvider::~ApiReportProvider() = default;

ApiReportRow ApiReportProvider::rowOf(const ApiReport &report, bool isTimeout)
{
    ApiReportRow row;
    row.date_time = report.dateTime;
    row.api = report.api;
    // Masked before the row can reach the store. Sending masks again, so apply has to accept its
    // own output.
    row.api_request = ReportSecretMask::apply(report.apiRequest);
    if (report.apiResponse) {
        row.api_response = ReportSecretMask::apply(*report.apiResponse);
    }
    if (report.apiCallDuration) {
        // The count is taken without conversion, so the report's duration has to be in
        // milliseconds already.
        row.api_response_time_in_milliseconds = report.apiCallDuration->count();
    }
    if (report.statusCode) {
        row.status_code = *report.statusCode;
    }
    row.is_timeout = isTimeout;
    row.is_sent_to_server = false;
    return row;
}

// Joins the values without quoting or escaping. A row for "orders" with status 500 after 120 ms
// starts "{endpoint: orders, status_code: 500, response_time: 120, request: ".
QString ApiReportProvider::messageOf(const ApiReportRow &row, const std::optional<User> &user)
{
    // The time-out flag wins over a stored code: a timed-out row with status 504 still reads
    // "timeout".
    const QString statusCode = row.is_timeout
        ? QStringLiteral("timeout")
        : (row.status_code ? QString::number(*row.status_code) : QStringLiteral("null"));
    const QString responseTime = row.api_response_time_in_milliseconds
        ? QString::number(*row.api_response_time_in_milliseconds)
        : QStringLiteral("null");
    const QString dateTime = row.date_time ? IsoDateTime::format(*row.date_time) : QStringLiteral("null");
    const QString membership = user ? orNull(user->membership_no) : QStringLiteral("null");
    const QString branch
        = user && user->branch_id ? QString::number(*user->branch_id) : QStringLiteral("null");
    const QString staff = user ? orNull(user->staff_no) : QStringLiteral("null");
    return QStringLiteral("{endpoint: ") + orNull(row.api) + QStringLiteral(", status_code: ") + statusCode
        + QStringLiteral(", response_time: ") + responseTime + QStringLiteral(", request: ")
        + orNull(row.api_request) + QStringLiteral(", response: ") + orNull(row.api_response)
        + QStringLiteral(", datetime: ") + dateTime + QStringLiteral(", membership_no: ") + membership
        + QStringLiteral(", branch_id: ") + branch + QStringLiteral(", staff_no: ") + staff
        + QLatin1Char('}');
}

// Leaves absent values out, where messageOf writes null for them.
TextAttributes ApiReportProvider::attributesOf(const ApiReportRow &row, const std::optional<User> &user)
{
    TextAttributes out;
    if (row.api) {
        out.append({QStringLiteral("endpoint"), *row.api});
    }
    if (user && user->membership_no) {
        out.append({QStringLiteral("membership_no"), *user->membership_no});
    }
    if (user && user->branch_id) {
        out.append({QStringLiteral("branch_id"), QString::number(*user->branch_id)});
    }
    if (user && user->staff_no) {
        out.append({QStringLiteral("staff_no"), *user->staff_no});
    }
    return out;
}

QCoro::Task<void> ApiReportProvider::saveApiReport(ApiReport report)
{
    if (!report.isSuccessful()) {
        TaskScope::of(this).start(
            _saveApiReportToDb(std::move(report), false), QStringLiteral("ApiReportProvider::saveApiReport"));
    }
    co_return;
}

QCoro::Task<void> ApiReportProvider::saveApiTimeoutReport(ApiReport report)
{
    TaskScope::of(this).start(_saveApiReportToDb(std::move(report), true),
        QStringLiteral("ApiReportProvider::saveApiTimeoutReport"));
    co_return;
}

QCoro::Task<void> ApiReportProvider::_saveApiReportToDb(ApiReport report, bool isTimeout)
{
    // The store is held here, so a provider that goes away meanwhile takes nothing with it.
    const std::shared_ptr<ApiReportStore> store = m_store;
    // Taken before the first co_await, because this may be gone once the save resumes.
    const QPointer<ApiReportProvider> self(this);
    ApiReportRow row = rowOf(report, isTimeout);
    const std::optional<qint64> id = co_await store->save(row);
    // Without an id the row could not be marked as sent later, so a report that failed to save is
    // not sent either.
    if (!id) {
        co_return;
    }
    row.id = id;
    // The lambda captures nothing and receives store and row as parameters, which live in the
    // coroutine frame; captures would die with the temporary lambda while the task is still
    // suspended.
    TaskScope::startFor(
        self,
        [](std::shared_ptr<ApiReportStore> target, ApiReportRow saved) -> QCoro::Task<void> {
            co_await _sendApiReportToServer(std::move(target), std::move(saved));
        }(store, std::move(row)),
        QStringLiteral("ApiReportProvider::_sendApiReportToServer"));
}

QCoro::Task<bool> ApiReportProvider::_sendApiReportToServer(
    std::shared_ptr<ApiReportStore> store, ApiReportRow row)
{
    // Rows kept before secrets were masked get masked on their way out too.
    if (row.api_request) {
        row.api_request = ReportSecretMask::apply(*row.api_request);
    }
    if (row.api_response) {
        row.api_response = ReportSecretMask::apply(*row.api_response);
    }
    // Read at sending time, so a resent row carries the user signed in now, who may differ from
    // the one signed in when the call failed.
    const std::optional<User> user = sessionUser();
    const bool accepted
        = co_await appLogInfoToServerAndDataDog(messageOf(row, user), attributesOf(row, user));
    if (!accepted) {
        // Left unsent for the next resend.
        co_return false;
    }
    // Marked only after acceptance. If this second save fails, the stored row keeps its unsent
    // mark and the next resend hands the record over again.
    row.is_sent_to_server = true;
    const std::optional<qint64> saved = co_await store->save(row);
    co_return saved.has_value();
}

QCoro::Task<void> ApiReportProvider::sendApiReportsToServer()
{
    QPointer<ApiReportProvider> self(this);
    const std::shared_ptr<ApiReportStore> store = m_store;
    const QList<ApiReportRow> rows = co_await store->selectUnsent();
    // The check covers the use of m_reportQueue below, as no co_await follows it. Returning on an
    // empty list also leaves an earlier queue running.
    if (!self || rows.isEmpty()) {
        co_return;
    }
    // Replacing the queue cancels the tasks of the last resend that have not
    // started; those already running finish.
    m_reportQueue
        = std::make_unique<TaskQueue>(2, NamedPeriods::get(QStringLiteral("apiReportResendPause"), 2s));
    for (const ApiReportRow &row : rows) {
        // Store and row are captured by value, since the task may run after this coroutine and its
        // row list have ended.
        m_reportQueue->add(
            [store, row]() -> QCoro::Task<void> { co_await _sendApiReportToServer(store, row); });
    }
}
