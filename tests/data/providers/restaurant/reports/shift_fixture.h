#pragma once

#include "../operations/order_fixture.h"

#include "data/models/payment_method.h"

// The fixture's shift with a day's business recorded against it (VAT 15 %,
// platter 115.00, tea 11.50 with VAT):
// - A: platter, cash 150 handed over, 35 change;
// - B: two teas by card (23), one tea returned after payment, 11.50 back in cash;
// - C: platter on the delivery app channel 5, paid outside the drawer;
// - D: two teas of an online order paid online, one returned;
// - E: platter on channel 5, cancelled before it was paid (its cancellation
//   is a return with one decrease and no refund);
// - deposits: 50 paid in cash, 30 unpaid with a card payment;
// - a deposit refund of 20 in cash; withdrawals 40 (cash) and 10 (card);
// - float 200, counted at the end 280.
class ShiftFixture : public OrderFixture
{
public:
    ShiftFixture();

    // Records the day above.
    void recordTheDay();

    std::shared_ptr<PaymentMethod> cash();
    std::shared_ptr<PaymentMethod> card();
    qint64 shiftId() const { return *shift().id; }

    std::shared_ptr<RestaurantOrderController> a, b, c, d, e;

    static PaymentMethod payWith(qint64 id, qint64 type, double amount, std::optional<double> change = {});
};
