#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class LocalPrinter;
class LocalSynchronizationProvider;
class PrinterJobQueue;

// The network printers' queues: one serial queue per printer address, so
// that jobs for one printer never overlap while jobs for different printers
// run side by side, and a dead printer holds back only its own queue.
//
// Before a print enters its queue the station asks the print coordinator
// (the station logged in longest) for a turn, and parks the job until the
// coordinator's permit arrives or the moment it estimated has passed. The
// coordinator keeps a place in its own queue for each asking station: when
// the place comes up it sends the permit and holds that printer for a while.
class PrintingSyncProvider : public MainApiController
{
    Q_OBJECT

public:
    // A job's result: none when it reached the printer, else the reason.
    using Job = std::function<QCoro::Task<std::optional<QString>>()>;
    // The addresses of this station's network printers.
    using PrinterAddressSource = std::function<QStringList()>;

    explicit PrintingSyncProvider(QObject *parent = nullptr);
    ~PrintingSyncProvider() override;

    // Queues the print job of the image on the printer and returns at once.
    void printImage(std::shared_ptr<const LocalPrinter> printer, QImage image);
    // The same, completing when the job has run; none when it printed.
    QCoro::Task<std::optional<QString>> printImageAndWait(
        std::shared_ptr<const LocalPrinter> printer, QImage image);
    // Queues the drawer kick behind the printer's queued prints and returns
    // once it is queued.
    void sendOpenDrawerCommand(std::shared_ptr<const LocalPrinter> printer);

    // Jobs queued for the printer address and not yet finished.
    int pendingCount(const QString &printerIp) const;
    // Printer addresses that have a queue now (an idle printer's is dropped).
    QStringList queuedPrinters() const;
    // Jobs waiting for a turn.
    int parkedCount() const { return int(parkedJobs.size()); }
    bool parkTimerRunning() const;

    // The coordinator's side of "/print_sync": keeps a place for the asking
    // station in the printer's queue (its permit goes out when the place
    // comes up) and answers the moment the station may print by, or none
    // when nothing is pending. A printer this station does not know gets
    // none and no place.
    QCoro::Task<std::optional<QDateTime>> printSyncRequest(
        QString requestAuthorIp, QString printerIp, QString requestId);

    // The station network the turns go through; by default the program's.
    void setStationNetwork(LocalSynchronizationProvider *station);
    // Where the known printers come from; by default the print service's.
    void setKnownPrinterSource(PrinterAddressSource source);

    // How long the coordinator holds a printer after sending a permit, and
    // what it adds to its estimate.
    static std::chrono::milliseconds permitHold();
    static std::chrono::milliseconds estimateMargin();
    static std::chrono::milliseconds parkPollInterval();

private:
    // The station network hands it the permits of other stations.
    friend class PrintTurnExchange;
    friend struct PrintingSyncProviderTestAccess;

    struct ParkedJob
    {
        QDateTime timeout;
        QString printerIp;
        Job job;
        std::function<void(std::optional<QString>)> done;
    };

    // Releases a parked job on its permit; an unknown id changes nothing.
    void _executeActionFromCoordinatorList(const QString &requestId);
    QCoro::Task<std::optional<QDateTime>> _addOtherDevicePrintRequestToQueue(
        QString requestAuthorIp, QString printerIp, QString requestId);
    void _release(const QString &requestId);
    void _onParkTick();
    LocalSynchronizationProvider *_station() const;
    bool _isKnownPrinter(const QString &printerIp) const;

    QCoro::Task<std::optional<QString>> _addPrintToQueue(
        std::shared_ptr<const LocalPrinter> printer, QImage image);
    // Runs the job in the printer's queue, keeping its pending count.
    QCoro::Task<std::optional<QString>> _addToQueue(Job job, QString printerIp);
    // A missing or cancelled queue is (re)made with a count of 0.
    void _makeSureQueueExist(const QString &printerIp);

    QHash<QString, std::shared_ptr<PrinterJobQueue>> queues;
    QHash<QString, int> pendingCounts;
    QHash<QString, ParkedJob> parkedJobs;
    QPointer<ClockTimer> parkTimer;
    bool m_stationSet = false;
    QPointer<LocalSynchronizationProvider> m_station;
    PrinterAddressSource m_knownPrinters;
};
