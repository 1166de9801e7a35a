#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Invoice numbers, deposit numbers, global ids and order numbers.
//
// An invoice number is the staff member's id with a random number of one or
// two digits interleaved into it, then the UTC date and time (year modulo
// 100, the rest two digits each), then "1" for a return or "0" for an order.
class OrderIdentifiers
{
public:
    // A whole number drawn uniformly from 0 to bound - 1.
    using RandomSource = std::function<int(int bound)>;
    // Whether an invoice number already belongs to an order or a return.
    using InvoiceNumberInUse = std::function<QCoro::Task<bool>(const QString &number)>;

    // The source of every random draw here; the system's by default.
    static void setRandomSource(RandomSource source);
    static void resetRandomSource();

    // The logged-in staff member's id (0 without a session) interleaved with
    // a random number from 0 to 99: user 1234 and 57 give 152734.
    static QString userIdWithRandomTwoDigits();

    // A deposit number (ending in 0) or a deposit refund number (ending in
    // 1), at the current time.
    static QString createInsuranceUUID(bool isReturnInsurance = false);

private:
    friend class RestaurantOrderController;
    friend class RestaurantOrderReturnController;
    friend class RestaurantOperationProvider;
    friend struct OrderIdentifiersTestAccess;

    static QString _ensureTowDigits(qint64 value);
    static QString _createOrderUUID(bool isReturn, const QDateTime &utc);
    // Draws again while the number drawn is already in use, so that no two
    // orders or returns of the station share one. The check is held by
    // reference while the draws run.
    static QCoro::Task<QString> _createUniqueOrderUUID(
        bool isReturn, QDateTime utc, const InvoiceNumberInUse &inUse);
    // An order or a return row (deleted ones included) holds the number.
    static QCoro::Task<bool> invoiceNumberInUse(QString number);
    // A station-unique invoice number, checked against the database.
    static QCoro::Task<QString> _createStationUniqueOrderUUID(bool isReturn, QDateTime utc);
    static QString _createGlobalUUID();
    // The shift's next number, or the next of a shuffled pool of 1 to 399
    // when the station does not number incrementally; station k (k > 0)
    // moves it into 400k + 1 .. 400k + 399.
    static QCoro::Task<QString> _createOrderNumber();
    static void _makeSureRandomizedNumbersExist();

    static int randomBelow(int bound);
    static QList<int> &_randomizedNumbers();
};
