#include "logic/detached_task.h"

#include "logic/error_tracking.h"

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        ErrorTracking::captureException(e, what);
    } catch (...) {
        ErrorTracking::captureUnknownException(what);
    }
}
} // namespace

void startDetached(QCoro::Task<void> task, const QString &what)
{
    // Dropping the returned task detaches it: the frame frees itself at the end.
    auto running = guarded(std::move(task), what);
    Q_UNUSED(running);
}
