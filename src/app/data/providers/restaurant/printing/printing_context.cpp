/*
 * Supplies printing with the current branch and shift and stores drawer openings, through one
 * process-wide context. The default implementation looks its services up anew on each call, so it
 * follows logins and shift changes without keeping a copy. Saving runs as a coroutine that the
 * caller does not wait for, so a failed save shows up only in the error log.
 */
#include "data/providers/restaurant/printing/printing_context.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/drawer_record.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/error_tracking.h"
#include "logic/task_scope.h"

namespace {
class SessionContext final : public PrintingContext
{
public:
    std::optional<QString> branchMembershipNumber() const override
    {
        // The service, its session and the session's user may each be missing; every such case
        // means no branch.
        const AuthorizationProvider *authorization = MainApiController::findService<AuthorizationProvider>();
        if (!authorization || !authorization->auth() || !authorization->auth()->user) {
            return std::nullopt;
        }
        return authorization->auth()->user->membership_no;
    }
    std::optional<qint64> openShiftId() const override
    {
        const ShiftProvider *shifts = MainApiController::findService<ShiftProvider>();
        if (!shifts || !shifts->activeShift()) {
            return std::nullopt;
        }
        return shifts->activeShift()->id;
    }
    void saveDrawerRecord(const DrawerOpening &opening) override
    {
        DrawerRecord record;
        record.shiftId = opening.shiftId;
        record.create_at = opening.createAt;
        record.reason_index = opening.reasonIndex;
        record.notes = opening.notes;
        m_saves.start(saveRecord(std::move(record)), QStringLiteral("saving a drawer record"));
    }

private:
    TaskScope m_saves;

    // The record lives in this frame until its save ends.
    static QCoro::Task<void> saveRecord(DrawerRecord record)
    {
        // The task is made in its own statement: GCC 12 mishandles it as a
        // temporary inside the condition.
        auto saving = record.save();
        const std::optional<qint64> id = co_await std::move(saving);
        if (!id) {
            // A missing shift or reason is logged as 0, so a 0 here can also mean that none was
            // set.
            ErrorTracking::log(ErrorLevel::Error, QStringLiteral("A drawer record was not saved"),
                {{"shiftId", record.shiftId.value_or(0)}, {"reason", record.reason_index.value_or(0)}});
        }
    }
};

std::shared_ptr<PrintingContext> &installed()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::shared_ptr<PrintingContext> context;
    return context;
}
} // namespace

std::shared_ptr<PrintingContext> PrintingContext::current()
{
    auto &context = installed();
    // Also the case after setCurrent(nullptr): the next call builds a fresh default context.
    if (!context) {
        context = std::make_shared<SessionContext>();
    }
    return context;
}

void PrintingContext::setCurrent(std::shared_ptr<PrintingContext> context)
{
    installed() = std::move(context);
}
