/*
 * Builds the header and the item table shared by order documents. itemsHerderWithTable stacks the
 * number box, the order type, the date and the people, then calls itemsTable, which makes one
 * itemEntry per printed item. Column titles and item rows both pass through tableRow, so their
 * columns line up as long as both get the same showPrices. That flag also selects the font sizes,
 * while the restaurant's names setting decides which languages an item prints in. Tables, sections
 * and the setting come from RestaurantProvider, and the code copes with that service being absent.
 */
#include "data/providers/restaurant/printing/templates/order_template_common_widgets.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/print_products_names_mood.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/helpers/money_text.h"
#include "data/providers/restaurant/restaurant_provider.h"

#include <QFile>

#include <cstdlib>

using namespace PrintLayout;
using namespace PrintHelpers;

namespace {

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Without the restaurant service both languages are printed, so no name is lost.
PrintProductsNamesMood namesMood()
{
    const RestaurantProvider *restaurant = MainApiController::findService<RestaurantProvider>();
    return restaurant ? restaurant->printProductsNamesMood() : PrintProductsNamesMood::all;
}

// Gives empty bytes when the resource cannot be opened.
QByteArray cancelledWatermark()
{
    QFile file(QStringLiteral(":/assets/images/cancelled_watermark.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cells of the table's rows: quantity, gap, item, and with prices gap,
// unit price, gap, total.
std::vector<Element> tableRow(
    Element quantity, Element item, std::optional<std::pair<Element, Element>> prices)
{
    // The gaps are fixed and the rest is shared 1:5, or 1:5:2:2 with prices. If 550 points are
    // offered with prices, three gaps take 30 and the remaining 520 split into 52, 260, 104 and
    // 104.
    std::vector<Element> cells {
        expanded(std::move(quantity), 1), horizontalSpace(10), expanded(std::move(item), 5)};
    if (prices) {
        cells.push_back(horizontalSpace(10));
        cells.push_back(expanded(std::move(prices->first), 2));
        cells.push_back(horizontalSpace(10));
        cells.push_back(expanded(std::move(prices->second), 2));
    }
    return cells;
}

} // namespace

// The box fits its content because the row has minimal size, but it is at least 250 wide so that
// short numbers still get a prominent frame, and at most 80 high.
Element OrderTemplateCommonWidgets::orderNumberBox(bool isOnlineOrder, const QString &orderNumber)
{
    const QString label = isOnlineOrder ? QStringLiteral("Online #") : QStringLiteral("Order #");
    const FrameOptions frame = FrameOptions()
                                   .withBorder(Border::all(2))
                                   .withRadius(5)
                                   .withPadding(EdgeInsets::symmetric(10, 2))
                                   .withMinWidth(250)
                                   .withMaxHeight(80);
    return framedBox(row({createText(label, {Alignment::center(), 28}), horizontalSpace(5),
                             createText(orderNumber, {Alignment::center(), 42, true})},
                         {MainAxisAlignment::Center, CrossAxisAlignment::Center, MainAxisSize::Min}),
        frame);
}

// The Arabic label has a fixed width of 250, so the values of successive header lines begin at the
// same place. The value shares the Arabic label's row, and the English label follows beneath.
Element OrderTemplateCommonWidgets::_headerItem(const HeaderItem &item)
{
    return column({row({sizedBox(250, std::nullopt, createText(item.arabic, {Alignment::topLeft(), 26})),
                           expanded(createText(
                               item.value, {Alignment::topLeft(), item.valueFontSize, item.valueBold}))},
                       CrossAxisAlignment::Start),
                      createText(item.english, {Alignment::topLeft(), 26})},
        CrossAxisAlignment::Start);
}

// The first rule that applies wins: sales channel, then a table found in the restaurant's list,
// then table id 0 for eating in, then takeaway. With a channel set, even a valid table id is not
// looked at.
Element OrderTemplateCommonWidgets::orderTypeLine(const HeaderArguments &arguments)
{
    if (arguments.salesChannel) {
        return _headerItem(
            {orEmpty(arguments.salesChannel->ar_name), orEmpty(arguments.salesChannel->en_name), QString()});
    }
    const RestaurantProvider *restaurant = MainApiController::findService<RestaurantProvider>();
    if (arguments.tableId && restaurant) {
        for (const auto &table : restaurant->tables()) {
            // The list may hold null entries, which are skipped together with the tables that do
            // not match.
            if (!table || table->id != arguments.tableId) {
                continue;
            }
            std::vector<Element> sectionNames;
            for (const auto &section : restaurant->tableSections()) {
                // The section is optional: without a division id, or without a match, the name
                // column stays empty and the table number still prints.
                if (section && arguments.tableDivisionId && section->id == arguments.tableDivisionId) {
                    for (const auto &name : {section->ar_name, section->en_name}) {
                        if (name && !name->isEmpty()) {
                            sectionNames.push_back(createText(*name, {Alignment::topLeft(), 18}));
                        }
                    }
                    break;
                }
            }
            const QString number = table->disk_no ? QString::number(*table->disk_no) : QString();
            return row(
                {expanded(
                     _headerItem({QStringLiteral("رقم الطاولة"), QStringLiteral("Table Number"), number})),
                    column(std::move(sectionNames),
                        FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min)),
                    horizontalSpace(50)},
                CrossAxisAlignment::Start);
        }
    }
    // An unset id is not equal to 0, so it goes on to takeaway. So does a nonzero id that was not
    // found above, or that could not be looked up without the service.
    if (arguments.tableId == 0) {
        return _headerItem({QStringLiteral("محلي"), QStringLiteral("Dien-in"), QString()});
    }
    return _headerItem({QStringLiteral("سفري"), QStringLiteral("Takeaway"), QString()});
}

// The order number, type, date and cashier lines are present even when their values are empty,
// while the customer and driver lines appear just when there is a name to show.
Element OrderTemplateCommonWidgets::itemsHerderWithTable(const HeaderArguments &arguments)
{
    std::vector<Element> rows {
        orderNumberBox(arguments.isOnlineOrder, orEmpty(arguments.orderNumber)),
        verticalSpace(15),
        orderTypeLine(arguments),
        verticalSpace(5),
        _headerItem({QStringLiteral("التاريخ"), QStringLiteral("Date"), dateFormatter(arguments.date)}),
        verticalSpace(5),
        _headerItem(
            {QStringLiteral("اسم الكاشير"), QStringLiteral("Cashier name"), orEmpty(arguments.cashierName)}),
    };
    if (arguments.customerName && !arguments.customerName->isEmpty()) {
        rows.push_back(_headerItem(
            {QStringLiteral("اسم العميل"), QStringLiteral("Customer name"), *arguments.customerName}));
    }
    if (arguments.driverName && !arguments.driverName->isEmpty()) {
        rows.push_back(_headerItem(
            {QStringLiteral("اسم السائق"), QStringLiteral("Delivery name"), *arguments.driverName}));
    }
    rows.push_back(
        itemsTable(arguments.items, arguments.showNotes, arguments.showPrices, arguments.showCancelledImage));
    return column(std::move(rows), CrossAxisAlignment::Center);
}

// The Arabic title goes above the English one. Each has its own fitBox, so the two are fitted to
// the column separately.
Element OrderTemplateCommonWidgets::_headerName(const QString &englishName,
    const std::optional<QString> &arabicName, CrossAxisAlignment crossAxisAlignment)
{
    std::vector<Element> titles;
    if (arabicName) {
        titles.push_back(fitBox(createText(*arabicName, {Alignment::center(), 24})));
    }
    titles.push_back(fitBox(createText(englishName, {Alignment::center(), 24})));
    return column(std::move(titles), crossAxisAlignment);
}

Element OrderTemplateCommonWidgets::_itemName(
    const RestaurantOrderItemPrintInterface &item, double fontSize, bool useArabic)
{
    const QString name = orEmpty(useArabic ? item.arabicName() : item.englishName());
    // The name may wrap inside its cell, and is only as wide as its text so
    // that the size name follows it.
    std::vector<Element> parts {flexible(
        padding({0, 0.5, 0, 0.5}, PrintLayout::text(name, TextStyle(fontSize), TextDirection::RightToLeft)))};
    // Whether a size is printed depends on item.size(), not on its name: a size without a name in
    // this language adds the gap and an empty text.
    if (item.size()) {
        parts.push_back(horizontalSpace(15));
        parts.push_back(createText(orEmpty(useArabic ? item.arabicSizeName() : item.englishSizeName()),
            {Alignment::topLeft(), fontSize, true}));
    }
    return row(std::move(parts), CrossAxisAlignment::Start);
}

// From 1000 grams the weight is given in kilograms with at most two decimals: 999 gives "999g",
// 1000 gives "1kg", 1250 gives "1.25kg" and 1234 gives "1.23kg". The rounding can reach a whole
// number, so 1999 gives "2kg".
QString OrderTemplateCommonWidgets::weightText(qint64 grams)
{
    if (grams >= 1000) {
        return MoneyText::moneyDecimalPlacesHandler(static_cast<double>(grams) / 1000.0, false)
            + QStringLiteral("kg");
    }
    return QString::number(grams) + QStringLiteral("g");
}

// Collects the quantity, the item cell and the optional prices, joins them with tableRow and
// frames the result. The item cell grows downwards: names, supplementary options, the tobacco
// mark, then notes.
Element OrderTemplateCommonWidgets::itemEntry(const RestaurantOrderItemPrintInterface &item, bool showNotes,
    bool showPrices, bool showCancelledImage, bool arabicNames, bool englishNames)
{
    const double lineFont = showPrices ? receiptLineFont : ticketLineFont;
    const double smallFont = showPrices ? receiptSmallFont : ticketSmallFont;

    Element quantity;
    // A weight takes precedence over a count, so an item that has both shows just its weight.
    if (const auto weight = item.productWeightInGrams()) {
        quantity = align(Alignment::bottomCenter(),
            fitBox(createText(weightText(*weight), {Alignment::center(), lineFont})));
    } else if (const auto count = item.quantity()) {
        // The sign is dropped, so a count of -2 prints as 2.
        quantity = createText(QString::number(std::llabs(*count)), {Alignment::center(), lineFont});
    } else {
        // An empty cell still takes the quantity column's share of the width, which keeps the item
        // name under its title.
        quantity = sizedBox(std::nullopt, std::nullopt);
    }

    std::vector<Element> name;
    if (arabicNames) {
        name.push_back(_itemName(item, lineFont, true));
    }
    if (englishNames) {
        name.push_back(_itemName(item, lineFont, false));
    }
    // Options follow the same language flags as the item, and their names share one flexible
    // column so that the plus sign is centred against both lines.
    for (const auto &option : item.supplementaryOptions()) {
        std::vector<Element> optionNames;
        if (arabicNames) {
            optionNames.push_back(
                createText(orEmpty(option->arabicName()), {Alignment::topLeft(), smallFont}));
        }
        if (englishNames) {
            optionNames.push_back(
                createText(orEmpty(option->englishName()), {Alignment::topLeft(), smallFont}));
        }
        name.push_back(verticalSpace(10));
        name.push_back(row({createText(QStringLiteral("+"), {Alignment::center(), 18}), horizontalSpace(15),
                               flexible(column(std::move(optionNames), CrossAxisAlignment::Start))},
            CrossAxisAlignment::Center));
    }
    if (item.hasTobaccoTax()) {
        name.push_back(verticalSpace(10));
        name.push_back(
            row({createText(QStringLiteral("*"), {Alignment::center(), 20, true}), horizontalSpace(15),
                flexible(createText(
                    QStringLiteral("خاضع لرسم التبغ"), {Alignment::topLeft(), smallFont, true}))}));
    }
    if (showNotes) {
        // The test is for presence, so notes that are set but empty still add the gap and an empty
        // line.
        if (const auto notes = item.notes()) {
            name.push_back(verticalSpace(10));
            name.push_back(createText(*notes, {Alignment::centerLeft(), smallFont}));
        }
    }

    // Left unset without prices, which makes tableRow omit the price cells and their gaps.
    std::optional<std::pair<Element, Element>> prices;
    if (showPrices) {
        prices = std::pair {fitBox(moneyAmountWithRiyalIcon(item.unitPriceWithOutTax(), lineFont, true)),
            fitBox(moneyAmountWithRiyalIcon(item.fullPriceToQuantity(), lineFont, true))};
    }
    const Element content
        = row(tableRow(quantity, column(std::move(name), CrossAxisAlignment::Start), std::move(prices)),
            CrossAxisAlignment::Start);

    FrameOptions frame;
    // Just the bottom edge is drawn, as a thin rule separating this item from the next.
    frame.border.bottom = {0.5, Qt::black};
    frame.padding = EdgeInsets {0, 5, 0, 5};
    if (!showCancelledImage) {
        return framedBox(content, frame);
    }
    // A one-line item may be lower than the watermark, so the frame is made at least as high as
    // the image.
    frame.minHeight = watermarkHeight;
    const Element watermark = align(Alignment::centerRight(),
        rasterImage(cancelledWatermark(), ImageOptions(std::nullopt, watermarkHeight)));
    return framedBox(stack({watermark, content}, Alignment::bottomLeft()), frame);
}

// The names setting is read once here and passed to each entry, so a single table cannot mix
// language choices.
Element OrderTemplateCommonWidgets::itemsTable(
    const PrintItems &items, bool showNotes, bool showPrices, bool showCancelledImage)
{
    const PrintProductsNamesMood mood = namesMood();
    // Each flag excludes just the opposite setting, so the setting "all" turns both on and at
    // least one language is always printed.
    const bool arabicNames = mood != PrintProductsNamesMood::englishOnly;
    const bool englishNames = mood != PrintProductsNamesMood::arabicOnly;

    std::optional<std::pair<Element, Element>> priceTitles;
    if (showPrices) {
        // Title cells are created under the same condition as the price cells in itemEntry; if the
        // two conditions differed, the title row would split its width differently from the items.
        priceTitles = std::pair {_headerName(QStringLiteral("Unit Price"), QStringLiteral("سعر الوحدة")),
            _headerName(QStringLiteral("Total"), QStringLiteral("المجموع"))};
    }
    std::vector<Element> rows {
        verticalSpace(3),
        divider(3, 1),
        verticalSpace(3),
        row(tableRow(_headerName(QStringLiteral("Qty"), QStringLiteral("الكمية")),
                _headerName(QStringLiteral("Item"), QStringLiteral("المنتج"), CrossAxisAlignment::Start),
                std::move(priceTitles)),
            CrossAxisAlignment::Start),
        verticalSpace(3),
        divider(3, 1),
        verticalSpace(3),
    };
    for (const auto &item : items) {
        // Items with a quantity of 0 are left out, even if they have a weight. An unset quantity
        // is not equal to 0, so such an item stays and prints its weight or an empty cell.
        if (!item || item->quantity() == 0) {
            continue;
        }
        rows.push_back(
            itemEntry(*item, showNotes, showPrices, showCancelledImage, arabicNames, englishNames));
    }
    return column(std::move(rows), CrossAxisAlignment::Start);
}
