/*
 * Finds the context the orders work with, falling back to a neutral one so that callers need no
 * null check. The lookup runs on each call, so a context registered later takes over from the
 * fallback without a restart.
 */
#include "data/providers/restaurant/operations/order_context.h"

#include "common_functionality_framework/main_api_controller.h"

namespace {
class UnknownOrderContext final : public OrderContext
{
public:
    std::optional<User> loggedInUser() const override { return std::nullopt; }
    std::optional<Shift> openShift() const override { return std::nullopt; }
    QCoro::Task<qint64> shiftIncrementalNumber() override { co_return 0; }
    QCoro::Task<qint64> deviceOrderInLocalNetwork() override { co_return 0; }
};
} // namespace

OrderContext::~OrderContext() = default;

OrderContext &OrderContext::current()
{
    if (OrderContext *context = MainApiController::findService<OrderContext>()) {
        return *context;
    }
    // Created on first need and shared from then on; it holds no state, so sharing it is harmless.
    static UnknownOrderContext unknown;
    return unknown;
}
