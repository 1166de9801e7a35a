/*
 * Accepts error events and log records, brings them to the client's own thread and either posts
 * them as envelopes or appends them as JSON lines to the local log. The constructor decides which:
 * with a usable DSN a send runs through post(), the task queue, exchange() and startPost();
 * without one through boundedLine() and writeLocally(). The capture calls fix the time, and for
 * events the stack, before changing threads, because both would be wrong afterwards. A send
 * reports its outcome as a bool and turns exceptions into false.
 */
#include "common_functionality_framework/error_tracking/error_tracking_client.h"

#include "common_functionality_framework/error_tracking/error_tracking_envelope.h"
#include "common_functionality_framework/error_tracking/local_error_log.h"
#include "common_functionality_framework/error_tracking/stack_trace.h"
#include "logic/app_clock.h"
#include "logic/app_paths.h"
#include "logic/awaitable_result.h"
#include "logic/error_tracking.h"
#include "logic/log_categories.h"
#include "logic/named_periods.h"
#include "logic/runtime_settings.h"
#include "logic/task_queue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorofuture.h>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
// Sends in flight at once, and sends that may wait behind them while the
// service is slow; past that, new ones are dropped rather than piled up.
constexpr int parallelSends = 4;
constexpr int maxWaitingSends = 100;

