/*
 * Produces the numbers that orders, returns and deposits carry: a long invoice number and a short
 * order number. The invoice number joins the user's id mixed with random digits, the UTC time and
 * a return flag, and is drawn again while the database already holds it. The short number comes
 * from the shift's counter or a shuffled pool, then is moved into a range that belongs to the
 * station. The random source and the pool are shared by the whole process.
 */
#include "data/providers/restaurant/operations/order_identifiers.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/app_clock.h"
#include "logic/error_tracking.h"
#include "logic/version_one_uuid.h"
#include "orm/norvane_provider.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

OrderIdentifiers::RandomSource &randomSource()
{
    static OrderIdentifiers::RandomSource source;
    return source;
}

// Enough draws that a free number is found long before the limit; only a
// broken check that answers "in use" for everything reaches it.
constexpr int maximumInvoiceDraws = 1000;

} // namespace

void OrderIdentifiers::setRandomSource(RandomSource source)
{
    randomSource() = std::move(source);
}

void OrderIdentifiers::resetRandomSource()
{
    randomSource() = nullptr;
}

int OrderIdentifiers::randomBelow(int bound)
{
    if (bound <= 1) {
        return 0;
    }
    const auto &source = randomSource();
    const int value = source ? source(bound) : int(QRandomGenerator::global()->bounded(bound));
    // A replaced source may answer outside the range; clamping keeps the result usable as a list
    // index in the shuffle.
    return std::clamp(value, 0, bound - 1);
}

QString OrderIdentifiers::userIdWithRandomTwoDigits()
{
    const auto user = OrderContext::current().loggedInUser();
    // With nobody logged in, or a user without an id, the digit 0 stands in.
    const QString userDigits = QString::number(user && user->id ? *user->id : 0);
    const QString randomDigits = QString::number(randomBelow(100));
    QString out;
    const qsizetype length = std::max(userDigits.size(), randomDigits.size());
    // The digits are interleaved, user first, and the longer number's remaining digits follow:
    // user 12 with random 34 gives 1324, user 12 with random 7 gives 172. The random part is not
    // padded, so the length varies.
    for (qsizetype i = 0; i < length; ++i) {
        if (i < userDigits.size()) {
            out += userDigits[i];
        }
        if (i < randomDigits.size()) {
            out += randomDigits[i];
        }
    }
    return out;
}

QString OrderIdentifiers::_ensureTowDigits(qint64 value)
{
    // Pads but does not cut: 7 becomes 07, while 123 stays 123.
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString OrderIdentifiers::_createOrderUUID(bool isReturn, const QDateTime &utc)
{
    const QDateTime time = utc.toUTC();
    const QDate date = time.date();
    const QTime clock = time.time();
    // For user 12, random 34, year 25, month 3, day 7 and 09:05:02, a sale gives 1324, then
    // 250307, then 090502, then 0. A return ends in 1 instead, so the two kinds differ in their
    // last digit.
    return userIdWithRandomTwoDigits() + QString::number(date.year() % 100) + _ensureTowDigits(date.month())
        + _ensureTowDigits(date.day()) + _ensureTowDigits(clock.hour()) + _ensureTowDigits(clock.minute())
        + _ensureTowDigits(clock.second()) + (isReturn ? QLatin1Char('1') : QLatin1Char('0'));
}

QCoro::Task<QString> OrderIdentifiers::_createUniqueOrderUUID(
    bool isReturn, QDateTime utc, const InvoiceNumberInUse &inUse)
{
    QString number = _createOrderUUID(isReturn, utc);
    // Without a check the first draw is taken as it is.
    if (!inUse) {
        co_return number;
    }
    // The time and the user stay the same across draws, so a new number differs through its random
    // digits alone.
    for (int draw = 1; co_await inUse(number); ++draw) {
        // After 1000 checks that all answered "in use", the last number is returned anyway and a
        // warning is logged, so the caller gets a number instead of waiting forever.
        if (draw >= maximumInvoiceDraws) {
            ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("No free invoice number found"),
                {{"number", number.toStdString()}});
            break;
        }
        number = _createOrderUUID(isReturn, utc);
    }
    co_return number;
}

