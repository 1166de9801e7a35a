#include "data/providers/restaurant/printing/printing_sync_provider.h"

#include "data/models/local_printer.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/printer_controller.h"
#include "data/providers/restaurant/printing/printer_job_queue.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "logic/detached_task.h"

#include <QPointer>

namespace {
QCoro::Task<void> ignoreOutcome(QCoro::Task<std::optional<QString>> task)
{
    co_await std::move(task);
}
} // namespace

PrintingSyncProvider::PrintingSyncProvider(QObject *parent)
    : MainApiController(parent)
{ }

PrintingSyncProvider::~PrintingSyncProvider() = default;

void PrintingSyncProvider::printImage(std::shared_ptr<const LocalPrinter> printer, QImage image)
{
    startDetached(
        ignoreOutcome(_addPrintToQueue(std::move(printer), std::move(image))), QStringLiteral("print job"));
}

QCoro::Task<std::optional<QString>> PrintingSyncProvider::printImageAndWait(
    std::shared_ptr<const LocalPrinter> printer, QImage image)
{
    co_return co_await _addPrintToQueue(std::move(printer), std::move(image));
}

QCoro::Task<std::optional<QString>> PrintingSyncProvider::_addPrintToQueue(
    std::shared_ptr<const LocalPrinter> printer, QImage image)
{
    if (!printer || !printer->ip || printer->ip->isEmpty()) {
        const QString where = printer ? PrinterController::describe(*printer) : QStringLiteral("none");
        PrintFailure::report(where, QStringLiteral("print"), QStringLiteral("the printer has no address"));
        co_return QStringLiteral("the printer has no address");
    }
    // Without a print coordinator among the stations, a job is queued at once.
    const QString ip = *printer->ip;
    // The job and the task are named first: GCC 12 destroys temporaries of a
    // co_await expression twice.
    Job job = [printer, image]() { return PrinterController::printReceiptImage(printer, image); };
    auto queued = _addToQueue(std::move(job), ip);
    co_return co_await std::move(queued);
}

void PrintingSyncProvider::sendOpenDrawerCommand(std::shared_ptr<const LocalPrinter> printer)
{
    if (!printer || !printer->ip || printer->ip->isEmpty()) {
        const QString where = printer ? PrinterController::describe(*printer) : QStringLiteral("none");
        PrintFailure::report(where, QStringLiteral("drawer"), QStringLiteral("the printer has no address"));
        return;
    }
    const QString ip = *printer->ip;
    Job job = [printer]() { return PrinterController::sendOpenDrawerCommand(printer); };
    startDetached(ignoreOutcome(_addToQueue(std::move(job), ip)), QStringLiteral("drawer kick"));
}

int PrintingSyncProvider::pendingCount(const QString &printerIp) const
{
    return pendingCounts.value(printerIp, 0);
}

void PrintingSyncProvider::_makeSureQueueExist(const QString &printerIp)
{
    const auto it = queues.constFind(printerIp);
    if (it != queues.constEnd() && !(*it)->isCancelled()) {
        return;
    }
    queues.insert(printerIp, std::make_shared<PrinterJobQueue>(PrintingPeriods::queuePause()));
    pendingCounts.insert(printerIp, 0);
}

QCoro::Task<std::optional<QString>> PrintingSyncProvider::_addToQueue(Job job, QString printerIp)
{
    _makeSureQueueExist(printerIp);
    std::shared_ptr<PrinterJobQueue> queue = queues.value(printerIp);
    pendingCounts[printerIp] += 1;
    QPointer<PrintingSyncProvider> self(this);

    auto outcome = std::make_shared<std::optional<QString>>();
    std::exception_ptr error;
    try {
        // Plain copies: GCC 12 mishandles init-captures of coroutine lambdas.
        PrinterJobQueue::Job work = [job, outcome]() -> QCoro::Task<void> { *outcome = co_await job(); };
        auto ran = queue->run(std::move(work));
        co_await std::move(ran);
    } catch (...) {
        error = std::current_exception();
    }
    // The count follows every job, also one that ended with an error or was
    // dropped by a cancelled queue.
    if (self) {
        auto count = self->pendingCounts.find(printerIp);
        if (count != self->pendingCounts.end()) {
            *count = std::max(0, *count - 1);
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *outcome;
}
