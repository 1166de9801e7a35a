#include "data/providers/restaurant/printing/printing_context.h"

namespace {
class NoSessionContext final : public PrintingContext
{
public:
    std::optional<QString> branchMembershipNumber() const override { return std::nullopt; }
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
        context = std::make_shared<NoSessionContext>();
    }
    return context;
}

void PrintingContext::setCurrent(std::shared_ptr<PrintingContext> context)
{
    installed() = std::move(context);
}
