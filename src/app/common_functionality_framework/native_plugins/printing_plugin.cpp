/*
 * Passes the printer and the page on to PrinterController and returns its answer unchanged.
 */
#include "common_functionality_framework/native_plugins/printing_plugin.h"

#include "data/providers/restaurant/printing/printer_controller.h"

QCoro::Task<std::optional<QString>> PrintingPlugin::printImage(
    std::shared_ptr<const LocalPrinter> printer, QImage page)
{
    co_return co_await PrinterController::printReceiptImage(std::move(printer), std::move(page));
}
