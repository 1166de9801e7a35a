#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/delivery_worker.h"
#include "data/models/kds_receipt_collection.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/printing/kitchen_ticket_line.h"
#include "data/providers/restaurant/printing/open_drawer_reasons.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BasePrinter;
class OrderInsurance;
class OrderInsuranceRefund;
class KitchenBatch;
class LocalPrinter;
class PrintingSyncProvider;
class RestaurantOrderController;
class RestaurantOrderReturnController;
class USBPrintersProvider;
struct ShiftEndingReport;

// The print service: the station's network printers (stored per branch),
// the subnet scan, the choice of cashier and kitchen printers, and the
// delivery of printed pages and drawer kicks to them. Network jobs go
// through the printers' queues (PrintingSyncProvider), USB jobs straight to
// the device (USBPrintersProvider). Printing shows nothing on the screens;
// a job that fails is logged and reported.
class RestaurantPrintingProvider : public MainApiController
{
    Q_OBJECT

public:
    // One kitchen ticket to lay out: "New" or "Canceled" lines of a batch.
    struct KitchenTicketRequest
    {
        bool areNewOrders = true;
        QList<KitchenTicketLinePtr> lines;
        std::shared_ptr<const KitchenBatch> batch;
    };
    // Lays a kitchen ticket out as a page image; none when it cannot.
    using KitchenTicketRenderer = std::function<QCoro::Task<std::optional<QImage>>(KitchenTicketRequest)>;
    // The same for a kitchen display's ticket.
    using KdsTicketRenderer = std::function<QCoro::Task<std::optional<QImage>>(
        bool areNewOrders, QList<KdsReceiptItem> lines, KdsReceiptCollection ticket)>;

    explicit RestaurantPrintingProvider(QObject *parent = nullptr);
    ~RestaurantPrintingProvider() override;

    // Network printers added by hand or found by the scan on this station.
    const QList<std::shared_ptr<LocalPrinter>> &printers() const { return m_printers; }
    // A second list, stored and read the same way.
    const QList<std::shared_ptr<LocalPrinter>> &serverPrinters() const { return m_serverPrinters; }
    bool isScanning() const { return m_isScanning; }

    // After login: starts loading the receipt fonts, reads the stored lists.
    QCoro::Task<void> init();
    void addNewLocalPrinter(std::shared_ptr<LocalPrinter> printer);
    // Removes that printer object.
    void deleteLocalPrinter(const std::shared_ptr<LocalPrinter> &printer);
    // Starts saving both lists; notifies listeners when asked to.
    void saveAllPrinters(bool useNotifyListeners = true);
    // At logout: the station's network printers leave memory (the stored
    // list stays for the next login).
    void clearLocalPrinters();
    // Test-only: both printer lists without the store or a scan.
    void setPrintersForTest(
        QList<std::shared_ptr<LocalPrinter>> printers, QList<std::shared_ptr<LocalPrinter>> serverPrinters)
    {
        m_printers = std::move(printers);
        m_serverPrinters = std::move(serverPrinters);
    }

    // Probes port 9100 of every other host of the station's /24, ten new
    // probes every half second, and adds what answered as cashier printers.
    // Tests probe a port of their own.
    QCoro::Task<void> scanNetworkForPrinters(quint16 port = 9100);

    // `printers` then `serverPrinters`.
    QList<std::shared_ptr<LocalPrinter>> allLocalNetworkPrinters() const;
    // Activated printers classified cashier: attached USB printers first,
    // then network printers.
    QList<std::shared_ptr<BasePrinter>> cashierPrinters() const;

    // Hands the page to every cashier printer, without waiting for one
    // before the next. No image prints nothing.
    QCoro::Task<void> printImageOnCashierPrintersAndUsbPrinter(std::optional<QImage> image);
    // A card terminal's receipt (PNG) on the cashier printers; bytes that are
    // not an image print nothing.
    QCoro::Task<void> printNearPayReceipt(QByteArray png);
    // Customer documents and reports, each rendered and handed to every
    // cashier printer; a document that cannot be rendered prints nothing.
    // A paid order, or any call with a return, prints the tax invoice (the
    // credit note of that return); any other order its bill before payment.
    virtual QCoro::Task<void> printRestaurantOrder(std::shared_ptr<RestaurantOrderController> order,
        std::shared_ptr<RestaurantOrderReturnController> restaurantOrderReturn = nullptr);
    virtual QCoro::Task<void> printInsuranceReceipt(OrderInsurance deposit);
    QCoro::Task<void> printInsuranceRefundReceipt(OrderInsuranceRefund refund);
    // Completes once the report is rendered; the printing goes on.
    QCoro::Task<void> printShiftReceipt(Shift shift, ShiftEndingReport report);
    // Nothing at all for an empty order list.
    QCoro::Task<void> printDeliveryReport(DeliveryWorker driver,
        QList<std::shared_ptr<RestaurantOrderController>> orders, std::optional<Shift> shift);

    // Records the opening while a shift is open, then kicks the drawer of
    // every cashier printer (behind its queued prints); completes once every
    // kick is queued (network) or sent (USB).
    QCoro::Task<void> senOpenDrawerCommands(
        OpenDrawerReasons reason, std::optional<QString> notes = std::nullopt);

    // Prints every batch not yet printed and marks it printed; the tickets
    // render and print behind it. Kitchen lines that reach no printer are
    // reported and raise the failure alert.
    QCoro::Task<void> printKitchenReceipt(QList<std::shared_ptr<KitchenBatch>> orderBatches);
    // The same for the kitchen batches of an order.
    QCoro::Task<void> printKitchenReceipt(std::shared_ptr<RestaurantOrderController> order);
    // A kitchen display's ticket on every cashier printer: a "New" ticket for
    // its lines of zero or more, a "Canceled" one for the others.
    QCoro::Task<void> printKitchenReceiptForKDS(KdsReceiptCollection ticket);

    // The printer test page on that network printer only, whether or not it
    // is saved or activated, through its queue. Completes when the job has
    // run: none when the page reached the printer, else the reason.
    QCoro::Task<std::optional<QString>> testPrinter(std::shared_ptr<LocalPrinter> printer);

    // The kitchen ticket layouts: the ticket templates unless replaced; a
    // null layout reports the tickets as not laid out and prints nothing.
    void setKitchenTicketRenderer(KitchenTicketRenderer renderer);
    void setKdsTicketRenderer(KdsTicketRenderer renderer);

private:
    QList<std::shared_ptr<LocalPrinter>> m_printers;
    QList<std::shared_ptr<LocalPrinter>> m_serverPrinters;
    bool m_isScanning = false;

    QCoro::Task<void> _loadPrinters();
    QCoro::Task<void> _savePrinters();
    QCoro::Task<void> _printKitchenCollection(std::shared_ptr<KitchenBatch> batch);
    void _printDocument(std::optional<QImage> image, std::shared_ptr<BasePrinter> printer);
    QList<std::shared_ptr<BasePrinter>> _activatedPrinters() const;
    QList<std::shared_ptr<BasePrinter>> _kitchenPrinters() const;
    USBPrintersProvider &usbPrinters() const;
    PrintingSyncProvider &printingSync() const;

    KitchenTicketRenderer m_kitchenRenderer;
    KdsTicketRenderer m_kdsRenderer;
};
