/*
 * Tests whether a printer can be reached by opening a PrinterConnection and closing it without
 * sending a byte.
 */
#include "data/providers/restaurant/printing/ping_printer.h"

#include "common_functionality_framework/app_validators.h"
#include "data/providers/restaurant/printing/printer_connection.h"
#include "data/providers/restaurant/printing/printing_periods.h"

QCoro::Task<bool> pingPrinter(QString ip, quint16 port)
{
    const auto address = AppValidators::parseIp(ip);
    if (!address) {
        co_return false;
    }
    PrinterConnection connection;
    // open() answers with a failure reason, so an empty result means connected, hence the negation
    // below.
    const auto failed = co_await connection.open(*address, port, PrintingPeriods::probeTimeout());
    connection.close();
    co_return !failed;
}
