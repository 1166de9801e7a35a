/*
 * Opens a shift with a cash float and three payment methods, then records a day of orders,
 * deposits, a refund and withdrawals against it. The orders run through the
 * RestaurantOrderTestAccess operations one after another, while deposits, their payments and the
 * withdrawals are saved as model rows, linked by the ids that earlier saves return. Each awaited
 * step ends in require, so a failing step stops the setup with its short label.
 */
#include "shift_fixture.h"

#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"

#include <stdexcept>

using Access = RestaurantOrderTestAccess;

namespace {

// Throws because the constructor and recordTheDay are not test functions: a QVERIFY in them would
// just return, and the test would go on with half the data.
void require(bool ok, const char *what)
{
    if (!ok) {
        throw std::runtime_error(what);
    }
}

std::shared_ptr<PaymentMethod> methodOf(qint64 id, qint64 type, const char *ar, const char *en)
{
    auto method = std::make_shared<PaymentMethod>();
    method->id = id;
    method->type = type;
    method->ar_name = QString::fromUtf8(ar);
    method->en_name = QString::fromUtf8(en);
    return method;
}

} // namespace

ShiftFixture::ShiftFixture()
{
    // The order of this list matters, since cash() and card() pick entries 0 and 1 by position.
    // The ids 1, 2 and 3 are the ones the payments in recordTheDay refer to.
    restaurant().setListForTest<PaymentMethod>({methodOf(1, 1, "نقدي", "Cash"),
        methodOf(2, 2, "شبكة", "Card"), methodOf(3, 3, "تطبيق التوصيل", "Delivery app")});
    Shift row = shift();
    row.start_drawer_amount = 200;
    require(await(row.save()).has_value(), "the shift float could not be saved");
}

std::shared_ptr<PaymentMethod> ShiftFixture::cash()
{
    return restaurant().paymentMethods()[0];
}

std::shared_ptr<PaymentMethod> ShiftFixture::card()
{
    return restaurant().paymentMethods()[1];
}

// Change stays empty unless it is given, as for the card payments. Cash of 150 with 35 change
// covers a price of 115.
PaymentMethod ShiftFixture::payWith(qint64 id, qint64 type, double amount, std::optional<double> change)
{
    PaymentMethod out;
    out.id = id;
    out.type = type;
    out.inputtedAmount = amount;
    out.remainingAmount = change;
    return out;
}

void ShiftFixture::recordTheDay()
{
    a = newOrder();
    require(await(Access::addItem(a, product(7), 1)), "A");
    require(await(Access::sendToKitchen(a)), "A kitchen");
    require(await(Access::addPayment(a, {payWith(1, 1, 150, 35)})), "A pays");
    require(await(Access::setPaid(a)), "A paid");

    b = newOrder();
    require(await(Access::addItem(b, product(8), 2)), "B");
    require(await(Access::sendToKitchen(b)), "B kitchen");
    require(await(Access::addPayment(b, {payWith(2, 2, 23)})), "B pays");
    require(await(Access::setPaid(b)), "B paid");
    // Decreasing the paid order creates the return that returns.first() reads on the next two
    // lines. Its 11.50 goes back in cash although the order was paid by card, so the sale and the
    // refund fall under different methods.
    require(await(Access::decrease(b, 1, b->items.first())), "B returns");
    require(await(Access::addReturnPayment(b->returns.first(), {payWith(1, 1, 11.5)})), "B refund");
    require(await(Access::confirmReturn(b->returns.first())), "B return confirmed");

    c = newOrder(*channel(5));
    require(await(Access::addItem(c, product(7), 1)), "C");
    require(await(Access::sendToKitchen(c)), "C kitchen");
    require(await(Access::addPaymentOutSideSource(c, 3, 115)), "C pays outside");
    require(await(Access::setPaid(c)), "C paid");

    d = newOrder();
    require(await(Access::addItem(d, product(8), 2)), "D");
    require(await(Access::sendToKitchen(d)), "D kitchen");
    require(await(Access::setPaid(d)), "D paid");
    require(await(Access::decrease(d, 1, d->items.first())), "D returns");
    require(await(Access::confirmReturn(d->returns.first())), "D return confirmed");
    // Written straight to the table rather than through d, once the return is confirmed.
    execSql(QStringLiteral("update restaurantOrder set online_order_id = 99 where id = %1")
                .arg(*d->restaurantOrder().id));

    e = newOrder(*channel(5));
    require(await(Access::addItem(e, product(7), 1)), "E");
    require(await(Access::sendToKitchen(e)), "E kitchen");
    // The line is taken off before the order is cancelled, and the resulting return is confirmed
    // without a refund because no payment was added.
    require(await(Access::decrease(e, 1, e->items.first())), "E cancelled line");
    require(await(Access::cancel(e)), "E cancelled");
    require(await(Access::confirmReturn(e->returns.first())), "E return confirmed");

    OrderInsurance paid;
    paid.shiftId = shiftId();
    paid.amount = 50;
    paid.is_paid = true;
    paid.insurance_number = QStringLiteral("526010900");
    paid.customer_name = QStringLiteral("Sara");
    paid.customer_phone_number = QStringLiteral("0500000000");
    paid.create_at = clock().now();
    const auto paidId = await(paid.save());
    require(paidId.has_value(), "deposit");
    RestaurantOrderPayment paidCash;
    paidCash.orderInsuranceId = *paidId;
    paidCash.payment_id = 1;
    paidCash.price = 50;
    paidCash.cash_inputted_amount = 50;
    require(await(paidCash.save()).has_value(), "deposit payment");

    OrderInsurance unpaid;
    unpaid.shiftId = shiftId();
    unpaid.amount = 30;
    // The flag says unpaid although a card payment of 30 is stored below, so a report that sums
    // payments and one that reads the flag reach different figures.
    unpaid.is_paid = false;
    unpaid.insurance_number = QStringLiteral("526010910");
    unpaid.customer_name = QStringLiteral("Omar");
    unpaid.customer_phone_number = QStringLiteral("0500000001");
    unpaid.create_at = clock().now();
    const auto unpaidId = await(unpaid.save());
    require(unpaidId.has_value(), "unpaid deposit");
    RestaurantOrderPayment unpaidCard;
    unpaidCard.orderInsuranceId = *unpaidId;
    unpaidCard.payment_id = 2;
    unpaidCard.price = 30;
    require(await(unpaidCard.save()).has_value(), "unpaid deposit payment");

    OrderInsuranceRefund refund;
    refund.shiftId = shiftId();
    refund.amount = 20;
    refund.refund_insurance_number = QStringLiteral("526010901");
    // Points at the paid deposit by its number, 526010900, and not by its row id; 20 of its 50
    // goes back.
    refund.insurance_uuid = QStringLiteral("526010900");
    refund.create_at = clock().now();
    const auto refundId = await(refund.save());
    require(refundId.has_value(), "refund");
    RestaurantOrderPayment refundCash;
    refundCash.orderInsuranceRefundId = *refundId;
    refundCash.payment_id = 1;
    refundCash.price = 20;
    refundCash.cash_inputted_amount = 20;
    require(await(refundCash.save()).has_value(), "refund payment");

    // The first pair spells out its type so that the list has one to deduce; {10, 2} is then
    // converted to it.
    for (const auto &[amount, method] : {std::pair<double, std::optional<qint64>> {40, 1}, {10, 2}}) {
        Withdrawal withdrawal;
        withdrawal.shiftId = shiftId();
        withdrawal.amount = amount;
        withdrawal.payment_id = method;
        require(await(withdrawal.save()).has_value(), "withdrawal");
    }
}
