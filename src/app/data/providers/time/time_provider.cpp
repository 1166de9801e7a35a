/*
 * Judges whether the device clock agrees with the server's and keeps track of whether the server
 * can be reached. A successful check that brings a time makes it the reference, stores it and
 * restarts the timer with a live stopwatch. Each tick then compares the clock with the reference
 * plus the elapsed time. When a check fails and no timer runs, one starts without a stopwatch, and
 * its ticks advance a stored count of seconds instead. Reference and count are both kept in the
 * preferences, so ticks can go on from them without a server.
 */
#include "data/providers/time/time_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/app_clock.h"
#include "logic/app_report_functions.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/iso_date_time.h"
#include "logic/named_periods.h"
#include "logic/number_text.h"
#include "logic/task_scope.h"

#include <cstdlib>

using namespace std::chrono_literals;

namespace {
const QString endpoint = QStringLiteral("checkServerConnection");

void report(const QString &text)
{
    startDetached(appReportErrorToServerAndFireBase(text), QStringLiteral("TimeProvider"));
}
} // namespace

TimeProvider::TimeProvider(QObject *parent)
    : MainApiController(parent)
{ }

TimeProvider::~TimeProvider() = default;

std::chrono::milliseconds TimeProvider::tickPeriod()
{
    return NamedPeriods::get(QStringLiteral("serverTimeCheckPeriod"), 15s);
}

QDateTime TimeProvider::currentUTCMoment()
{
    return AppClock::nowUtc();
}

void TimeProvider::changeConnectionAvailability(bool value, bool useNotifyListeners)
{
    m_isConnectedToServer = value;
    // Listeners are told even when the value is the same as before.
    if (useNotifyListeners) {
        notifyListeners();
    }
}

void TimeProvider::checkIfLocalTimerIsValid(
    const QDateTime &localNow, const QDateTime &serverNow, bool noLiveStopWatch, bool useNotifyListeners)
{
    // The absolute value treats a clock that runs ahead like one that lags, and msecsTo() compares
    // instants, so the time zones don't matter.
    const qint64 difference = std::abs(localNow.msecsTo(serverNow));
    // Whole units are compared. With a live stopwatch 4 min 59 s gives 4 and is valid, while 5 min
    // gives 5 and is not. Without one the estimate is rougher, so anything under a full hour
    // passes.
    const bool valid = noLiveStopWatch ? difference / 3'600'000 == 0 : difference / 60'000 <= 4;
    const bool changedValue = valid != m_isLocalTimeValid;
    m_isLocalTimeValid = valid;
    if (changedValue && useNotifyListeners) {
        notifyListeners();
    }
}

bool TimeProvider::isTimerActive() const
{
    return m_timer && m_timer->isActive();
}

qint64 TimeProvider::stopwatchElapsedMs() const
{
    // Uses the monotonic clock, so changing the system time, the very thing being checked, doesn't
    // shift the measure. Without a running stopwatch the result is 0.
    return m_stopwatchStartedAtMs ? std::max<qint64>(0, AppClock::monotonicMs() - *m_stopwatchStartedAtMs)
                                  : 0;
}

qint64 TimeProvider::stopwatchElapsedSeconds() const
{
    return stopwatchElapsedMs() / 1000;
}

// Gives none on success and the error text on failure. A reply with a missing or unreadable time
// still counts as success, as the server did answer.
QCoro::Task<std::optional<QString>> TimeProvider::checkConnectivityToServer()
{
    QPointer<TimeProvider> self(this);
    // No network notice for this check: its own handler does nothing.
    const NetworkErrorHook quiet = [](const SocketException &) {};
    const ApiResponse response
        = co_await callApiEndPoint(endpoint, HttpMethod::GET, Json(), defaultTimeout(), true, quiet);
    // The provider may have been destroyed during the request, so no member may be touched past
    // this point without this test.
    if (!self) {
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    if (response.success) {
        m_isConnectedToServer = true;
        const auto timeIt = response.bodyResponse.find("time");
        if (timeIt != response.bodyResponse.end() && !timeIt->is_null()) {
            const std::optional<QString> text = JsonText::stringValue(*timeIt);
            const std::optional<QDateTime> serverTime = text ? IsoDateTime::parse(*text) : std::nullopt;
            if (serverTime) {
                // Set before the three calls below: the saving reads this member, and ticks
                // measure from it.
                m_lastServerTime = serverTime->toUTC();
                _saveLastServerTimeRecorded();
                // Judged without notifying, because the single notification at the end covers all
                // changes of this check.
                checkIfLocalTimerIsValid(currentUTCMoment(), *m_lastServerTime, false, false);
                _startTimerAfterLoadServerTime(true);
            } else {
                // The clock stays as last judged; the odd reply is worth knowing about.
                report(QStringLiteral("The server time is not a date: ")
                    + JsonText::dumpText(*timeIt).left(100));
            }
        }
    } else {
        // A running timer is left alone: its stopwatch still measures correctly from the last
        // server time. Restarting it here would throw that away for the coarser stored count.
        if (!isTimerActive()) {
            _startTimerAfterLoadServerTime(false);
        }
        m_isConnectedToServer = false;
        result = handlingErrorFromApiResponse(response);
    }
    notifyListeners();
    co_return result;
}

void TimeProvider::cancelTimer()
{
    if (m_timer) {
        m_timer->stop();
    }
}

// Must follow directly on a new reference when live, because the elapsed time is counted from this
// call.
void TimeProvider::_startTimerAfterLoadServerTime(bool liveStopwatch)
{
    cancelTimer();
    m_stopwatchStartedAtMs.reset();
    if (liveStopwatch) {
        // The stored count starts over together with the reference. Without a stopwatch it is
        // kept, so that offline ticks carry on from it.
        _saveLastStopwatchRecorded(0);
        m_stopwatchStartedAtMs = AppClock::monotonicMs();
    }
    // Made and connected only once; connecting at each restart would run several ticks for one
    // timeout.
    if (!m_timer) {
        m_timer = std::make_unique<ClockTimer>();
        connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
            if (m_ticking) {
                return; // the previous tick is still reading the store
            }
            TaskScope::of(this).start(onTick(), QStringLiteral("TimeProvider tick"));
        });
    }
    m_timer->start(tickPeriod());
}