QString clientName()
{
    return QStringLiteral("tavrix/") + QStringLiteral(TAVRIX_VERSION_TEXT);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

std::string isoText(const QDateTime &time)
{
    return utf8(time.toUTC().toString(Qt::ISODateWithMs));
}

QByteArray dumped(const Json &value)
{
    // An indent of -1 keeps the record on one line, with line breaks inside strings escaped. The
    // replace handler swaps invalid UTF-8 for a replacement character, where the default handler
    // would throw and lose the record.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// One line of the local log, cut down to fit the limit: first without its
// stack trace and attributes, then with a shorter message. Empty when even
// that does not fit.
QByteArray boundedLine(Json entry, qint64 limit)
{
    QByteArray line = dumped(entry);
    // The extra byte is the newline that LocalErrorLog adds; without it a line of exactly the
    // limit would pass here and be refused there.
    if (line.size() + 1 <= limit) {
        return line;
    }
    entry.erase("stackTrace");
    entry.erase("attributes");
    entry["truncated"] = true;
    QString message = QString::fromStdString(entry.value("message", std::string()));
    // Halves the message until the line fits: one of 5 characters is tried at 5, 2, 1 and 0. The
    // empty message gets its own try before giving up, so the loop ends even when the remaining
    // fields alone are too long.
    for (;;) {
        entry["message"] = utf8(message);
        line = dumped(entry);
        if (line.size() + 1 <= limit) {
            return line;
        }
        if (message.isEmpty()) {
            return {};
        }
        message.truncate(message.size() / 2);
    }
}

qint64 configuredLimit()
{
    bool ok = false;
    const qint64 limit = RuntimeSettings::value(QStringLiteral("errorTrackingLogLimitBytes")).toLongLong(&ok);
    // A setting that is no number, zero or negative falls back to the default of 1048576 bytes.
    return ok && limit > 0 ? limit : ErrorTrackingClient::defaultLocalLogLimit;
}
} // namespace

std::shared_ptr<ErrorTrackingClient> ErrorTrackingClient::create()
{
    // The network manager and the queued calls belong to the client's thread, so a last reference
    // dropped elsewhere hands the deletion over. Without an application object no event loop would
    // carry out deleteLater(), so the client is deleted at once.
    return std::shared_ptr<ErrorTrackingClient>(new ErrorTrackingClient(), [](ErrorTrackingClient *client) {
        if (QThread::currentThread() == client->thread() || !QCoreApplication::instance()) {
            delete client;
        } else {
            client->deleteLater();
        }
    });
}

std::shared_ptr<ErrorTrackingClient> ErrorTrackingClient::install()
{
    auto client = create();
    ErrorTracking::setSink(client);
    return client;
}

ErrorTrackingClient::ErrorTrackingClient()
{
    const QString dsnText = RuntimeSettings::text(QStringLiteral("errorTrackingDsn")).trimmed();
    // Empty text also gives no DSN, but it is the normal way to ask for the local log; just a
    // non-empty text that fails to parse is worth the warning.
    m_dsn = ErrorTrackingDsn::parse(dsnText);
    if (!dsnText.isEmpty() && !m_dsn) {
        // The setting itself is not repeated: it holds the service's key.
        qCWarning(
            lcApi, "error tracking: the DSN setting is not a usable address; events go to the local log");
    }
    m_network = new QNetworkAccessManager(this);
    m_sending = std::make_unique<TaskQueue>(parallelSends, 0ms);
    m_localLog = std::make_unique<LocalErrorLog>(AppPaths::dataFile(localLogFileName()), configuredLimit());
}

// The queue is released first, while m_network still exists: that is a child object, freed by the
// QObject base after this body.
ErrorTrackingClient::~ErrorTrackingClient()
{
    // Sends still waiting end as not delivered; lines being written finish.
    m_sending.reset();
    m_localLog.reset();
}

QString ErrorTrackingClient::localLogPath() const
{
    return m_localLog->path();
}

qint64 ErrorTrackingClient::localLogLimit() const
{
    return m_localLog->limit();
}

void ErrorTrackingClient::captureEvent(const ErrorEvent &event)
{
    ErrorEvent copy = event;
    if (copy.stackTrace.isEmpty()) {
        // Taken here because on the client's thread the stack would show the event loop instead of
        // the caller. The 1 leaves out this method, besides capture() itself.
        copy.stackTrace = StackTrace::capture(1);
    }
    if (!copy.time.isValid()) {
        copy.time = AppClock::nowUtc();
    }
    // Nobody awaits the send; it never throws, so dropping its task is enough.
    auto start = [this, copy] { [[maybe_unused]] auto sending = sendEvent(copy); };
    // On the client's own thread the send starts at once and runs up to its first suspension. From
    // another thread it is posted, and Qt drops the posted call if the client is destroyed first,
    // so the captured this is not used afterwards.
    if (QThread::currentThread() == thread()) {
        start();
    } else {
        QMetaObject::invokeMethod(this, start, Qt::QueuedConnection);
    }
}

void ErrorTrackingClient::captureLog(const LogRecord &record)
{
    LogRecord copy = record;
    if (!copy.time.isValid()) {
        copy.time = AppClock::nowUtc();
    }
    // The lambda holds a copy because it may run after the caller's record is gone. Log records
    // get a time but no stack trace.
    auto start = [this, copy] { [[maybe_unused]] auto sending = sendLog(copy); };
    if (QThread::currentThread() == thread()) {
        start();
    } else {
        QMetaObject::invokeMethod(this, start, Qt::QueuedConnection);
    }
}

// The event is taken by value: the coroutine may be suspended long after the caller's object has
// ended.
QCoro::Task<bool> ErrorTrackingClient::sendEvent(ErrorEvent event)
{
    try {
        const QDateTime now = AppClock::nowUtc();
        // captureEvent() has filled this in already; direct callers of sendEvent() may not have.
        if (!event.time.isValid()) {
            event.time = now;
        }
        const QString id = ErrorTrackingEnvelope::newId();
        if (m_dsn) {
            // Awaiting inside the try block matters: returning the task itself would let a later
            // exception pass the catch below.
            co_return co_await post(ErrorTrackingEnvelope::forEvent(event, id, now));
        }
        Json entry = Json::object();
        entry["time"] = isoText(event.time);
        entry["kind"] = "event";
        entry["id"] = utf8(id);
        entry["type"] = utf8(event.type);
        entry["message"] = utf8(event.message);
        entry["stackTrace"] = utf8(event.stackTrace);
        entry["attributes"] = event.attributes;
        co_return co_await writeLocally(boundedLine(std::move(entry), m_localLog->limit()));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> ErrorTrackingClient::sendLog(LogRecord record)
{
    try {
        const QDateTime now = AppClock::nowUtc();
        if (!record.time.isValid()) {
            record.time = now;
        }
        if (m_dsn) {
            // Each record gets a fresh trace id, so records are not tied to one another by it.
            co_return co_await post(
                ErrorTrackingEnvelope::forLog(record, ErrorTrackingEnvelope::newId(), now));
        }
        Json entry = Json::object();
        entry["time"] = isoText(record.time);
        entry["kind"] = "log";
        entry["level"] = utf8(errorLevelText(record.level));
        entry["message"] = utf8(record.message);
        entry["attributes"] = record.attributes;
        co_return co_await writeLocally(boundedLine(std::move(entry), m_localLog->limit()));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> ErrorTrackingClient::post(QByteArray envelope)
{
    // With 100 sends waiting, the next one is given up here and reported as not delivered, before
    // anything is queued for it.
    if (m_sending->waitingCount() >= maxWaitingSends) {
        co_return false;
    }
    // The queued work yields no value, so the answer travels through this flag. It is shared
    // because the work and this coroutine may end in either order.
    auto accepted = std::make_shared<bool>(false);
    QPointer<ErrorTrackingClient> self(this);
    // The lambda is made outside the co_await expression: GCC 12 frees the
    // captures of a lambda made inside one twice.
    TaskQueue::Work work = [self, envelope, accepted] { return exchange(self, envelope, accepted); };
    QCoro::Task<void> sending = m_sending->run(std::move(work));
    bool delivered = false;
    try {
        co_await std::move(sending);
        delivered = *accepted;
    } catch (...) {
        delivered = false;
    }
    co_return delivered;
}

// Static, with a guarded pointer, because queued work may start after the client is gone; the flag
// then stays false. Once the request has started, self is not used again.
QCoro::Task<void> ErrorTrackingClient::exchange(
    QPointer<ErrorTrackingClient> self, QByteArray envelope, std::shared_ptr<bool> accepted)
{
    if (!self) {
        co_return;
    }
    QFuture<bool> answer = self->startPost(envelope);
    *accepted = co_await answer;
}

QFuture<bool> ErrorTrackingClient::startPost(const QByteArray &envelope)
{
    // Needs a DSN: m_dsn is read unchecked, and the sends call post() just when it is set.
    QNetworkRequest request(m_dsn->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setHeader(QNetworkRequest::UserAgentHeader, clientName());
    request.setRawHeader("X-Sentry-Auth", m_dsn->authHeader(clientName()));
    QNetworkReply *reply = m_network->post(request, envelope);

    // The reply owns its time-out; a reply that goes away unanswered (the
    // client ends) drops the last hold on the result, which then says false.
    AwaitableResult<bool> result(false);
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    // abort() makes the reply emit finished with an error, so a time-out takes the same path as
    // other failures and gives false.
    connect(limit, &QTimer::timeout, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, reply, [reply, result] {
        // Without an HTTP answer the attribute is missing and reads as 0, which lies outside 200
        // to 299.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.complete(reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
        reply->deleteLater();
    });
    limit->start(NamedPeriods::limit(QStringLiteral("errorTrackingSendTimeout"), 30s));
    return result.future();
}

QCoro::Task<bool> ErrorTrackingClient::writeLocally(QByteArray line)
{
    // An empty line is how boundedLine() says that nothing fits the limit.
    if (line.isEmpty()) {
        co_return false;
    }
    co_return co_await m_localLog->append(std::move(line));
}
