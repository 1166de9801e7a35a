/*
 * Lays documents out as page images, hands them to printers chosen by classification, and keeps
 * the per-branch lists of network printers. Customer documents go from a template through
 * printImageOnCashierPrintersAndUsbPrinter() to _printDocument(); kitchen batches are routed and
 * rendered first and end in the same function, which splits network jobs from USB jobs. The
 * provider can be destroyed while a page is laid out, so the printing coroutines check a QPointer
 * after that wait before they use it again. init() has to run before the stored printers can be
 * chosen.
 */
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/app_validators.h"
#include "data/models/json_read_error.h"
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/printing/kds_print_item_interface.h"
#include "data/providers/restaurant/printing/kitchen_batch.h"
#include "data/providers/restaurant/printing/kitchen_routing.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/order_kitchen_batch.h"
#include "data/providers/restaurant/printing/ping_printer.h"
#include "data/providers/restaurant/printing/printing_context.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/printing/templates/insurance_report_templates.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/qr_image.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/station_address_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/log_categories.h"
#include "logic/task_scope.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <vector>

namespace {
// Builds the storage key of a list for the current branch: membership "12" with ":printers" gives
// "12:printers". Without a membership number there is no key, and loading and saving both do
// nothing.
std::optional<QString> branchItem(const char *suffix)
{
    const auto membership = PrintingContext::current()->branchMembershipNumber();
    if (!membership || membership->isEmpty()) {
        return std::nullopt;
    }
    return *membership + QLatin1String(suffix);
}

// The stored list, or none when the item is missing or is not a list of
// printers (then the list in memory stays as it was).
std::optional<QList<std::shared_ptr<LocalPrinter>>> readPrinterList(const std::optional<QString> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    const Json document = JsonText::parse(*stored);
    if (JsonText::isBad(document) || !document.is_array()) {
        return std::nullopt;
    }
    QList<std::shared_ptr<LocalPrinter>> out;
    try {
        for (const Json &element : document) {
            // One bad element rejects the whole text, so a half-read list cannot replace the one
            // in memory. An empty array is different: it gives an empty list, which does replace
            // it.
            if (!element.is_object()) {
                return std::nullopt;
            }
            out.append(std::make_shared<LocalPrinter>(LocalPrinter::fromJson(element)));
        }
    } catch (const JsonReadError &) {
        return std::nullopt;
    }
    return out;
}

// The text readPrinterList() reads back. Entries are used without a null check, so the lists must
// hold no null printer.
QString printerListText(const QList<std::shared_ptr<LocalPrinter>> &list)
{
    Json document = Json::array();
    for (const auto &printer : list) {
        document.push_back(printer->toJson());
    }
    return JsonText::dumpText(document);
}

// PrintFonts::load runs on a pool thread, so the caller's thread is not held up. A failure is
// logged and goes no further.
QCoro::Task<void> loadFonts()
{
    QFuture<bool> loaded = QtConcurrent::run(&PrintFonts::load);
    if (!co_await loaded) {
        qCWarning(lcPrinting) << "The receipt fonts could not be loaded";
    }
}

// Turns a job that returns a text into a task without a result, for starting in a scope where
// nobody waits for the answer.
QCoro::Task<void> ignoreOutcome(QCoro::Task<std::optional<QString>> job)
{
    co_await std::move(job);
}

// Shared between one scan and its probes. Each probe holds its own reference, so the state
// outlives the scan when a host answers late.
struct ScanState
{
    QStringList found; // in the order they answered
    bool open = true; // answers after the last slice's wait are ignored
};

// Parameters are taken by value because the probe is not awaited and outlives the loop that starts
// it. After its wait it touches only the shared state, never the provider, so it needs no check
// that the provider still exists.
QCoro::Task<void> probe(std::shared_ptr<ScanState> state, QString ip, quint16 port)
{
    const bool answered = co_await pingPrinter(ip, port);
    if (answered && state->open && !state->found.contains(ip)) {
        state->found.append(ip);
    }
}

// Takes the place of a renderer that was set to null: the warning is logged once per ticket, and
// the empty result makes _printDocument() skip the page.
QCoro::Task<std::optional<QImage>> noKitchenLayout(const char *what)
{
    ErrorTracking::log(ErrorLevel::Warning,
        QStringLiteral("No layout for %1 tickets is installed").arg(QLatin1String(what)));
    co_return std::nullopt;
}

// The ticket templates, reading the lines as print items.
QCoro::Task<std::optional<QImage>> layOutKitchenTicket(
    RestaurantPrintingProvider::KitchenTicketRequest request)
{
    PrintItems items;
    for (const auto &line : std::as_const(request.lines)) {
        // Routing works on the plain ticket line, but the templates need names and prices, so a
        // line that is not a print item is left off the page.
        if (auto item = std::dynamic_pointer_cast<const RestaurantOrderItemPrintInterface>(line)) {
            items.append(std::move(item));
        }
    }
    std::shared_ptr<const RestaurantOrderController> order;
    std::optional<QDateTime> sentToKitchenAt;
    if (request.batch) {
        sentToKitchenAt = request.batch->sentToKitchenAt();
        // Only this kind of batch has an order to show. For any other kind the order stays null
        // and the template gets just the lines and the send time.
        if (const auto orderBatch = std::dynamic_pointer_cast<const OrderKitchenBatch>(request.batch)) {
            order = orderBatch->order();
        }
    }
    co_return co_await OrderReceiptTemplates::kitchenOrderItems(
        request.areNewOrders, std::move(items), std::move(order), std::move(sentToKitchenAt));
}

QCoro::Task<std::optional<QImage>> layOutKdsTicket(
    bool areNewOrders, QList<KdsReceiptItem> lines, KdsReceiptCollection ticket)
{
    PrintItems items;
    // The list is this coroutine's own copy, so each line can be moved into its print item.
    for (KdsReceiptItem &line : lines) {
        items.append(std::make_shared<KDSPrintItemInterface>(std::move(line)));
    }
    co_return co_await OrderReceiptTemplates::kitchenOrderItemsForKDS(
        areNewOrders, std::move(items), std::move(ticket));
}

// Reports the lines twice: to error tracking with details, and to the staff as an alert on the
// screen.
void reportUnroutedKitchenLines(const QList<KitchenTicketLinePtr> &lines, bool anyTargetPrinter,
    const std::optional<QDateTime> &sentToKitchenAt)
{
    Json categories = Json::array();
    for (const auto &line : lines) {
        const auto category = line->categoryId();
        // One entry per line, in line order and with repeats: lines of category 4, none and 4 give
        // [4, null, 4].
        categories.push_back(category ? Json(*category) : Json());
    }
    Json attributes = Json::object();
    attributes["lines"] = lines.size();
    attributes["categories"] = std::move(categories);
    // Separates two causes: printers were there but none took the category, or there was no
    // printer to choose from at all.
    attributes["reason"] = anyTargetPrinter
        ? "no printer takes these categories"
        : "no kitchen printer and no cashier printer takes kitchen tickets";
    attributes["sentToKitchenAt"] = sentToKitchenAt
        ? Json(JsonText::toStd(sentToKitchenAt->toUTC().toString(Qt::ISODateWithMs)))
        : Json();
    ErrorTracking::log(
        ErrorLevel::Error, QStringLiteral("Kitchen lines printed on no printer"), std::move(attributes));
    AppShell::current().showFailAlert(
        MainApiController::localized(
            QStringLiteral("Some kitchen items were not printed: no printer takes them"),
            QStringLiteral("لم تُطبع بعض أصناف المطبخ: لا توجد طابعة لها")),
        AlertPlacement::endSide);
}
} // namespace

