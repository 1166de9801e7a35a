/*
 * Answers an order's questions about session, shift and station by looking up the matching service
 * on each call and passing its reply on. When the lookup finds no service, the optional answers
 * are empty and the two awaited numbers are 0, so a caller cannot tell a missing service from one
 * that gave that same reply.
 */
#include "data/providers/restaurant/operations/service_order_context.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"

std::optional<User> ServiceOrderContext::loggedInUser() const
{
    const auto *authorization = MainApiController::findService<AuthorizationProvider>();
    // The session is checked as well as the service, since the provider can be present without
    // one.
    if (!authorization || !authorization->auth()) {
        return std::nullopt;
    }
    return authorization->auth()->user;
}

std::optional<Shift> ServiceOrderContext::openShift() const
{
    const auto *shifts = MainApiController::findService<ShiftProvider>();
    return shifts ? shifts->activeShift() : std::nullopt;
}

QCoro::Task<qint64> ServiceOrderContext::shiftIncrementalNumber()
{
    auto *shifts = MainApiController::findService<ShiftProvider>();
    if (!shifts) {
        co_return 0;
    }
    co_return co_await shifts->shiftIncrementalNumber();
}

QCoro::Task<qint64> ServiceOrderContext::deviceOrderInLocalNetwork()
{
    auto *station = MainApiController::findService<LocalSynchronizationProvider>();
    if (!station) {
        co_return 0;
    }
    co_return co_await station->deviceOrderInLocalNetwork();
}
