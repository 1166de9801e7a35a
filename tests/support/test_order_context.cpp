/*
 * Answers order-context queries from the functions a test has set, with fixed defaults for the
 * rest; the two asynchronous ones are coroutines.
 */
#include "support/test_order_context.h"
#include "data/models/shift.h"

void TestOrderContext::reset()
{
    user = nullptr;
    shift = nullptr;
    shiftCounter = nullptr;
    deviceOrder = nullptr;
    m_counter = 0;
}

std::optional<User> TestOrderContext::loggedInUser() const
{
    return user ? user() : std::nullopt;
}

std::optional<Shift> TestOrderContext::openShift() const
{
    return shift ? shift() : std::nullopt;
}

QCoro::Task<qint64> TestOrderContext::shiftIncrementalNumber()
{
    if (shiftCounter) {
        // The copy lives in the coroutine frame, so the function and its captures survive the
        // await even if reset() clears the member meanwhile.
        const auto source = shiftCounter;
        co_return co_await source();
    }
    co_return ++m_counter;
}

QCoro::Task<qint64> TestOrderContext::deviceOrderInLocalNetwork()
{
    if (deviceOrder) {
        const auto source = deviceOrder;
        co_return co_await source();
    }
    co_return 0;
}