// The template layouts are set from the start, so kitchen tickets print without either setter
// being called.
RestaurantPrintingProvider::RestaurantPrintingProvider(QObject *parent)
    : MainApiController(parent)
    , m_kitchenRenderer(&layOutKitchenTicket)
    , m_kdsRenderer(&layOutKdsTicket)
{ }

RestaurantPrintingProvider::~RestaurantPrintingProvider() = default;

// Looked up in the build context on each call and not held here, so that context must offer the
// provider whenever something prints. The same goes for printingSync().
USBPrintersProvider &RestaurantPrintingProvider::usbPrinters() const
{
    return AppNavigationHandler::getBuildContext().read<USBPrintersProvider>();
}

PrintingSyncProvider &RestaurantPrintingProvider::printingSync() const
{
    return AppNavigationHandler::getBuildContext().read<PrintingSyncProvider>();
}

QCoro::Task<void> RestaurantPrintingProvider::init()
{
    // Runs beside the reading of the lists and is not awaited, so init() can complete before the
    // fonts are ready.
    TaskScope::of(this).start(loadFonts(), QStringLiteral("loading the receipt fonts"));
    co_await _loadPrinters();
}

QCoro::Task<void> RestaurantPrintingProvider::_loadPrinters()
{
    // Both keys are built before the first wait, so the two lists come from the same branch even
    // if the membership changes during the reads.
    const auto printersItem = branchItem(":printers");
    const auto serverItem = branchItem(":server_printers");
    if (!printersItem || !serverItem) {
        co_return;
    }
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QString> storedPrinters;
    std::optional<QString> storedServer;
    // Each read has its own try block: a store error counts as nothing stored, and the other list
    // is still read.
    try {
        storedPrinters = co_await SharedPreferencesController::getDataItem(*printersItem, this);
    } catch (const std::exception &) {
        storedPrinters.reset();
    }
    try {
        storedServer = co_await SharedPreferencesController::getDataItem(*serverItem, this);
    } catch (const std::exception &) {
        storedServer.reset();
    }
    if (!self) {
        co_return;
    }
    // Both lists are replaced after both reads with no wait in between, so no listener sees a new
    // list beside an old one. A list that could not be read keeps its present content.
    if (auto list = readPrinterList(storedPrinters)) {
        m_printers = std::move(*list);
    }
    if (auto list = readPrinterList(storedServer)) {
        m_serverPrinters = std::move(*list);
    }
    // Sent even when neither list was replaced.
    notifyListeners();
}

