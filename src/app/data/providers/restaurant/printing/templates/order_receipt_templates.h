#pragma once

#include "data/models/kds_receipt_collection.h"
#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

#include <QDateTime>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;
class RestaurantOrderReturnController;
class RestaurantPaymentOperationController;

// The documents printed for an order. Each template builds its page and
// yields its image, or none after one error report.
class OrderReceiptTemplates
{
public:
    // The kitchen ticket of a batch's new lines (areNewOrders) or cancelled
    // lines, with the order's header at the batch's send time. Without an
    // order (it is gone) the header prints without the order's details.
    static QCoro::Task<std::optional<QImage>> kitchenOrderItems(bool areNewOrders, PrintItems items,
        std::shared_ptr<const RestaurantOrderController> order, std::optional<QDateTime> sentToKitchenAt);
    // The same ticket from a kitchen display's ticket; its tables are looked
    // up in this station's lists.
    static QCoro::Task<std::optional<QImage>> kitchenOrderItemsForKDS(
        bool areNewOrders, PrintItems items, KdsReceiptCollection ticket);

    // The pages of the two, before rendering.
    static PrintLayout::PrintDocument kitchenOrderItemsDocument(bool areNewOrders, const PrintItems &items,
        const RestaurantOrderController *order, const std::optional<QDateTime> &sentToKitchenAt);
    static PrintLayout::PrintDocument kitchenOrderItemsForKDSDocument(
        bool areNewOrders, const PrintItems &items, const KdsReceiptCollection &ticket);

    // The bill of an open order, marked "Not paid" (and "Canceled" for a
    // cancelled one).
    static QCoro::Task<std::optional<QImage>> orderReceiptBeforePaying(
        std::shared_ptr<const RestaurantOrderController> order);
    // The simplified tax invoice (the plain sales invoice without a VAT
    // number), or the credit note of the return when one is given. The
    // restaurant logo is fetched first and left out on any failure. Throws
    // QrCodeError when the QR text does not fit a QR code.
    static QCoro::Task<std::optional<QImage>> orderFullReceiptWithQR(
        std::shared_ptr<const RestaurantOrderController> order,
        std::shared_ptr<const RestaurantOrderReturnController> restaurantOrderReturn = nullptr);

    // The pages of the two, before rendering.
    static PrintLayout::PrintDocument orderReceiptBeforePayingDocument(
        const RestaurantOrderController &order);
    static PrintLayout::PrintDocument orderFullReceiptWithQRDocument(const RestaurantOrderController &order,
        const RestaurantOrderReturnController *restaurantOrderReturn,
        const std::optional<QImage> &restaurantLogo);

    // The product logo under "Powered by", read once.
    static QByteArray tavrixLogoImage();

private:
    static PrintLayout::Element _receiptNumberLabel(const QString &label, const QString &value);
    static PrintLayout::Element _paymentSection(
        bool isCreditNote, const PrintItems &items, const RestaurantOrderController &order);
    static PrintLayout::Element _paymentSectionHeader();
    static std::optional<PrintLayout::Element> _paymentMethodLabelForReceipt(
        const RestaurantPaymentOperationController &payment, qsizetype paymentsCount);
    static PrintLayout::Element _paymentMethodLabel(const QString &arabicName, const QString &englishName,
        std::optional<double> paidAmount = std::nullopt,
        std::optional<double> remainingAmount = std::nullopt);
    static PrintLayout::Element _paidOrRemainingAmountLabel(
        const QString &arabicTitle, const QString &englishTitle, double amount);

    struct KitchenReceipt
    {
        bool areNewOrders = true;
        std::optional<QString> cashierName;
        std::optional<QString> customerName;
        std::optional<QString> driverName;
        bool isOnlineOrder = false;
        PrintItems items;
        std::optional<QString> orderNotes;
        std::optional<QString> orderNumber;
        std::optional<QString> pagerNumber;
        std::optional<QString> invoiceNumber;
        std::optional<SalesChannel> salesChannel;
        std::optional<QDateTime> date;
        std::optional<qint64> tableDivisionId;
        std::optional<qint64> tableId;
    };
    static PrintLayout::Element _kitchenReceipt(const KitchenReceipt &receipt);
};
