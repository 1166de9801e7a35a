#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

// The periods and time-outs of printing, each read by name so that tests can
// shorten them.
class PrintingPeriods
{
public:
    // Opening a connection to a network printer.
    static std::chrono::milliseconds connectTimeout();
    // A connection that takes no byte for this long has failed.
    static std::chrono::milliseconds writeStallTimeout();
    // Before the cut: this much per thousand pixel rows of the image, so that
    // the printer has printed the image first.
    static std::chrono::milliseconds cutWaitPerThousandRows();
    static std::chrono::milliseconds cutWait(int imageRows);
    // After closing a print job's connection.
    static std::chrono::milliseconds afterPrintWait();
    // After a drawer kick.
    static std::chrono::milliseconds afterDrawerKickWait();
    // A printer's queue pauses this long after each job.
    static std::chrono::milliseconds queuePause();
    // The subnet scan: one probe's connection time-out, and the wait after
    // each slice of probes.
    static std::chrono::milliseconds probeTimeout();
    static std::chrono::milliseconds scanSliceInterval();
    // How often the USB printer list is read again, and how long a USB
    // printer may take no byte of a job.
    static std::chrono::milliseconds usbPollInterval();
    static std::chrono::milliseconds usbWriteStallTimeout();

    // Resumes after the period, from the event loop.
    static QCoro::Task<void> wait(std::chrono::milliseconds period);
};
