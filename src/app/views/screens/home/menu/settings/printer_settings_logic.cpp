/*
 * Carries out the actions of the printer settings: checking, saving, testing, deleting, scanning
 * and adding, each with a toast or dialog for the user. Saving, testing and adding a network
 * printer first go through isPrinterDataValid, which reports the problem itself, so callers just
 * stop. The USB actions work on their own provider and skip that check. Actions that wait are
 * coroutines; they take their printer or device by value so that it lives across the wait, and
 * those that ask a question look for a build context again before they use a provider.
 */
#include "views/screens/home/menu/settings/printer_settings_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "data/models/local_printer.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/screens/home/menu/settings/add_printer_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/toast.h"

#include <QRegularExpression>

namespace {
RestaurantPrintingProvider &printing()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantPrintingProvider>();
}

USBPrintersProvider &usbPrinters()
{
    return AppNavigationHandler::getBuildContext().read<USBPrintersProvider>();
}

// A port is a whole decimal number a socket can use; anything else (a sign,
// hex, blanks inside, 0 or above 65535) could never reach a printer.
bool isPortNumber(const QString &text)
{
    // The pattern must cover the whole text, and its limit of five digits keeps the conversion far
    // from overflow. "99999" passes here and fails the range below, "123456" fails here, and
    // "00080" is accepted as 80.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return false;
    }
    const int value = trimmed.toInt();
    return value >= 1 && value <= 65535;
}

void failed(const TextPair &message)
{
    toast::showFailAlert(tx(message), toast::centrePosition);
}
} // namespace

// Stops at the first problem and shows one message for it, in the order of missing data, address,
// port. Once it returns true, the printer's address can be dereferenced, which addNewPrinter
// relies on.
bool isPrinterDataValid(const LocalPrinter &printer)
{
    if (!printer.ip || printer.ip->isEmpty() || printer.port.isEmpty()) {
        failed(Texts::Settings::completePrinterData);
        return false;
    }
    if (!AppValidators::parseIp(*printer.ip)) {
        failed(Texts::Settings::ipNotCorrect);
        return false;
    }
    if (!isPortNumber(printer.port)) {
        failed(Texts::Settings::portInvalid);
        return false;
    }
    return true;
}

void saveChangesOnPrinter(const std::shared_ptr<LocalPrinter> &printer)
{
    if (!printer || !isPrinterDataValid(*printer)) {
        return;
    }
    // The given printer serves for the check; the save itself takes no argument and is asked of
    // the provider for all its printers.
    printing().saveAllPrinters();
    toast::showSuccessAlert(tx(Texts::Settings::printerSaved), toast::centrePosition);
}

QCoro::Task<void> testPrinterLogic(std::shared_ptr<LocalPrinter> printer)
{
    if (!printer || !isPrinterDataValid(*printer)) {
        co_return;
    }
    // The page goes to the printer as it is now, saved or not.
    auto job = printing().testPrinter(std::make_shared<LocalPrinter>(*printer));
    // An empty result means the page was delivered. The text of a failure is not shown; the user
    // gets one general message.
    const std::optional<QString> failure = co_await std::move(job);
    if (failure) {
        failed(Texts::Settings::testPageNotDelivered);
    } else {
        toast::showSuccessAlert(tx(Texts::Settings::sentToPrinter), toast::centrePosition);
    }
}

QCoro::Task<bool> deletePrinterLogic(std::shared_ptr<LocalPrinter> printer)
{
    if (!printer) {
        co_return false;
    }
    const bool confirmed = co_await showConfirmAlertDialog(
        tx(Texts::Settings::confirm), tx(Texts::Settings::deletePrinterQuestion));
    // The question may stay open for long, and the application can lose its build context
    // meanwhile; printing() needs one, so this is tested after the wait.
    if (!confirmed || !AppNavigationHandler::hasBuildContext()) {
        co_return false;
    }
    printing().deleteLocalPrinter(printer);
    // True tells the caller that the deletion was requested; a missing printer or a declined
    // question gives false.
    co_return true;
}

void saveChangesOnUsbPrinters()
{
    usbPrinters().saveAllPrinters();
    toast::showSuccessAlert(tx(Texts::Settings::printerSaved), toast::centrePosition);
}

QCoro::Task<void> testUsbPrinterLogic(UsbPrinterDevice device)
{
    // The device is handed over by move, as nothing here needs it after the test has begun.
    auto job = usbPrinters().testUsbPrinter(std::move(device));
    const std::optional<QString> failure = co_await std::move(job);
    if (failure) {
        failed(Texts::Settings::testPageNotDelivered);
    } else {
        toast::showSuccessAlert(tx(Texts::Settings::sentToPrinter), toast::centrePosition);
    }
}

QCoro::Task<void> scanForNetworkPrinters()
{
    auto &service = printing();
    // The reference above says nothing about the provider's lifetime, so this pointer tells after
    // the wait whether it still exists.
    QPointer<RestaurantPrintingProvider> alive(&service);
    // Local and server printers are counted together, so a find in either list raises the total.
    const qsizetype before = service.printers().size() + service.serverPrinters().size();
    co_await service.scanNetworkForPrinters();
    // Has to come before any further use of the reference, which would dangle if the provider had
    // been destroyed during the scan.
    if (!alive) {
        co_return;
    }
    const qsizetype after = service.printers().size() + service.serverPrinters().size();
    // Success is judged by the total alone: from 2 local and 1 server printers to 4 and 1 is 3
    // against 5 and reports a find, while an equal total reports none.
    if (after > before) {
        toast::showSuccessAlert(tx(Texts::Settings::newPrintersFound), toast::centrePosition);
    } else {
        failed(Texts::Settings::noNewPrintersFound);
    }
}

void openNewPrinterDialog(std::shared_ptr<LocalPrinter> printer)
{
    // A given printer opens the dialog for changing it; null opens one for a new printer.
    auto *dialog = printer ? AddPrinterDialog::updatePrinter(std::move(printer)) : new AddPrinterDialog;
    AppNavigationHandler::pushDialog(dialog, false);
}

QCoro::Task<bool> addNewPrinter(std::shared_ptr<LocalPrinter> printer)
{
    if (!printer || !isPrinterDataValid(*printer)) {
        co_return false;
    }
    bool duplicate = false;
    for (const auto &known : printing().allLocalNetworkPrinters()) {
        // The address alone decides, so the same address with another port also counts as a
        // duplicate. Known printers without an address are passed over.
        if (known->ip && *known->ip == *printer->ip) {
            duplicate = true;
            break;
        }
    }
    // A duplicate is allowed once the user agrees; declining leaves the list as it was and returns
    // false.
    if (duplicate) {
        const bool confirmed = co_await showConfirmAlertDialog(
            tx(Texts::Settings::confirm), tx(Texts::Settings::duplicatePrinterQuestion));
        if (!confirmed || !AppNavigationHandler::hasBuildContext()) {
            co_return false;
        }
    }
    printing().addNewLocalPrinter(printer);
    toast::showSuccessAlert(tx(Texts::Settings::printerSaved), toast::centrePosition);
    co_return true;
}
