/*
 * Brings every network print and drawer kick into a serial queue per printer address and shares
 * printers with other stations by turns. A print first asks the station network for a turn; if it
 * gets a moment, it is parked under its request id until a permit or the poll timer releases it
 * into the queue, otherwise it is queued at once. Requests from other stations enter the same
 * queues as jobs that send a permit and then hold the printer. Queues and pending counts are
 * created and dropped together, and coroutines check that the provider still exists before
 * touching them after a wait.
 */
#include "data/providers/restaurant/printing/printing_sync_provider.h"

#include "data/models/local_printer.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/printer_controller.h"
#include "data/providers/restaurant/printing/printer_job_queue.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "logic/version_one_uuid.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

using namespace std::chrono_literals;

namespace {
// Drops only the returned reason; an exception still passes through to whoever runs this task.
QCoro::Task<void> ignoreOutcome(QCoro::Task<std::optional<QString>> task)
{
    co_await std::move(task);
}
} // namespace

PrintingSyncProvider::PrintingSyncProvider(QObject *parent)
    : MainApiController(parent)
{ }

PrintingSyncProvider::~PrintingSyncProvider()
{
    // The timer is a child object, destroyed only after this class's members are gone, so it is
    // silenced first.
    if (parkTimer) {
        parkTimer->stop();
    }
}

std::chrono::milliseconds PrintingSyncProvider::permitHold()
{
    return NamedPeriods::get(QStringLiteral("printTurn.permitHold"), 4s);
}

std::chrono::milliseconds PrintingSyncProvider::estimateMargin()
{
    return NamedPeriods::get(QStringLiteral("printTurn.estimateMargin"), 500ms);
}

std::chrono::milliseconds PrintingSyncProvider::parkPollInterval()
{
    return NamedPeriods::get(QStringLiteral("printTurn.parkPoll"), 500ms);
}

void PrintingSyncProvider::setStationNetwork(LocalSynchronizationProvider *station)
{
    // The flag tells a station set to null from one never set: after this call there is no
    // fallback to the program's own service.
    m_stationSet = true;
    m_station = station;
}

void PrintingSyncProvider::setKnownPrinterSource(PrinterAddressSource source)
{
    m_knownPrinters = std::move(source);
}

LocalSynchronizationProvider *PrintingSyncProvider::_station() const
{
    return m_stationSet ? m_station.data() : findService<LocalSynchronizationProvider>();
}

bool PrintingSyncProvider::_isKnownPrinter(const QString &printerIp) const
{
    if (printerIp.isEmpty()) {
        return false;
    }
    // A source that was set replaces the print service's list entirely, even when it returns no
    // addresses.
    if (m_knownPrinters) {
        return m_knownPrinters().contains(printerIp);
    }
    auto *printing = findService<RestaurantPrintingProvider>();
    if (!printing) {
        return false;
    }
    for (const auto &printer : printing->allLocalNetworkPrinters()) {
        if (printer && printer->ip == printerIp) {
            return true;
        }
    }
    return false;
}

QStringList PrintingSyncProvider::queuedPrinters() const
{
    return queues.keys();
}

bool PrintingSyncProvider::parkTimerRunning() const
{
    return parkTimer && parkTimer->isActive();
}