QCoro::Task<void> RestaurantPrintingProvider::_savePrinters()
{
    const auto printersItem = branchItem(":printers");
    const auto serverItem = branchItem(":server_printers");
    if (!printersItem || !serverItem) {
        co_return;
    }
    // Taken now: later edits are saved by their own call.
    const std::vector<std::pair<QString, QList<std::shared_ptr<LocalPrinter>>>> lists {
        {*printersItem, m_printers}, {*serverItem, m_serverPrinters}};
    // The copied lists still share their printer objects. The second text is built after the first
    // store call has finished, so it holds the fields as they are at that moment.
    for (const auto &[item, list] : lists) {
        try {
            // An empty list is stored as no item at all, which the next load treats as nothing to
            // replace.
            if (list.isEmpty()) {
                co_await SharedPreferencesController::deleteItem(item, this);
            } else {
                co_await SharedPreferencesController::saveItem(printerListText(list), item, this);
            }
        } catch (const std::exception &error) {
            // Caught inside the loop, so a failure with the first list does not stop the second
            // from being saved.
            qCWarning(lcPrinting) << "The printer list was not saved:" << error.what();
        }
    }
}

void RestaurantPrintingProvider::addNewLocalPrinter(std::shared_ptr<LocalPrinter> printer)
{
    // The loops over the lists use each entry without a check, so a null one must not get in.
    if (!printer) {
        return;
    }
    m_printers.append(std::move(printer));
    saveAllPrinters();
}

