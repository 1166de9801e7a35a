#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/templates/shift_ending_report.h"
#include "data/providers/shift/shift_status.h"
#include "logic/coroutine_waiters.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The shift identifier: the user's id (0 for none), then the UTC moment's
// year modulo 100 (no leading zero), month, day, hour, minute and second in
// two digits each.
QString _createShiftUUID(std::optional<qint64> userId, const QDateTime &momentUtc);

// The cashier's working shift: the only writer of the shift table. Opening and
// ending a shift need the back-end (an unconfirmed start removes the row, an
// unconfirmed end leaves the shift running); pausing and resuming are local.
// It also hands out the shift's running order numbers.
class ShiftProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit ShiftProvider(QObject *parent = nullptr);
    ~ShiftProvider() override;

    // The newest shift of the logged-in staff member that the back-end
    // confirmed and that is not ended, or none.
    const std::optional<Shift> &activeShift() const { return m_activeShift; }
    // The last order number handed out in the active shift; 0 until it has
    // been read from the preferences.
    qint64 incrementalNumber() const { return m_incrementalNumber; }
    // Test-only: holds a shift as active without reading the database.
    void setActiveShiftForTest(std::optional<Shift> shift) { m_activeShift = std::move(shift); }

    const QString createShiftEndPoint = QStringLiteral("createShift");
    const QString endShiftEndPoint = QStringLiteral("endShift");
    const QString checkShiftStatusEndPoint = QStringLiteral("checkShiftStatus");

    QCoro::Task<void> init();
    // Reads the active shift from the database into activeShift. Without a
    // logged-in user (with an id) nothing changes and none is returned.
    QCoro::Task<std::optional<Shift>> isThereAnActiveShift();
    // None on success, else the text to show.
    QCoro::Task<std::optional<QString>> startShift(double startDrawerAmount);
    // True when the state changed now.
    QCoro::Task<bool> pauseShift();
    QCoro::Task<bool> resumeShift();
    // True only when the back-end says "running"; an unauthenticated reply
    // reads as false and does not end the session. Notifies.
    QCoro::Task<bool> checkShiftStatusIsRunning(QString shiftId);
    // No active shift, no start time, or 24 whole hours or more between the
    // start and now (either way).
    bool isActiveShiftExpired() const;
    // The cash that should be in the drawer now; 0 without an active shift.
    QCoro::Task<double> currentCashAmountInRegister();
    // The next order number of the active shift. The new value has reached
    // the preferences file before it is returned, so a number is never given
    // twice, not even across a crash.
    QCoro::Task<qint64> shiftIncrementalNumber();
    // None on success, else the text to show; on failure the shift stays
    // active with status resumed.
    QCoro::Task<std::optional<QString>> endShift(double endDrawerAmount);

Q_SIGNALS:
    // A read of the stored counter has finished.
    void counterReady();

private:
    std::optional<Shift> m_activeShift;
    qint64 m_incrementalNumber = 0;

    QCoro::Task<std::optional<QString>> _sendStartShift(Shift &shift);
    QCoro::Task<std::optional<QString>> _sendEndShift(const Shift &shift, const ShiftEndingReport &report);
    // The "shift_report" object of the end request.
    static Json _shiftReportJson(const ShiftEndingReport &report);
    // One {"payment_id", "amount"} per method, in the map's order.
    static Json _paymentsDetailsJson(const AmountsByKey<PaymentMethod> &amounts);
    // One {"sales_channel_id", "amount"} per channel, in the map's order.
    static Json _salesChannelDetailsJson(const AmountsByKey<SalesChannel> &amounts);
    void _setShiftIncrementalNumber(qint64 value);
    QString _shiftNumberKey() const;
    // Reverts an end that was not confirmed and saves the row.
    QCoro::Task<void> _undoEnd();

    // The shift the in-memory counter belongs to.
    std::optional<QString> m_counterShiftUuid;
    bool m_counterLoading = false;
    // Reads of the counter waiting for the one loading it.
    CoroutineWaiters m_counterWaiters;
};