QCoro::Task<void> TimeProvider::onTick()
{
    QPointer<TimeProvider> self(this);
    m_ticking = true;
    // Read before anything suspends, so the elapsed time belongs to the reference taken just below
    // even if a check restarts the stopwatch meanwhile.
    const bool live = isStopwatchRunning();
    const qint64 elapsedMs = stopwatchElapsedMs();
    if (live) {
        // Keeps the stored count current, so that a later offline tick resumes near the real
        // elapsed time.
        _saveLastStopwatchRecorded(elapsedMs / 1000);
    }
    std::optional<QDateTime> reference = m_lastServerTime;
    if (!reference) {
        reference = co_await _loadLastServerTimeRecorded();
        if (!self) {
            co_return;
        }
    }
    // Without a reference there is nothing to compare with, and without a root view ticking ends.
    // The timer stays stopped until a check starts it again, and the flag must be cleared or those
    // later ticks would all be skipped.
    if (!reference || !AppShell::current().rootViewExists()) {
        cancelTimer();
        m_ticking = false;
        co_return;
    }
    if (live) {
        checkIfLocalTimerIsValid(currentUTCMoment(), reference->addMSecs(elapsedMs));
    } else {
        // A missing or unreadable count starts from 0. With 120 stored, the clock is compared with
        // the reference plus 120 seconds, and 120 plus offlineTickSeconds is saved for the next
        // tick.
        const qint64 elapsed = (co_await _loadLastStopwatchRecorded()).value_or(0);
        if (!self) {
            co_return;
        }
        _saveLastStopwatchRecorded(elapsed + offlineTickSeconds);
        // The last argument selects the one-hour tolerance, as this count grows by fixed steps and
        // isn't measured.
        checkIfLocalTimerIsValid(currentUTCMoment(), reference->addSecs(elapsed), true);
    }
    m_ticking = false;
}

void TimeProvider::_saveLastServerTimeRecorded()
{
    if (!m_lastServerTime) {
        return;
    }
    // Started without waiting, so the caller continues before the value is stored.
    TaskScope::of(this).start(
        SharedPreferencesController::saveItem(IsoDateTime::format(*m_lastServerTime), serverTimeItem(), this),
        QStringLiteral("TimeProvider::_saveLastServerTimeRecorded"));
}

void TimeProvider::_saveLastStopwatchRecorded(qint64 seconds)
{
    TaskScope::of(this).start(
        SharedPreferencesController::saveItem(QString::number(seconds), stopwatchItem(), this),
        QStringLiteral("TimeProvider::_saveLastStopwatchRecorded"));
}

// Each way of failing gives none, which makes the tick stop the timer. A read error or a bad date
// is also reported; finding nothing stored is not.
QCoro::Task<std::optional<QDateTime>> TimeProvider::_loadLastServerTimeRecorded()
{
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(serverTimeItem(), this);
    } catch (const std::exception &error) {
        report(QStringLiteral("The stored server time cannot be read: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    if (!stored) {
        co_return std::nullopt;
    }
    const std::optional<QDateTime> parsed = IsoDateTime::parse(*stored);
    if (!parsed) {
        report(QStringLiteral("The stored server time is not a date"));
    }
    co_return parsed ? std::optional<QDateTime>(parsed->toUTC()) : std::nullopt;
}

QCoro::Task<std::optional<qint64>> TimeProvider::_loadLastStopwatchRecorded()
{
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(stopwatchItem(), this);
    } catch (const std::exception &) {
        // Silent, unlike the server time above: the caller simply counts from 0.
        co_return std::nullopt;
    }
    if (!stored) {
        co_return std::nullopt;
    }
    co_return NumberText::parseInteger(*stored);
}
