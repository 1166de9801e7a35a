#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;

// The station's clock and the reachability of the back-end. The local clock
// counts as valid while it agrees with the server's time: the last time
// received plus the time elapsed since (less than 5 minutes apart), or, with
// no server time in this run, the stored server time plus the stored elapsed
// seconds (less than one hour apart). The reference is stored as
// "serverTime" and "Stopwatch" and refreshed every 15 seconds (period
// "serverTimeCheckPeriod").
class TimeProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit TimeProvider(QObject *parent = nullptr);
    ~TimeProvider() override;

    static QString serverTimeItem() { return QStringLiteral("serverTime"); }
    static QString stopwatchItem() { return QStringLiteral("Stopwatch"); }
    // The elapsed seconds each offline tick adds to the stored "Stopwatch".
    static constexpr qint64 offlineTickSeconds = 15;
    static std::chrono::milliseconds tickPeriod();

    // The one clock of the program: the local clock's current moment in UTC,
    // never corrected by the server's time.
    static QDateTime currentUTCMoment();

    // The last server check succeeded (cleared by a network error as well).
    bool isConnectedToServer() const { return m_isConnectedToServer; }
    // The local clock agrees with the server reference.
    bool isLocalTimeValid() const { return m_isLocalTimeValid; }
    // The server time received in this run.
    const std::optional<QDateTime> &lastServerTime() const { return m_lastServerTime; }

    void changeConnectionAvailability(bool value, bool useNotifyListeners = true);
    // Asks the back-end for its time (no network notice on failure) and
    // judges the local clock by it.
    QCoro::Task<std::optional<QString>> checkConnectivityToServer();
    // Normal rule: |server - local| in whole minutes is at most 4. Without a
    // live stopwatch: in whole hours it is 0.
    void checkIfLocalTimerIsValid(const QDateTime &localNow, const QDateTime &serverNow,
        bool noLiveStopWatch = false, bool useNotifyListeners = true);

    bool isTimerActive() const;
    bool isStopwatchRunning() const { return m_stopwatchStartedAtMs.has_value(); }
    // Whole seconds since the server time was received; 0 when not running.
    qint64 stopwatchElapsedSeconds() const;

private:
    bool m_isConnectedToServer = true;
    bool m_isLocalTimeValid = true;
    std::optional<QDateTime> m_lastServerTime;

    void _startTimerAfterLoadServerTime(bool liveStopwatch);
    void _saveLastServerTimeRecorded();
    void _saveLastStopwatchRecorded(qint64 seconds);
    QCoro::Task<std::optional<QDateTime>> _loadLastServerTimeRecorded();
    QCoro::Task<std::optional<qint64>> _loadLastStopwatchRecorded();
    QCoro::Task<void> onTick();
    void cancelTimer();
    qint64 stopwatchElapsedMs() const;

    std::unique_ptr<ClockTimer> m_timer;
    std::optional<qint64> m_stopwatchStartedAtMs; // monotonic; none while stopped
    bool m_ticking = false;
};
