#pragma once

#include "data/models/shift.h"
#include "data/models/user.h"

#include <qcoro/qcorotask.h>

#include <optional>

// What the orders need of services that belong to other parts of the
// program: the logged-in staff member (the session service), the open shift
// and its next order number (the shift service) and this station's order on
// the local network (the station network). The program registers
// ServiceOrderContext, which reads those services; a test registers a
// double in its place. Interface thread only.
class OrderContext
{
public:
    virtual ~OrderContext();

    virtual std::optional<User> loggedInUser() const = 0;
    virtual std::optional<Shift> openShift() const = 0;
    // The shift's counter, advanced by one per call.
    virtual QCoro::Task<qint64> shiftIncrementalNumber() = 0;
    // 0 for a station with no stored order.
    virtual QCoro::Task<qint64> deviceOrderInLocalNetwork() = 0;

    // The registered context; without a registry or a registration, one
    // that knows nobody, no shift, and answers 0 for both numbers.
    static OrderContext &current();
};
