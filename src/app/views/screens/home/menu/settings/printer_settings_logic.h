#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class LocalPrinter;
struct UsbPrinterDevice;

// The operations of the printer pages on one printer. Each reaches the print
// services through the root context and shows its own alert (centred).

// Checks, in order: an address and a port are given; the address is one
// IPv4 address and nothing else; the port is a whole number 1-65535. The
// first failing rule's message is shown.
bool isPrinterDataValid(const LocalPrinter &printer);
// When the printer passes the check: both network lists stored, then
// "Printer was saved successfully".
void saveChangesOnPrinter(const std::shared_ptr<LocalPrinter> &printer);
// When the printer passes the check: the test page to it; tells whether the
// page reached the printer once the job has run.
QCoro::Task<void> testPrinterLogic(std::shared_ptr<LocalPrinter> printer);
// Asks first; true when the printer was removed and the lists stored.
QCoro::Task<bool> deletePrinterLogic(std::shared_ptr<LocalPrinter> printer);
void saveChangesOnUsbPrinters();
QCoro::Task<void> testUsbPrinterLogic(UsbPrinterDevice device);
// The subnet scan, then "New printers found" or "No new printers found".
QCoro::Task<void> scanForNetworkPrinters();
// Shows the add dialog, or the edit dialog of that printer; does not wait.
void openNewPrinterDialog(std::shared_ptr<LocalPrinter> printer = nullptr);
// Check, duplicate question, addition; true when the printer was added.
QCoro::Task<bool> addNewPrinter(std::shared_ptr<LocalPrinter> printer);
