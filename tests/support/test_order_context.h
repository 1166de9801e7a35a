#pragma once

#include "data/providers/restaurant/operations/order_context.h"

#include <functional>

// An order context a test sets source by source. Unset, it knows nobody and
// no shift, counts the shift's numbers from 1 and is station 0. Register it
// with `registry.use<OrderContext>(context)`.
class TestOrderContext final : public OrderContext
{
public:
    std::function<std::optional<User>()> user;
    std::function<std::optional<Shift>()> shift;
    std::function<QCoro::Task<qint64>()> shiftCounter;
    std::function<QCoro::Task<qint64>()> deviceOrder;

    // Back to unset sources and a fresh counter.
    void reset();

    std::optional<User> loggedInUser() const override;
    std::optional<Shift> openShift() const override;
    QCoro::Task<qint64> shiftIncrementalNumber() override;
    QCoro::Task<qint64> deviceOrderInLocalNetwork() override;

private:
    qint64 m_counter = 0;
};
