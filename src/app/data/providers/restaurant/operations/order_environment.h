#pragma once

#include "data/models/shift.h"
#include "data/models/user.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the order operations need of services that belong to other parts of
// the program: the logged-in staff member (the session service), the next
// order number of the open shift (the shift service) and this station's
// order on the local network (the station network). Each is read through a
// replaceable source, so those services plug in here when they start and
// tests can set them. Used on the interface thread only.
class OrderEnvironment
{
public:
    using UserSource = std::function<std::optional<User>()>;
    using ShiftSource = std::function<std::optional<Shift>()>;
    using NumberSource = std::function<QCoro::Task<qint64>()>;

    // Nobody until a session service is plugged in.
    static std::optional<User> loggedInUser();
    // The open shift; none until the shift service is plugged in.
    static std::optional<Shift> openShift();
    // The shift's counter, advanced by one per call; until the shift service
    // is plugged in, a counter of this run that starts at 1.
    static QCoro::Task<qint64> shiftIncrementalNumber();
    // 0 (a station with no stored order) until the station network is plugged in.
    static QCoro::Task<qint64> deviceOrderInLocalNetwork();

    static void setUserSource(UserSource source);
    static void setShiftSource(ShiftSource source);
    static void setShiftCounterSource(NumberSource source);
    static void setDeviceOrderSource(NumberSource source);
    // Back to the sources above.
    static void reset();
};
