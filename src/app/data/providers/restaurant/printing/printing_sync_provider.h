#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class LocalPrinter;
class PrinterJobQueue;

// The network printers' queues: one serial queue per printer address, so
// that jobs for one printer never overlap while jobs for different printers
// run side by side, and a dead printer holds back only its own queue.
class PrintingSyncProvider : public MainApiController
{
    Q_OBJECT

public:
    // A job's result: none when it reached the printer, else the reason.
    using Job = std::function<QCoro::Task<std::optional<QString>>()>;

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

private:
    QCoro::Task<std::optional<QString>> _addPrintToQueue(
        std::shared_ptr<const LocalPrinter> printer, QImage image);
    // Runs the job in the printer's queue, keeping its pending count.
    QCoro::Task<std::optional<QString>> _addToQueue(Job job, QString printerIp);
    // A missing or cancelled queue is (re)made with a count of 0.
    void _makeSureQueueExist(const QString &printerIp);

    QHash<QString, std::shared_ptr<PrinterJobQueue>> queues;
    QHash<QString, int> pendingCounts;
};
