/*
 * Takes the cashier's shift through start, pause, resume and end, hands out its order numbers and
 * works out the cash in its drawer. m_activeShift is the state in memory; pausing and resuming
 * change it and then save a copy. A start is saved locally, confirmed by the back-end and then
 * made active, while an end is marked in memory, confirmed and saved last. The provider can be
 * destroyed during a co_await, so methods that use members afterwards hold a QPointer to
 * themselves and test it first.
 */
#include "data/providers/shift/shift_provider.h"

#include "data/models/base_model.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/withdrawal.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_ending_links.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/error_tracking.h"
#include "logic/iso_date_time.h"
#include "logic/named_periods.h"

#include <QPointer>

#include <cstdlib>
#include <exception>

using namespace std::chrono_literals;

namespace {

// Follows the shift's uuid in the preferences key, so each shift keeps its own counter.
const QString counterItemSuffix = QStringLiteral("_shiftIncrementalNumber");

std::chrono::milliseconds createShiftTimeout()
{
    return NamedPeriods::limit(QStringLiteral("createShiftTimeout"), 45s);
}

std::chrono::milliseconds endShiftTimeout()
{
    return NamedPeriods::limit(QStringLiteral("endShiftTimeout"), 45s);
}

std::chrono::milliseconds checkShiftStatusTimeout()
{
    return NamedPeriods::limit(QStringLiteral("checkShiftStatusTimeout"), 3s);
}

// Null when there is no authorization service or no session. The pointer leads into the provider's
// own data, so callers copy what they need from it before their first co_await, during which the
// session may change.
const Auth *session()
{
    const auto *authorization = MainApiController::findService<AuthorizationProvider>();
    if (!authorization || !authorization->auth()) {
        return nullptr;
    }
    return &*authorization->auth();
}

bool isLoggedIn()
{
    const auto *authorization = MainApiController::findService<AuthorizationProvider>();
    return authorization && authorization->isLoggedIn();
}

// Pads with a leading zero, so 7 becomes "07" and 12 stays "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The cash that stayed in the drawer: what was handed over less the change.
double cashFigure(const std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> &payments)
{
    // A payment of 100 handed over with 35 given back counts as 65. Payments without a handed-over
    // cash amount are skipped, and a list that was not loaded counts as 0.
    double sum = 0;
    if (!payments) {
        return sum;
    }
    for (const auto &payment : *payments) {
        if (payment && payment->cash_inputted_amount) {
            sum += *payment->cash_inputted_amount - payment->cash_remaining_amount.value_or(0);
        }
    }
    return sum;
}

} // namespace

// User 42 starting on 7 March 2025 at 09:05:02 UTC gets "42250307090502". The moment is converted
// to UTC first, so the station's time zone does not change the result.
QString _createShiftUUID(std::optional<qint64> userId, const QDateTime &momentUtc)
{
    const QDateTime utc = momentUtc.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::number(userId.value_or(0)) + QString::number(date.year() % 100) + twoDigits(date.month())
        + twoDigits(date.day()) + twoDigits(time.hour()) + twoDigits(time.minute())
        + twoDigits(time.second());
}

ShiftProvider::ShiftProvider(QObject *parent)
    : MainApiController(parent)
{ }

ShiftProvider::~ShiftProvider() = default;

QCoro::Task<void> ShiftProvider::init()
{
    co_await isThereAnActiveShift();
}