void PrintingSyncProvider::printImage(std::shared_ptr<const LocalPrinter> printer, QImage image)
{
    TaskScope::of(this).start(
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
    const QString ip = *printer->ip;
    // The job and the task are named first: GCC 12 destroys temporaries of a
    // co_await expression twice.
    Job job = [printer, image]() { return PrinterController::printReceiptImage(printer, image); };
    // The wait for the coordinator's answer can outlast this object, so the guard is taken before
    // it.
    QPointer<PrintingSyncProvider> self(this);
    std::optional<QDateTime> turn;
    if (auto *station = _station()) {
        const QString requestId = VersionOneUuid::create();
        auto asked = station->syncPrintingWithOtherDevices(ip, requestId);
        turn = co_await std::move(asked);
        if (!self) {
            co_return QStringLiteral("the print service has ended");
        }
        if (turn) {
            // Parked until the coordinator's permit or its estimated moment.
            auto finished = std::make_shared<QPromise<void>>();
            finished->start();
            QFuture<void> released = finished->future();
            // The future carries no value, so the result travels in a slot shared by the callback
            // and this coroutine. The callback fills it before finishing the promise, which makes
            // it ready when the wait below ends.
            auto outcome
                = std::make_shared<std::optional<QString>>(QStringLiteral("the job was not released"));
            ParkedJob parked {*turn, ip, std::move(job), [finished, outcome](std::optional<QString> result) {
                                  *outcome = std::move(result);
                                  finished->finish();
                              }};
            // The key is the id sent with the request, because the permit names the job by it.
            parkedJobs.insert(requestId, std::move(parked));
            // One timer serves all parked jobs, and parking another one starts its interval anew.
            // A job whose moment has passed is noticed at the next tick, not at the exact moment.
            if (parkTimer) {
                parkTimer->stop();
                delete parkTimer.data();
            }
            parkTimer = new ClockTimer(this);
            parkTimer->setInterval(parkPollInterval());
            connect(parkTimer, &ClockTimer::timeout, this, &PrintingSyncProvider::_onParkTick);
            parkTimer->start();
            // Resumes when _release() has run the job through the queue, not already when the
            // permit arrives. From here on only locals are used.
            co_await released;
            co_return std::move(*outcome);
        }
    }
    // Without a turn to wait for, the job is queued at once.
    auto queued = _addToQueue(std::move(job), ip);
    co_return co_await std::move(queued);
}

void PrintingSyncProvider::_onParkTick()
{
    if (parkedJobs.isEmpty()) {
        if (parkTimer) {
            // This runs inside the timer's own signal, so the timer is deleted later from the
            // event loop, not here.
            parkTimer->stop();
            parkTimer->deleteLater();
        }
        return;
    }
    const QDateTime now = TimeProvider::currentUTCMoment();
    // A copy of the ids, since _release() removes entries from the hash during the loop.
    const auto ids = parkedJobs.keys();
    for (const auto &id : ids) {
        const auto it = parkedJobs.constFind(id);
        if (it != parkedJobs.constEnd() && it->timeout < now) {
            _release(id);
        }
    }
}

void PrintingSyncProvider::_executeActionFromCoordinatorList(const QString &requestId)
{
    _release(requestId);
}

void PrintingSyncProvider::_release(const QString &requestId)
{
    // The permit and the estimated moment can both come for one job. The first removes the entry
    // and the second finds nothing, so the job is queued only once.
    const auto it = parkedJobs.find(requestId);
    if (it == parkedJobs.end()) {
        return;
    }
    // Taken out of the hash before anything starts, because queueing can run the job's first steps
    // at once.
    ParkedJob parked = std::move(*it);
    parkedJobs.erase(it);
    // The lambda captures nothing and takes everything as parameters: those are copied into the
    // coroutine's frame, while captures would go with the closure when this method returns.
    auto run = [](QCoro::Task<std::optional<QString>> queued,
                   std::function<void(std::optional<QString>)> done) -> QCoro::Task<void> {
        std::optional<QString> result = QStringLiteral("the job failed");
        try {
            result = co_await std::move(queued);
        } catch (...) {
            // The waiting print must be resumed on failure too, or it would stay suspended; the
            // exception then goes on to the task scope.
            done(std::move(result));
            throw;
        }
        done(std::move(result));
    };
    TaskScope::of(this).start(
        run(_addToQueue(std::move(parked.job), parked.printerIp), std::move(parked.done)),
        QStringLiteral("released print job"));
}

QCoro::Task<std::optional<QDateTime>> PrintingSyncProvider::printSyncRequest(
    QString requestAuthorIp, QString printerIp, QString requestId)
{
    if (!_isKnownPrinter(printerIp)) {
        // Only this station's own printers get places: a peer cannot make it
        // keep queues for arbitrary addresses.
        co_return std::nullopt;
    }
    co_return co_await _addOtherDevicePrintRequestToQueue(
        std::move(requestAuthorIp), std::move(printerIp), std::move(requestId));
}

QCoro::Task<std::optional<QDateTime>> PrintingSyncProvider::_addOtherDevicePrintRequestToQueue(
    QString requestAuthorIp, QString printerIp, QString requestId)
{
    // Must come before the count is read, as replacing a cancelled queue sets its count back to 0.
    _makeSureQueueExist(printerIp);
    const QDateTime now = TimeProvider::currentUTCMoment();
    // Read before this request's own place is added, so it counts only the jobs ahead of it.
    const int pending = pendingCounts.value(printerIp, 0);
    QPointer<PrintingSyncProvider> self(this);
    Job permit = [self, requestAuthorIp, requestId]() -> QCoro::Task<std::optional<QString>> {
        if (self) {
            // The place may come up after the provider is gone; then no permit is sent.
            if (auto *station = self->_station()) {
                station->sendPrintPermission(requestAuthorIp, requestId);
            }
        }
        // The asking station prints now; this printer is held meanwhile.
        co_await PrintingPeriods::wait(permitHold());
        co_return std::nullopt;
    };
    // Not awaited, so the answer goes back while the place is still waiting in the queue.
    TaskScope::of(this).start(
        ignoreOutcome(_addToQueue(std::move(permit), printerIp)), QStringLiteral("print turn"));
    // Nothing is ahead, so the asking station need not park its job, while the place just added
    // still holds the printer.
    if (pending < 1) {
        co_return std::nullopt;
    }
    // Each job ahead is reckoned as a full permit hold plus the pause after it. With the defaults
    // and 2 pending jobs this is 2 * 2 s + 2 * 4 s + 0.5 s = 12.5 s from now.
    const auto wait = pending * PrintingPeriods::queuePause() + pending * permitHold() + estimateMargin();
    co_return now.addMSecs(wait.count());
}

void PrintingSyncProvider::sendOpenDrawerCommand(std::shared_ptr<const LocalPrinter> printer)
{
    if (!printer || !printer->ip || printer->ip->isEmpty()) {
        const QString where = printer ? PrinterController::describe(*printer) : QStringLiteral("none");
        PrintFailure::report(where, QStringLiteral("drawer"), QStringLiteral("the printer has no address"));
        return;
    }
    const QString ip = *printer->ip;
    // A drawer kick asks for no turn from the coordinator; it waits only for the jobs in this
    // station's queue.
    Job job = [printer]() { return PrinterController::sendOpenDrawerCommand(printer); };
    TaskScope::of(this).start(ignoreOutcome(_addToQueue(std::move(job), ip)), QStringLiteral("drawer kick"));
}

int PrintingSyncProvider::pendingCount(const QString &printerIp) const
{
    return pendingCounts.value(printerIp, 0);
}

void PrintingSyncProvider::_makeSureQueueExist(const QString &printerIp)
{
    const auto it = queues.constFind(printerIp);
    // A cancelled queue would refuse every new job, so it is replaced.
    if (it != queues.constEnd() && !(*it)->isCancelled()) {
        return;
    }
    queues.insert(printerIp, std::make_shared<PrinterJobQueue>(PrintingPeriods::queuePause()));
    pendingCounts.insert(printerIp, 0);
}

QCoro::Task<std::optional<QString>> PrintingSyncProvider::_addToQueue(Job job, QString printerIp)
{
    _makeSureQueueExist(printerIp);
    // The local copy keeps the queue alive while the job runs, even if its entry in the hash is
    // replaced or removed.
    std::shared_ptr<PrinterJobQueue> queue = queues.value(printerIp);
    // Counted before the first suspension, so a request handled next already sees this job.
    pendingCounts[printerIp] += 1;
    QPointer<PrintingSyncProvider> self(this);

    // The queue's own jobs return nothing, so the reason comes back through this shared slot.
    auto outcome = std::make_shared<std::optional<QString>>();
    std::exception_ptr error;
    try {
        // Plain copies: GCC 12 mishandles init-captures of coroutine lambdas.
        PrinterJobQueue::Job work = [job, outcome]() -> QCoro::Task<void> { *outcome = co_await job(); };
        auto ran = queue->run(std::move(work));
        co_await std::move(ran);
    } catch (...) {
        // Kept for later so that the count is corrected before the error reaches the caller.
        error = std::current_exception();
    }
    // The count follows every job, also one that ended with an error or was
    // dropped by a cancelled queue.
    if (self) {
        auto count = self->pendingCounts.find(printerIp);
        if (count != self->pendingCounts.end()) {
            *count = std::max(0, *count - 1);
            // A printer with nothing pending keeps no entry: a job added to an
            // idle queue starts at once anyway, so a fresh queue behaves alike.
            if (*count == 0 && self->queues.value(printerIp) == queue) {
                // Count and queue go together, and only if the stored queue is still the one this
                // job used, so a replacement stays. A pause still pending in the dropped queue
                // ends with it.
                self->pendingCounts.erase(count);
                self->queues.remove(printerIp);
            }
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return std::move(*outcome);
}