void RestaurantPrintingProvider::deleteLocalPrinter(const std::shared_ptr<LocalPrinter> &printer)
{
    // Compares pointers, not fields: another object with the same address removes nothing. The
    // server list is not searched, and the save starts whether or not a printer was found.
    m_printers.removeOne(printer);
    saveAllPrinters();
}

void RestaurantPrintingProvider::saveAllPrinters(bool useNotifyListeners)
{
    // The save is only started here, so listeners may be told before the store has finished.
    TaskScope::of(this).start(_savePrinters(), QStringLiteral("saving the printers"));
    if (useNotifyListeners) {
        notifyListeners();
    }
}

void RestaurantPrintingProvider::clearLocalPrinters()
{
    // Deliberately without saveAllPrinters(): saving the empty list would delete the stored item
    // that the next login reads.
    m_printers.clear();
    notifyListeners();
}

QCoro::Task<void> RestaurantPrintingProvider::scanNetworkForPrinters(quint16 port)
{
    const auto own = StationAddressProvider::current()->wifiIpv4();
    // Without a usable address there is no subnet to scan. This leaves before the scanning flag is
    // set, so listeners hear nothing.
    if (!own || !AppValidators::parseIp(*own)) {
        co_return;
    }
    QPointer<RestaurantPrintingProvider> self(this);
    m_isScanning = true;
    notifyListeners();

    // The part before the last dot: a station at a.b.c.23 gives a.b.c, to which each host number
    // is added.
    const QString prefix = own->left(own->lastIndexOf(QLatin1Char('.')));
    // The station itself and the printers of both lists, activated or not, are left out, so
    // repeating a scan does not add a known printer again.
    QSet<QString> skipped {*own};
    for (const auto &printer : allLocalNetworkPrinters()) {
        if (printer->ip) {
            skipped.insert(*printer->ip);
        }
    }
    QStringList candidates;
    for (int host = 1; host <= 255; ++host) {
        const QString address = prefix + QLatin1Char('.') + QString::number(host);
        if (!skipped.contains(address)) {
            candidates.append(address);
        }
    }

    auto state = std::make_shared<ScanState>();
    constexpr qsizetype sliceSize = 10;
    // With the station and two known printers of the subnet skipped, 255 hosts leave 252
    // candidates: 25 slices of ten and a last one of two, so 26 waits.
    for (qsizetype start = 0; start < candidates.size(); start += sliceSize) {
        for (qsizetype i = start; i < std::min(start + sliceSize, candidates.size()); ++i) {
            // Started, not awaited: a silent host does not hold up its slice, and a slow one can
            // still answer while later slices run.
            TaskScope::of(this).start(probe(state, candidates.at(i), port), QStringLiteral("printer probe"));
        }
        co_await PrintingPeriods::wait(PrintingPeriods::scanSliceInterval());
        if (!self) {
            // The probes may still be running when the provider is gone. Closing the state makes
            // them drop their answers.
            state->open = false;
            co_return;
        }
    }
    // Closed before the results are read, so the list of found addresses is final from here on.
    state->open = false;

    if (!state->found.isEmpty()) {
        for (const QString &address : std::as_const(state->found)) {
            m_printers.append(std::make_shared<LocalPrinter>(address, QString::number(port)));
        }
        // Saves without notifying, because the notification below covers both the new printers and
        // the end of the scan.
        saveAllPrinters(false);
    }
    m_isScanning = false;
    notifyListeners();
}

QList<std::shared_ptr<LocalPrinter>> RestaurantPrintingProvider::allLocalNetworkPrinters() const
{
    return m_printers + m_serverPrinters;
}

