#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LocalPrinter;
class PrinterConnection;

// The jobs of a network printer, each over a raw TCP connection of its own
// that is closed at its end. A job that fails is written to the log and
// reported (PrintFailure), and its result names the reason; none is success.
// Every step is bounded: the connection by its time-out, every write by the
// stall time-out, so a dead or stalled printer ends its job.
class PrinterController
{
public:
    // Connect and initialise, the beep when the printer asks for one, the
    // image block after "cancel Kanji mode", a wait of one millisecond per
    // pixel row, feed and cut, close, then a short wait.
    static QCoro::Task<std::optional<QString>> printReceiptImage(
        std::shared_ptr<const LocalPrinter> printer, QImage image);
    // Connect and initialise, the drawer kick, a short wait (also when the
    // connection failed), close.
    static QCoro::Task<std::optional<QString>> sendOpenDrawerCommand(
        std::shared_ptr<const LocalPrinter> printer);

    // "ip:port" as configured, for logs and reports.
    static QString describe(const LocalPrinter &printer);

private:
    // Opens the connection and sends "initialise"; only with an address and a
    // port from 1 to 65535.
    static QCoro::Task<std::optional<QString>> _connectToPrinter(
        const LocalPrinter &printer, PrinterConnection &connection);
    static QCoro::Task<std::optional<QString>> _printImage(
        const LocalPrinter &printer, PrinterConnection &connection, QImage image);
};
