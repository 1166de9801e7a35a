#pragma once

#include "data/providers/restaurant/operations/order_context.h"

// The program's order context: the session, shift and station network
// services of the registry, each read at the moment it is asked.
class ServiceOrderContext final : public OrderContext
{
public:
    std::optional<User> loggedInUser() const override;
    std::optional<Shift> openShift() const override;
    QCoro::Task<qint64> shiftIncrementalNumber() override;
    QCoro::Task<qint64> deviceOrderInLocalNetwork() override;
};