// The common source of cashierPrinters() and _kitchenPrinters(), so a deactivated printer appears
// in neither. The USB list arrives already filtered; network printers are filtered here.
QList<std::shared_ptr<BasePrinter>> RestaurantPrintingProvider::_activatedPrinters() const
{
    QList<std::shared_ptr<BasePrinter>> out;
    for (const auto &printer : usbPrinters().allActivatedUsbPrinters()) {
        out.append(printer);
    }
    // A deactivated network printer is left out like a deactivated USB one.
    for (const auto &printer : allLocalNetworkPrinters()) {
        if (printer->activated) {
            out.append(printer);
        }
    }
    return out;
}

QList<std::shared_ptr<BasePrinter>> RestaurantPrintingProvider::cashierPrinters() const
{
    QList<std::shared_ptr<BasePrinter>> out;
    for (const auto &printer : _activatedPrinters()) {
        if (printer->classification == PrinterClassification::cashier) {
            out.append(printer);
        }
    }
    return out;
}

// A printer has a single classification, so none is both in this list and among the cashier
// printers.
QList<std::shared_ptr<BasePrinter>> RestaurantPrintingProvider::_kitchenPrinters() const
{
    QList<std::shared_ptr<BasePrinter>> out;
    for (const auto &printer : _activatedPrinters()) {
        if (printer->classification == PrinterClassification::kitchen) {
            out.append(printer);
        }
    }
    return out;
}

