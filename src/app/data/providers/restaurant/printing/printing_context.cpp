#include "data/providers/restaurant/printing/printing_context.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/authorization/authorization_provider.h"

namespace {
class SessionContext final : public PrintingContext
{
public:
    std::optional<QString> branchMembershipNumber() const override
    {
        const AuthorizationProvider *authorization = MainApiController::findService<AuthorizationProvider>();
        if (!authorization || !authorization->auth || !authorization->auth->user) {
            return std::nullopt;
        }
        return authorization->auth->user->membership_no;
    }
    std::optional<qint64> openShiftId() const override { return std::nullopt; }
    void saveDrawerRecord(const DrawerOpening &) override { }
};

std::shared_ptr<PrintingContext> &installed()
{
    static std::shared_ptr<PrintingContext> context;
    return context;
}
} // namespace

std::shared_ptr<PrintingContext> PrintingContext::current()
{
    auto &context = installed();
    if (!context) {
        context = std::make_shared<SessionContext>();
    }
    return context;
}

void PrintingContext::setCurrent(std::shared_ptr<PrintingContext> context)
{
    installed() = std::move(context);
}