QCoro::Task<std::optional<Shift>> ShiftProvider::isThereAnActiveShift()
{
    const Auth *auth = session();
    if (!auth || !auth->user || !auth->user->id) {
        co_return std::nullopt;
    }
    const qint64 userId = *auth->user->id;
    QPointer<ShiftProvider> self(this);
    std::optional<Shift> latest = co_await Shift::latestShiftOf(userId);
    if (!self) {
        co_return std::nullopt;
    }
    // Just the newest shift is looked at. A stored index that matches no status is treated like an
    // ended shift, so the active shift is cleared.
    const auto status = latest ? shiftStatusFromIndex(latest->status_index) : std::nullopt;
    if (status && *status != ShiftStatus::ended) {
        m_activeShift = latest;
        co_return latest;
    }
    m_activeShift.reset();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ShiftProvider::startShift(double startDrawerAmount)
{
    const Auth *auth = session();
    if (!isLoggedIn() || !auth || !auth->user) {
        co_return QStringLiteral("No user logged-in");
    }
    const User user = *auth->user;
    Shift shift;
    shift.token = auth->token;
    shift.start_at = TimeProvider::currentUTCMoment();
    shift.status_index = shiftStatusIndex(ShiftStatus::started);
    shift.user_id = user.id;
    shift.membership_number = user.membership_no;
    shift.branch_id = user.branch_id;
    shift.uuid = _createShiftUUID(user.id, *shift.start_at);
    shift.start_drawer_amount = startDrawerAmount;

    QPointer<ShiftProvider> self(this);
    std::optional<qint64> savedId;
    // The row is saved before the back-end is asked, and an exception is turned into a missing id
    // so that both kinds of failure end in the same message.
    try {
        savedId = co_await shift.save();
    } catch (const std::exception &error) {
        ErrorTracking::captureException(error, QStringLiteral("saving a new shift"));
        savedId.reset();
    }
    if (!savedId) {
        co_return QStringLiteral("Failed to create shift Locally");
    }
    if (!self) {
        co_return QStringLiteral("Failed to create shift on the server");
    }

    // The shift goes in by reference and comes back with the back-end's id and shift number filled
    // in, which the copy kept as the active shift needs.
    const std::optional<QString> failure = co_await _sendStartShift(shift);
    // The row already exists locally at this point, so a start that did not go through has to take
    // it out again. If the removal fails as well, that is logged and the caller still gets the
    // reason the start failed.
    if (failure || !self) {
        const BoolResult removed = co_await shift.delete_(true);
        if (!removed.success) {
            ErrorTracking::log(ErrorLevel::Error, QStringLiteral("an unconfirmed shift could not be removed"),
                Json {{"shift_uuid", JsonText::toStd(shift.uuid.value_or(QString()))}});
        }
        co_return failure.value_or(QStringLiteral("Failed to create shift on the server"));
    }

    // The active shift must be set before the counter, because the counter's key and its owner are
    // both taken from the active shift's uuid.
    m_activeShift = shift;
    _setShiftIncrementalNumber(0);
    co_return std::nullopt;
}

// Changes the shift only after a good reply. The reference has to stay valid across the awaits,
// which holds because startShift keeps the shift in its own suspended frame while it waits.
QCoro::Task<std::optional<QString>> ShiftProvider::_sendStartShift(Shift &shift)
{
    Json body = Json::object();
    body["uuid"] = JsonText::toStd(shift.uuid.value_or(QString()));
    body["last_shift_amount"] = shift.start_drawer_amount.value_or(0);
    body["start_at"] = JsonText::toStd(shift.start_at ? IsoDateTime::format(*shift.start_at) : QString());

    const ApiResponse response
        = co_await callApiEndPoint(createShiftEndPoint, HttpMethod::POST, body, createShiftTimeout());
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    const auto id = BaseModel::stringFieldParser(response.bodyResponse, "id");
    const auto number = BaseModel::stringFieldParser(response.bodyResponse, "shift_number");
    // The converted number is thrown away; the conversion only tests that the id is an integer. A
    // missing id, an empty one or one such as "12a" makes the start fail even though the call
    // itself succeeded. The id is then kept as text.
    bool isInteger = false;
    if (id && !id->isEmpty()) {
        id->toLongLong(&isInteger);
    }
    if (!isInteger) {
        co_return QStringLiteral("Failed to create shift on the server");
    }
    shift.server_id = *id;
    shift.server_shift_number = number;
    // Second save of the same shift, now with the back-end's id and number.
    co_await shift.save();
    co_return std::nullopt;
}

QCoro::Task<bool> ShiftProvider::pauseShift()
{
    if (!m_activeShift) {
        co_return false;
    }
    // Pausing twice or pausing an ended shift changes nothing and writes nothing.
    const auto status = shiftStatusFromIndex(m_activeShift->status_index);
    if (status == ShiftStatus::paused || status == ShiftStatus::ended) {
        co_return false;
    }
    m_activeShift->status_index = shiftStatusIndex(ShiftStatus::paused);
    // The save works on a copy in this coroutine's frame, so it does not depend on m_activeShift
    // staying the same while the write is under way.
    Shift row = *m_activeShift;
    co_await row.save();
    co_return true;
}

QCoro::Task<bool> ShiftProvider::resumeShift()
{
    // Just a missing or ended shift is refused. A shift that is started or already resumed is also
    // set to resumed, saved and answered with true.
    if (!m_activeShift || shiftStatusFromIndex(m_activeShift->status_index) == ShiftStatus::ended) {
        co_return false;
    }
    m_activeShift->status_index = shiftStatusIndex(ShiftStatus::resumed);
    Shift row = *m_activeShift;
    co_await row.save();
    co_return true;
}

QCoro::Task<bool> ShiftProvider::checkShiftStatusIsRunning(QString shiftId)
{
    Json body = Json::object();
    body["shift_id"] = JsonText::toStd(shiftId);
    // Whether this shift still runs is asked at start-up; an expired session
    // must not log the staff member out from here.
    const UnauthenticatedHook ignoreUnauthenticated = [] {};
    QPointer<ShiftProvider> self(this);
    const ApiResponse response = co_await callApiEndPoint(checkShiftStatusEndPoint, HttpMethod::POST, body,
        checkShiftStatusTimeout(), true, {}, ignoreUnauthenticated);
    // A failed or timed-out call gives false just like any status other than "running", so false
    // alone does not prove that the shift has ended. The active shift is left as it is either way.
    const bool running = response.success
        && JsonText::stringValue(BaseModel::field(response.bodyResponse, "status"))
            == QStringLiteral("running");
    if (self) {
        notifyListeners();
    }
    co_return running;
}

bool ShiftProvider::isActiveShiftExpired() const
{
    if (!m_activeShift || !m_activeShift->start_at) {
        return true;
    }
    const qint64 elapsedMs = m_activeShift->start_at->msecsTo(TimeProvider::currentUTCMoment());
    // The division drops the part hour: 23 h 59 min counts as 23 and is not expired, exactly 24 h
    // is. The absolute value covers a clock that was set back, so a start 25 hours in the future
    // counts as 25 and is expired.
    const qint64 wholeHours = std::llabs(elapsedMs / (3600LL * 1000LL));
    return wholeHours >= 24;
}

QCoro::Task<double> ShiftProvider::currentCashAmountInRegister()
{
    if (!m_activeShift || !m_activeShift->id) {
        co_return 0.0;
    }
    // All the sums below belong to this copy, even if another shift becomes active during the
    // awaits.
    const Shift shift = *m_activeShift;

    double withdrawals = 0;
    const QList<Withdrawal> rows = co_await Withdrawal::ofShift(*shift.id);
    for (const Withdrawal &row : rows) {
        withdrawals += row.amount.value_or(0);
    }
    const double ordersCash = co_await ShiftEndingLinks::current().ordersCash(shift);

    // Deposits and their refunds count with their cash part alone, less the change; a row whose
    // payments are not loaded adds 0.
    double depositsCash = 0;
    if (auto query = shift.getOrderInsurances()) {
        const QList<OrderInsurance> deposits = co_await query->toList(true);
        for (const OrderInsurance &deposit : deposits) {
            depositsCash += cashFigure(deposit.loadedRestaurantOrderPayments);
        }
    }
    double refundsCash = 0;
    if (auto query = shift.getOrderInsuranceRefunds()) {
        const QList<OrderInsuranceRefund> refunds = co_await query->toList(true);
        for (const OrderInsuranceRefund &refund : refunds) {
            refundsCash += cashFigure(refund.loadedRestaurantOrderPayments);
        }
    }
    // With 200 at the start, 540 from orders, 60 from deposits, 100 withdrawn and 20 refunded, the
    // drawer should hold 680.
    co_return shift.start_drawer_amount.value_or(0) + ordersCash + depositsCash - withdrawals - refundsCash;
}

QString ShiftProvider::_shiftNumberKey() const
{
    const QString uuid = m_activeShift && m_activeShift->uuid ? *m_activeShift->uuid : QString();
    return uuid + counterItemSuffix;
}

void ShiftProvider::_setShiftIncrementalNumber(qint64 value)
{
    // Memory has the new value at once, while the write to the preferences is not waited for. A
    // value of 0 also means "not read yet", so the next request for a number reads the stored
    // entry again.
    m_incrementalNumber = value;
    m_counterShiftUuid = m_activeShift ? m_activeShift->uuid : std::nullopt;
    SharedPreferencesController::saveItem(QString::number(value), _shiftNumberKey(), this);
}

QCoro::Task<qint64> ShiftProvider::shiftIncrementalNumber()
{
    QPointer<ShiftProvider> self(this);
    // One caller at a time reads the stored counter. The condition is tested again after waking,
    // because another caller may have begun a new read in the meantime.
    while (m_counterLoading) {
        co_await m_counterWaiters.wait();
        if (!self) {
            co_return 0;
        }
    }
    // The in-memory counter belongs to one shift; another active shift
    // (another staff member logged in) reads its own.
    const std::optional<QString> uuid = m_activeShift ? m_activeShift->uuid : std::nullopt;
    if (uuid != m_counterShiftUuid) {
        m_incrementalNumber = 0;
        m_counterShiftUuid = uuid;
    }
    // Taken before the awaits below, so the number is stored under the shift it was counted for
    // even if the active shift changes.
    const QString key = _shiftNumberKey();
    if (m_incrementalNumber == 0) {
        m_counterLoading = true;
        std::optional<QString> stored;
        // The exception must not leave the method here: m_counterLoading would stay true and later
        // callers would wait for ever.
        try {
            stored = co_await SharedPreferencesController::getDataItem(key, this);
        } catch (const std::exception &error) {
            ErrorTracking::captureException(error, QStringLiteral("reading the shift's order counter"));
        }
        if (!self) {
            co_return 0;
        }
        // The flag is lowered and the value set before the waiters wake, so that they leave their
        // loop and count on from the loaded number.
        m_counterLoading = false;
        bool ok = false;
        const qint64 value = stored ? stored->trimmed().toLongLong(&ok) : 0;
        m_incrementalNumber = ok ? value : 0;
        m_counterWaiters.wakeAll();
        Q_EMIT counterReady();
    }
    // Raising the member and copying it happen without a suspension between them, so overlapping
    // calls get different numbers: after a stored 7, one gets 8 and the other 9. The copy is what
    // is saved and returned, since the member may have moved on by then.
    const qint64 next = ++m_incrementalNumber;
    co_await SharedPreferencesController::saveItem(QString::number(next), key, this);
    // The number goes on an order only once it is on disk: after a crash the
    // next start continues above it.
    if (PreferencesFileStore *store = PreferencesFileStore::current()) {
        co_await store->flush();
    }
    co_return next;
}

QCoro::Task<void> ShiftProvider::_undoEnd()
{
    if (!m_activeShift) {
        co_return;
    }
    // The status becomes resumed whatever it was before the end was tried, including paused.
    m_activeShift->status_index = shiftStatusIndex(ShiftStatus::resumed);
    m_activeShift->ended_at.reset();
    m_activeShift->end_drawer_amount.reset();
    Shift row = *m_activeShift;
    co_await row.save();
}

QCoro::Task<std::optional<QString>> ShiftProvider::endShift(double endDrawerAmount)
{
    if (!m_activeShift) {
        co_return QStringLiteral("No active shift");
    }
    // The end is marked in memory alone for now; the table is not written until the back-end has
    // agreed. Meanwhile pauseShift and resumeShift refuse, as they see an ended shift. The copy in
    // "ending" feeds the report, the request and the final save, so all three carry the same end
    // time and amount.
    m_activeShift->status_index = shiftStatusIndex(ShiftStatus::ended);
    m_activeShift->ended_at = TimeProvider::currentUTCMoment();
    m_activeShift->end_drawer_amount = endDrawerAmount;
    const Shift ending = *m_activeShift;
    QPointer<ShiftProvider> self(this);

    std::optional<ShiftEndingReport> report;
    QString reportFailure = QStringLiteral("Failed to prepare the shift report");
    try {
        report = co_await ShiftEndingLinks::current().endShiftReport(ending);
    } catch (const std::exception &error) {
        ErrorTracking::captureException(error, QStringLiteral("computing the shift end report"));
        report.reset();
    }
    if (!self) {
        co_return reportFailure;
    }
    // The undo waits until after the try block because C++ allows no co_await inside a catch
    // handler; the empty report carries the failure out to here.
    if (!report) {
        co_await _undoEnd();
        co_return reportFailure;
    }

    const std::optional<QString> failure = co_await _sendEndShift(ending, *report);
    if (!self) {
        co_return failure;
    }
    if (failure) {
        co_await _undoEnd();
        co_return failure;
    }
    // From here on the end is confirmed and is no longer undone.
    Shift row = ending;
    co_await row.save();
    if (!self) {
        co_return std::nullopt;
    }
    // A printing error is recorded but does not fail the end, because the back-end and the table
    // already have the shift as ended.
    try {
        co_await ShiftEndingLinks::current().printShiftReceipt(row, *report);
    } catch (const std::exception &error) {
        ErrorTracking::captureException(error, QStringLiteral("printing the shift report"));
    }
    if (self) {
        m_activeShift.reset();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ShiftProvider::_sendEndShift(
    const Shift &shift, const ShiftEndingReport &report)
{
    Json body = Json::object();
    // Values the shift lacks are sent as null, unlike in the start request, where a missing uuid
    // or start time becomes an empty string.
    body["shift_id"] = shift.server_id ? Json(JsonText::toStd(*shift.server_id)) : Json();
    body["uuid"] = shift.uuid ? Json(JsonText::toStd(*shift.uuid)) : Json();
    body["token"] = shift.token ? Json(JsonText::toStd(*shift.token)) : Json();
    body["user_id"] = shift.user_id ? Json(*shift.user_id) : Json();
    body["shift_report"] = _shiftReportJson(report);
    const ApiResponse response
        = co_await callApiEndPoint(endShiftEndPoint, HttpMethod::POST, body, endShiftTimeout());
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    co_return std::nullopt;
}

Json ShiftProvider::_paymentsDetailsJson(const AmountsByKey<PaymentMethod> &amounts)
{
    Json out = Json::array();
    for (const auto &[method, amount] : amounts.entries()) {
        // The id travels as text and the amount as a number; a method without an id is sent as
        // "0".
        out.push_back(Json {
            {"payment_id", JsonText::toStd(QString::number(method->id.value_or(0)))}, {"amount", amount}});
    }
    return out;
}

Json ShiftProvider::_salesChannelDetailsJson(const AmountsByKey<SalesChannel> &amounts)
{
    Json out = Json::array();
    for (const auto &[channel, amount] : amounts.entries()) {
        out.push_back(Json {{"sales_channel_id", JsonText::toStd(QString::number(channel->id.value_or(0)))},
            {"amount", amount}});
    }
    return out;
}

Json ShiftProvider::_shiftReportJson(const ShiftEndingReport &report)
{
    // A missing moment is written as an empty string, whereas a missing drawer amount is written
    // as null.
    const auto isoText = [](const std::optional<QDateTime> &moment) {
        return JsonText::toStd(moment ? IsoDateTime::format(*moment) : QString());
    };
    const auto optionalAmount
        = [](const std::optional<double> &amount) { return amount ? Json(*amount) : Json(); };
    Json out = Json::object();
    out["started_at"] = isoText(report.startedAt);
    out["ended_at"] = isoText(report.endedAt);
    out["withdrawal_amount"] = report.withdrawalAmount;
    out["start_drawer_amount"] = optionalAmount(report.startDrawerAmount);
    out["end_drawer_amount"] = optionalAmount(report.endDrawerAmount);
    out["estimated_cash"] = report.estimatedCash;
    out["cash_surplus"] = report.cashSurplus;
    // "total" and "details" come from the same map, so they agree with each other; "insurance" and
    // "orders" are taken from separate figures of the report.
    out["payments"] = Json {{"insurance", report.insuranceAmount}, {"orders", report.ordersTotal},
        {"total", report.paymentsByMethod.sum()}, {"details", _paymentsDetailsJson(report.paymentsByMethod)}};
    out["online_orders"] = Json {{"online_orders", report.onlineOrdersAmount},
        {"return_online_orders", report.returnOnlineOrdersAmount}, {"total", report.onlineOrdersTotal}};
    out["return_orders_payments"] = Json {{"total", report.returnPaymentsByMethod.sum()},
        {"details", _paymentsDetailsJson(report.returnPaymentsByMethod)}};
    out["refund_insurance_payments"] = Json {{"total", report.refundPaymentsByMethod.sum()},
        {"details", _paymentsDetailsJson(report.refundPaymentsByMethod)}};
    out["delivery_apps"] = Json {{"total", report.deliveryApps.sumOfDeliveryOrders()},
        {"details", _salesChannelDetailsJson(report.deliveryApps.deliveryOrders)}};
    out["return_delivery_apps"] = Json {{"total", report.deliveryApps.sumOfReturnDeliveryOrders()},
        {"details", _salesChannelDetailsJson(report.deliveryApps.returnDeliveryOrders)}};
    out["shift_summary"] = Json {{"orders", report.summaries.orders},
        {"online_orders", report.summaries.onlineOrders}, {"insurance", report.summaries.insurance},
        {"withdrawal", report.summaries.withdrawal}, {"total", report.summaries.total}};
    return out;
}