QCoro::Task<bool> OrderIdentifiers::invoiceNumberInUse(QString number)
{
    // Deleted rows count too: a number once given stays taken.
    const QVariantList args {number};
    const QString orderSql = QStringLiteral("select id from restaurantOrder where uuid=? limit 1");
    // Orders and returns are stored in separate tables, and a match in either one makes the number
    // taken; the second query is skipped when the first finds a row.
    const RowList orders = co_await RestaurantOrder().manager()->execDataTable(orderSql, args);
    if (!orders.isEmpty()) {
        co_return true;
    }
    const QString returnSql = QStringLiteral("select id from restaurantOrderReturn where uuid=? limit 1");
    const RowList returns = co_await RestaurantOrderReturn().manager()->execDataTable(returnSql, args);
    co_return !returns.isEmpty();
}

QCoro::Task<QString> OrderIdentifiers::_createStationUniqueOrderUUID(bool isReturn, QDateTime utc)
{
    // The check is passed by reference into a coroutine that suspends, so it needs a named object
    // in this frame, which lives until the awaited call has finished.
    const InvoiceNumberInUse inDatabase = &OrderIdentifiers::invoiceNumberInUse;
    co_return co_await _createUniqueOrderUUID(isReturn, utc, inDatabase);
}

QString OrderIdentifiers::createInsuranceUUID(bool isReturnInsurance)
{
    // Uses the current time and a single draw, without looking the number up in the database.
    return _createOrderUUID(isReturnInsurance, AppClock::nowUtc());
}

QString OrderIdentifiers::_createGlobalUUID()
{
    return VersionOneUuid::create();
}

QList<int> &OrderIdentifiers::_randomizedNumbers()
{
    static QList<int> pool;
    return pool;
}

void OrderIdentifiers::_makeSureRandomizedNumbersExist()
{
    QList<int> &pool = _randomizedNumbers();
    if (!pool.isEmpty()) {
        return;
    }
    pool.reserve(399);
    for (int n = 1; n <= 399; ++n) {
        pool.append(n);
    }
    // A Fisher-Yates shuffle from the end: position i swaps with a random position from 0 to i,
    // itself included, so an entry may also stay where it is.
    for (qsizetype i = pool.size() - 1; i > 0; --i) {
        pool.swapItemsAt(i, randomBelow(int(i) + 1));
    }
}

QCoro::Task<QString> OrderIdentifiers::_createOrderNumber()
{
    const qint64 stationOrder = co_await OrderContext::current().deviceOrderInLocalNetwork();
    const auto incremental
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().ordersNumbersAreIncremental();
    qint64 n = 0;
    // When the setting is absent, numbers come from the shift's counter.
    if (incremental.value_or(true)) {
        n = co_await OrderContext::current().shiftIncrementalNumber();
    } else {
        // Refilled and taken in one step, so two orders never share a number.
        _makeSureRandomizedNumbersExist();
        // Each number from 1 to 399 comes up once before the pool runs empty; the next call
        // refills and reshuffles it, and from then on numbers repeat.
        n = _randomizedNumbers().takeLast();
    }
    // A station order of 0 leaves the number unchanged, without the limit of 399.
    if (stationOrder == 0) {
        co_return QString::number(n);
    }
    // Each station gets its own block of 400, so stations with different orders do not overlap.
    // For station 2, n = 37 gives 837; n = 400 leaves remainder 0, which is raised to 1 and gives
    // 801. The block's numbers therefore run from 801 to 1199.
    qint64 inRange = n % 400;
    if (inRange == 0) {
        inRange = 1;
    }
    co_return QString::number(inRange + 400 * stationOrder);
}
