#pragma once

#include "data/models/sales_channel.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"
#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The printed blocks that describe an order: the order number box, the
// header block (order type, date, cashier, customer, driver) and the items
// table. Kitchen tickets and customer receipts are built from them.
class OrderTemplateCommonWidgets
{
public:
    // Line font of the items table without and with the price columns, and
    // the small font of the same tables.
    static constexpr double ticketLineFont = 24;
    static constexpr double receiptLineFont = 22;
    static constexpr double ticketSmallFont = 22;
    static constexpr double receiptSmallFont = 20;
    static constexpr double watermarkHeight = 100;

    // "Online #" or "Order #" and the number, framed.
    static PrintLayout::Element orderNumberBox(bool isOnlineOrder, const QString &orderNumber);

    struct HeaderArguments
    {
        std::optional<QString> cashierName;
        std::optional<QString> customerName;
        std::optional<QString> driverName;
        bool isOnlineOrder = false;
        PrintItems items;
        std::optional<QString> orderNumber;
        std::optional<QDateTime> date;
        std::optional<SalesChannel> salesChannel;
        bool showNotes = false;
        bool showPrices = false;
        std::optional<qint64> tableDivisionId;
        std::optional<qint64> tableId;
        bool showCancelledImage = false;
    };
    // The order header block followed by the items table. The order type
    // line is the sales channel, else the restaurant's table (with its
    // section), else "Dien-in" for the placeholder table 0, else "Takeaway".
    static PrintLayout::Element itemsHerderWithTable(const HeaderArguments &arguments);

    // The items table alone: titles, then one entry per line whose quantity
    // is not 0. Names follow the station's product-name mode.
    static PrintLayout::Element itemsTable(
        const PrintItems &items, bool showNotes, bool showPrices, bool showCancelledImage = false);

    struct HeaderItem
    {
        QString arabic;
        QString english;
        QString value;
        bool valueBold = false;
        double valueFontSize = 26;
    };
    // The totals block of the customer receipts.
    static PrintLayout::Element summarySection(const RestaurantOrderReceiptDetails &totals);

    // A weight of 1000 g or more in kilograms ("1kg", "1.5kg", "1.25kg"),
    // a smaller one in grams ("999g").
    static QString weightText(qint64 grams);

private:
    struct FinalReceiptItem
    {
        double amount = 0;
        QString arabicTitle = {};
        QString englishTitle = {};
        std::optional<QString> extraText = std::nullopt;
        bool useColumn = false;
    };
    // One totals row: the titles (side by side, or stacked) and the amount.
    static PrintLayout::Element _finalReceiptItem(const FinalReceiptItem &item);

    // The receipts built on these blocks use the header lines as well.
    friend class OrderReceiptTemplates;

    // The Arabic title in a 250-pt cell with the value beside it, the
    // English title under them.
    static PrintLayout::Element _headerItem(const HeaderItem &item);

    static PrintLayout::Element _headerName(const QString &englishName,
        const std::optional<QString> &arabicName,
        PrintLayout::CrossAxisAlignment crossAxisAlignment = PrintLayout::CrossAxisAlignment::Center);
    static PrintLayout::Element _itemName(
        const RestaurantOrderItemPrintInterface &item, double fontSize, bool useArabic = true);
    static PrintLayout::Element orderTypeLine(const HeaderArguments &arguments);
    static PrintLayout::Element itemEntry(const RestaurantOrderItemPrintInterface &item, bool showNotes,
        bool showPrices, bool showCancelledImage, bool arabicNames, bool englishNames);
};
