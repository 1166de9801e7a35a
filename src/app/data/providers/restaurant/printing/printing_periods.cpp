/*
 * Gives each printing delay and time-out a name and a default value. Time-outs are read through
 * limit() and plain waits through get(), on every call, so no value is cached here. Callers pass
 * the waits to wait(), which suspends a coroutine rather than blocking the thread.
 */
#include "data/providers/restaurant/printing/printing_periods.h"

#include "logic/clock_timer.h"
#include "logic/named_periods.h"

using namespace std::chrono_literals;

std::chrono::milliseconds PrintingPeriods::connectTimeout()
{
    return NamedPeriods::limit(QStringLiteral("printerConnectTimeout"), 5s);
}

std::chrono::milliseconds PrintingPeriods::writeStallTimeout()
{
    return NamedPeriods::limit(QStringLiteral("printerWriteStallTimeout"), 10s);
}

std::chrono::milliseconds PrintingPeriods::cutWaitPerThousandRows()
{
    return NamedPeriods::get(QStringLiteral("printerCutWaitPerThousandRows"), 1s);
}

std::chrono::milliseconds PrintingPeriods::cutWait(int imageRows)
{
    // Multiplying before dividing keeps the part below a thousand rows: with the default of 1000
    // ms, 2500 rows give 1000 * 2500 / 1000 = 2500 ms. A negative row count gives no wait.
    return std::chrono::milliseconds(cutWaitPerThousandRows().count() * std::max(imageRows, 0) / 1000);
}

std::chrono::milliseconds PrintingPeriods::afterPrintWait()
{
    return NamedPeriods::get(QStringLiteral("printerAfterPrintWait"), 300ms);
}

std::chrono::milliseconds PrintingPeriods::afterDrawerKickWait()
{
    return NamedPeriods::get(QStringLiteral("printerAfterDrawerKickWait"), 100ms);
}

std::chrono::milliseconds PrintingPeriods::queuePause()
{
    return NamedPeriods::get(QStringLiteral("printerQueuePause"), 2s);
}

std::chrono::milliseconds PrintingPeriods::probeTimeout()
{
    return NamedPeriods::limit(QStringLiteral("printerProbeTimeout"), 1s);
}

std::chrono::milliseconds PrintingPeriods::scanSliceInterval()
{
    return NamedPeriods::get(QStringLiteral("printerScanSliceInterval"), 500ms);
}

std::chrono::milliseconds PrintingPeriods::usbPollInterval()
{
    return NamedPeriods::get(QStringLiteral("usbPrinterPollInterval"), 1s);
}

std::chrono::milliseconds PrintingPeriods::usbWriteStallTimeout()
{
    return NamedPeriods::limit(QStringLiteral("usbPrinterWriteStallTimeout"), 10s);
}

QCoro::Task<void> PrintingPeriods::wait(std::chrono::milliseconds period)
{
    // A negative period is treated as 0.
    co_await ClockTimer::pause(std::max(period, 0ms), Qt::PreciseTimer);
}
