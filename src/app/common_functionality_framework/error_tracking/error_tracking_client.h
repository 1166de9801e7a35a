#pragma once

#include "common_functionality_framework/error_tracking/error_tracking_dsn.h"
#include "logic/error_tracking_sink.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LocalErrorLog;
class QNetworkAccessManager;
class TaskQueue;

// The program's error-tracking client. With a DSN (setting
// "errorTrackingDsn") it sends exceptions with their stack traces and
// structured log records as protocol envelopes to that service over HTTPS;
// without one they go to a size-bounded log file in the data folder
// ("error_tracking.log", limit from the setting "errorTrackingLogLimitBytes").
// It never throws and never blocks the interface thread; the DSN is never
// written anywhere. Lives on the interface thread; the two capture calls may
// come from any thread.
class ErrorTrackingClient final : public QObject, public ErrorTrackingSink
{
    Q_OBJECT
public:
    // A client made from the settings, released on its own thread whichever
    // thread drops the last reference.
    static std::shared_ptr<ErrorTrackingClient> create();
    // create(), installed as the program's error-tracking sink.
    static std::shared_ptr<ErrorTrackingClient> install();
    ~ErrorTrackingClient() override;

    static QString localLogFileName() { return QStringLiteral("error_tracking.log"); }
    static constexpr qint64 defaultLocalLogLimit = 1024 * 1024;

    // Not awaited: the event or record goes out behind the caller. An event
    // without a stack trace gets the stack of the caller.
    void captureEvent(const ErrorEvent &event) override;
    void captureLog(const LogRecord &record) override;
    // sendLog(): accepted once the service answered 2xx or the local log has it.
    QCoro::Task<bool> deliverLog(LogRecord record) override { return sendLog(std::move(record)); }

    // True once the service accepted it (a 2xx answer) or, without a
    // service, once it is in the local log file.
    QCoro::Task<bool> sendEvent(ErrorEvent event);
    QCoro::Task<bool> sendLog(LogRecord record);

    bool hasService() const { return m_dsn.has_value(); }
    QString localLogPath() const;
    qint64 localLogLimit() const;

private:
    ErrorTrackingClient();

    QCoro::Task<bool> post(QByteArray envelope);
    QCoro::Task<bool> writeLocally(QByteArray line);
    // Sends one envelope; the answer is false on any failure, a time-out
    // included, and when the client goes away first.
    QFuture<bool> startPost(const QByteArray &envelope);
    static QCoro::Task<void> exchange(
        QPointer<ErrorTrackingClient> self, QByteArray envelope, std::shared_ptr<bool> accepted);

    std::optional<ErrorTrackingDsn> m_dsn;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<TaskQueue> m_sending;
    std::unique_ptr<LocalErrorLog> m_localLog;
};
