/*
 * Answers the orders' questions about user, shift and numbers through functions that can be
 * swapped at run time. The setters and readers share one process-wide set of sources, and an empty
 * source selects the built-in answer.
 */
#include "data/providers/restaurant/operations/order_environment.h"

namespace {

struct Sources
{
    OrderEnvironment::UserSource user;
    OrderEnvironment::ShiftSource shift;
    OrderEnvironment::NumberSource shiftCounter;
    OrderEnvironment::NumberSource deviceOrder;
    qint64 runCounter = 0;
};

Sources &sources()
{
    static Sources instance;
    return instance;
}

} // namespace

std::optional<User> OrderEnvironment::loggedInUser()
{
    const auto &source = sources().user;
    return source ? source() : std::nullopt;
}

std::optional<Shift> OrderEnvironment::openShift()
{
    const auto &source = sources().shift;
    return source ? source() : std::nullopt;
}

QCoro::Task<qint64> OrderEnvironment::shiftIncrementalNumber()
{
    // Copied rather than referenced: the awaited call can suspend, and a setter or reset() may
    // replace the stored function meanwhile. The copy keeps its captures alive until the call
    // ends.
    const auto source = sources().shiftCounter;
    if (source) {
        co_return co_await source();
    }
    // Incremented before it is returned, so the first number is 1.
    co_return ++sources().runCounter;
}

QCoro::Task<qint64> OrderEnvironment::deviceOrderInLocalNetwork()
{
    const auto source = sources().deviceOrder;
    if (source) {
        co_return co_await source();
    }
    co_return 0;
}

void OrderEnvironment::setUserSource(UserSource source)
{
    sources().user = std::move(source);
}

void OrderEnvironment::setShiftSource(ShiftSource source)
{
    sources().shift = std::move(source);
}

void OrderEnvironment::setShiftCounterSource(NumberSource source)
{
    sources().shiftCounter = std::move(source);
}

void OrderEnvironment::setDeviceOrderSource(NumberSource source)
{
    sources().deviceOrder = std::move(source);
}

void OrderEnvironment::reset()
{
    // This also puts the run counter back to 0, so the next number without a source is 1 again.
    sources() = Sources();
}
