/*
 * Runs receipt and drawer jobs on network printers. Each job uses a PrinterConnection of its own:
 * _connectToPrinter() checks the settings, opens the connection and sends the initialise command,
 * then the job's own commands follow. Every step returns a reason text or none, and the first
 * reason skips the remaining commands. Failures from connecting onwards go to PrintFailure, and
 * the caller receives the reason too.
 */
#include "data/providers/restaurant/printing/printer_controller.h"

#include "common_functionality_framework/app_validators.h"
#include "data/models/local_printer.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/printer_connection.h"
#include "data/providers/restaurant/printing/printing_periods.h"

namespace {
std::optional<quint16> portNumber(const QString &text)
{
    bool ok = false;
    // " 9100 " gives 9100, while "0", "65536" and "9100a" give none. The range is checked before
    // the cast, which would otherwise turn 65536 into 0.
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(value);
}
} // namespace

QString PrinterController::describe(const LocalPrinter &printer)
{
    // Names the printer in failure reports, so it has to work for incomplete settings: without an
    // address, port 9100 reads ":9100".
    return printer.ip.value_or(QString()) + QLatin1Char(':') + printer.port;
}

QCoro::Task<std::optional<QString>> PrinterController::_connectToPrinter(
    const LocalPrinter &printer, PrinterConnection &connection)
{
    if (!printer.ip || printer.ip->isEmpty()) {
        co_return QStringLiteral("the printer has no address");
    }
    if (printer.port.isEmpty()) {
        co_return QStringLiteral("the printer has no port");
    }
    const auto address = AppValidators::parseIp(*printer.ip);
    if (!address) {
        co_return QStringLiteral("the printer's address is not an IPv4 address");
    }
    const auto port = portNumber(printer.port);
    if (!port) {
        co_return QStringLiteral("the printer's port is not a port number");
    }
    if (auto failed = co_await connection.open(*address, *port, PrintingPeriods::connectTimeout())) {
        co_return failed;
    }
    const QByteArray initialise = EscPosEncoder::initialise();
    co_return co_await connection.send(initialise, PrintingPeriods::writeStallTimeout());
}

QCoro::Task<std::optional<QString>> PrinterController::_printImage(
    const LocalPrinter &printer, PrinterConnection &connection, QImage image)
{
    const auto stall = PrintingPeriods::writeStallTimeout();
    if (printer.beepBeforePrint) {
        const QByteArray beep = EscPosEncoder::beep();
        if (auto failed = co_await connection.send(beep, stall)) {
            co_return failed;
        }
    }
    // Read before the image is moved away, because the wait before the cut depends on the height.
    const int rows = image.height();
    const std::optional<QByteArray> block = co_await EscPosEncoder::imageBlockOnWorker(std::move(image));
    if (!block) {
        co_return QStringLiteral("the image cannot be turned into printer commands");
    }
    const QByteArray raster = EscPosEncoder::cancelKanjiMode() + *block;
    // Success here means that the system took the bytes, not that the paper has been printed, so
    // the pause before the cut is worked out from the row count.
    if (auto failed = co_await connection.send(raster, stall)) {
        co_return failed;
    }
    // The printer prints the image before it may cut the paper.
    co_await PrintingPeriods::wait(PrintingPeriods::cutWait(rows));
    const QByteArray cut = EscPosEncoder::feedAndCut();
    co_return co_await connection.send(cut, stall);
}

QCoro::Task<std::optional<QString>> PrinterController::printReceiptImage(
    std::shared_ptr<const LocalPrinter> printer, QImage image)
{
    // A missing printer or image is returned to the caller without a report, since no job was
    // started.
    if (!printer || image.isNull()) {
        co_return QStringLiteral("nothing to print");
    }
    // The connection and the shared printer pointer live in this coroutine's frame, so the
    // references given to the helpers stay valid while they are awaited.
    PrinterConnection connection;
    std::optional<QString> failed = co_await _connectToPrinter(*printer, connection);
    if (!failed) {
        failed = co_await _printImage(*printer, connection, std::move(image));
    }
    // Closed before the closing pause, so the printer's connection is not held during it. A failed
    // job skips that pause.
    connection.close();
    if (failed) {
        PrintFailure::report(describe(*printer), QStringLiteral("print"), *failed);
        co_return failed;
    }
    co_await PrintingPeriods::wait(PrintingPeriods::afterPrintWait());
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PrinterController::sendOpenDrawerCommand(
    std::shared_ptr<const LocalPrinter> printer)
{
    if (!printer) {
        co_return QStringLiteral("no printer");
    }
    PrinterConnection connection;
    std::optional<QString> failed = co_await _connectToPrinter(*printer, connection);
    if (!failed) {
        const QByteArray kick = EscPosEncoder::drawerKick();
        failed = co_await connection.send(kick, PrintingPeriods::writeStallTimeout());
    }
    // Unlike after a receipt, this pause comes while the connection is still open, and it also
    // runs when connecting or sending has failed.
    co_await PrintingPeriods::wait(PrintingPeriods::afterDrawerKickWait());
    connection.close();
    if (failed) {
        PrintFailure::report(describe(*printer), QStringLiteral("drawer"), *failed);
    }
    co_return failed;
}