// The last step of every printed page. It does not wait: a network page goes to the printing
// queue, and a USB page starts a job in the provider's scope. Callers may pass whatever a layout
// gave them, since a missing or null image, or no printer, ends here. A printer of neither kind
// gets nothing.
void RestaurantPrintingProvider::_printDocument(
    std::optional<QImage> image, std::shared_ptr<BasePrinter> printer)
{
    if (!image || image->isNull() || !printer) {
        return;
    }
    if (auto network = std::dynamic_pointer_cast<LocalPrinter>(printer)) {
        printingSync().printImage(network, *image);
    } else if (auto usb = std::dynamic_pointer_cast<LocalUsbPrinter>(printer)) {
        TaskScope::of(this).start(ignoreOutcome(usbPrinters().printOnLocalUSBPrinter(usb, *image)),
            QStringLiteral("USB print job"));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printImageOnCashierPrintersAndUsbPrinter(
    std::optional<QImage> image)
{
    if (!image || image->isNull()) {
        co_return;
    }
    // Nothing is awaited in this loop, so the returned task is complete when the jobs are handed
    // over, not when the paper is out.
    for (const auto &printer : cashierPrinters()) {
        _printDocument(image, printer);
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printNearPayReceipt(QByteArray png)
{
    QImage image;
    if (!image.loadFromData(png, "PNG")) {
        co_return;
    }
    co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
}

QCoro::Task<void> RestaurantPrintingProvider::printRestaurantOrder(
    std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantOrderReturnController> restaurantOrderReturn)
{
    if (!order) {
        co_return;
    }
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> image;
    // A return decides before the payment state does: an unpaid order passed with a return still
    // takes the first path.
    if (order->isPaid() || restaurantOrderReturn) {
        try {
            image = co_await OrderReceiptTemplates::orderFullReceiptWithQR(order, restaurantOrderReturn);
        } catch (const QrCodeError &error) {
            // Printing reports nothing to the cashier; the receipt is not printed.
            ErrorTracking::captureException(error, QStringLiteral("laying out the customer receipt"));
        }
    } else {
        image = co_await OrderReceiptTemplates::orderReceiptBeforePaying(order);
    }
    if (self) {
        co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printInsuranceReceipt(OrderInsurance deposit)
{
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> image = co_await InsuranceReportTemplates::newInsuranceReport(std::move(deposit));
    // The layout may have outlived the provider; the finished image is then dropped. The reports
    // below follow the same pattern.
    if (self) {
        co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printInsuranceRefundReceipt(OrderInsuranceRefund refund)
{
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> image = co_await InsuranceReportTemplates::refundInsuranceReport(std::move(refund));
    if (self) {
        co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printShiftReceipt(Shift shift, ShiftEndingReport report)
{
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> image
        = co_await ShiftReportTemplates::shiftReport(std::move(shift), std::move(report));
    if (self) {
        co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printDeliveryReport(DeliveryWorker driver,
    QList<std::shared_ptr<RestaurantOrderController>> orders, std::optional<Shift> shift)
{
    if (orders.isEmpty()) {
        co_return;
    }
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> image = co_await ShiftReportTemplates::deliveryDriverReport(
        std::move(driver), std::move(orders), std::move(shift));
    if (self) {
        co_await printImageOnCashierPrintersAndUsbPrinter(std::move(image));
    }
}

QCoro::Task<void> RestaurantPrintingProvider::senOpenDrawerCommands(
    OpenDrawerReasons reason, std::optional<QString> notes)
{
    const std::shared_ptr<PrintingContext> context = PrintingContext::current();
    // Recorded before any drawer is kicked, so the record exists even if a kick fails or no
    // cashier printer is found. Without an open shift the drawers are still kicked, but nothing is
    // recorded.
    if (const auto shiftId = context->openShiftId()) {
        context->saveDrawerRecord(
            {*shiftId, TimeProvider::currentUTCMoment(), reasonIndex(reason), std::move(notes)});
    }
    // QCoro tasks start when they are created, so every USB kick is under way before the first is
    // awaited and a slow device does not delay the others. The texts they return are dropped.
    std::vector<QCoro::Task<std::optional<QString>>> usbKicks;
    for (const auto &printer : cashierPrinters()) {
        if (auto network = std::dynamic_pointer_cast<LocalPrinter>(printer)) {
            printingSync().sendOpenDrawerCommand(network);
        } else if (auto usb = std::dynamic_pointer_cast<LocalUsbPrinter>(printer)) {
            usbKicks.push_back(usbPrinters().sendOpenDrawerCommandOnLocalUSBPrinter(usb));
        }
    }
    for (auto &kick : usbKicks) {
        co_await std::move(kick);
    }
}

void RestaurantPrintingProvider::setKitchenTicketRenderer(KitchenTicketRenderer renderer)
{
    // Applies to batches started later; one already being laid out works with its own copy.
    m_kitchenRenderer = std::move(renderer);
}

void RestaurantPrintingProvider::setKdsTicketRenderer(KdsTicketRenderer renderer)
{
    m_kdsRenderer = std::move(renderer);
}

QCoro::Task<void> RestaurantPrintingProvider::printKitchenReceipt(
    QList<std::shared_ptr<KitchenBatch>> orderBatches)
{
    for (const auto &batch : orderBatches) {
        if (!batch || batch->isPrinted()) {
            continue;
        }
        // Each batch gets its own task, so one slow layout does not hold up the next batch. Of
        // three batches, one null and one already printed, a single task is started.
        TaskScope::of(this).start(_printKitchenCollection(batch), QStringLiteral("kitchen tickets"));
        // Marked once the task is started, not once the paper is out, so a second call in the
        // meantime does not print the batch again.
        batch->setSentToPrinter();
    }
    co_return;
}

QCoro::Task<void> RestaurantPrintingProvider::printKitchenReceipt(
    std::shared_ptr<RestaurantOrderController> order)
{
    co_await printKitchenReceipt(OrderKitchenBatch::ofOrder(order));
}

QCoro::Task<std::optional<QString>> RestaurantPrintingProvider::testPrinter(
    std::shared_ptr<LocalPrinter> printer)
{
    if (!printer) {
        co_return QStringLiteral("no printer");
    }
    QPointer<RestaurantPrintingProvider> self(this);
    std::optional<QImage> page = co_await ReceiptsTemplates::testReceiptImage();
    // Tested before the page, because queueing the job needs the provider.
    if (!self) {
        co_return QStringLiteral("the print service has ended");
    }
    if (!page || page->isNull()) {
        co_return QStringLiteral("the test page could not be laid out");
    }
    // The job is created while the provider is known to exist. The wait that follows reads none of
    // its members, so no second check is needed.
    auto job = printingSync().printImageAndWait(std::move(printer), *page);
    co_return co_await std::move(job);
}

// Takes one batch from lines to printed tickets: split, choose the printers, route, lay out, hand
// over. The printers are chosen before the first wait, so a change to the lists during the layout
// does not affect this batch.
QCoro::Task<void> RestaurantPrintingProvider::_printKitchenCollection(std::shared_ptr<KitchenBatch> batch)
{
    const KitchenRouting::Lines lines = KitchenRouting::splitBatch(*batch);
    const auto targets = KitchenRouting::targetPrinters(_kitchenPrinters(), cashierPrinters());
    const KitchenRouting::Result routed = KitchenRouting::route(lines, targets);
    // Reported before any layout starts. The lines that did find a printer still go on to print.
    if (!routed.unroutedLines.isEmpty()) {
        reportUnroutedKitchenLines(routed.unroutedLines, !targets.isEmpty(), batch->sentToKitchenAt());
    }

    QPointer<RestaurantPrintingProvider> self(this);
    // The copy lives in the coroutine, so it stays valid if the renderer is replaced or the
    // provider destroyed during a wait, and the whole batch gets one layout.
    const KitchenTicketRenderer renderer = m_kitchenRenderer;
    QList<std::pair<std::shared_ptr<BasePrinter>, std::optional<QImage>>> printList;
    // Every ticket is laid out before any is printed. Three tickets mean three layouts one after
    // another, then three jobs handed over together in routing order.
    for (const KitchenTicket &ticket : routed.tickets) {
        std::optional<QImage> image;
        if (renderer) {
            const KitchenTicketRequest request {ticket.areNewOrders, ticket.lines, batch};
            auto rendering = renderer(request);
            image = co_await std::move(rendering);
        } else {
            image = co_await noKitchenLayout("kitchen");
        }
        printList.append({ticket.printer, std::move(image)});
    }
    if (!self) {
        co_return;
    }
    for (const auto &[printer, image] : printList) {
        _printDocument(image, printer);
    }
}

QCoro::Task<void> RestaurantPrintingProvider::printKitchenReceiptForKDS(KdsReceiptCollection ticket)
{
    const auto printers = cashierPrinters();
    QList<KdsReceiptItem> newLines;
    QList<KdsReceiptItem> cancelledLines;
    for (const KdsReceiptItem &item : std::as_const(ticket.items)) {
        // A line without a quantity counts as new. Quantities 2, none, 0 and -1 give three new
        // lines and one cancelled line.
        if (item.quantity && *item.quantity < 0) {
            cancelledLines.append(item);
        } else {
            newLines.append(item);
        }
    }
    QPointer<RestaurantPrintingProvider> self(this);
    const KdsTicketRenderer renderer = m_kdsRenderer;
    // New lines come first. Unlike a kitchen batch, each ticket is handed over before the next is
    // laid out, so the new one is already on its way while the cancelled one renders.
    for (const bool areNew : {true, false}) {
        const QList<KdsReceiptItem> &group = areNew ? newLines : cancelledLines;
        // No lines, no ticket: a ticket without cancellations prints one page per printer, not
        // two.
        if (group.isEmpty()) {
            continue;
        }
        std::optional<QImage> image;
        if (renderer) {
            auto rendering = renderer(areNew, group, ticket);
            image = co_await std::move(rendering);
        } else {
            image = co_await noKitchenLayout("kitchen display");
        }
        // Checked in each pass, since each pass has its own wait.
        if (!self) {
            co_return;
        }
        // The page is laid out once per group, and all printers get the same image.
        for (const auto &printer : printers) {
            _printDocument(image, printer);
        }
    }
}
