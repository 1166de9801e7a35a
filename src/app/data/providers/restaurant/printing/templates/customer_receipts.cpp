// The customer receipts: the bill before payment, the tax invoice and the
// credit note, with the totals block they share.
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/business_type.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/printing/cashier_print_item_interface.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/order_template_common_widgets.h"
#include "data/providers/restaurant/printing/templates/qr_image.h"
#include "data/providers/restaurant/printing/templates/restaurant_logo_loader.h"
#include "data/providers/restaurant/restaurant_provider.h"

#include <QFile>

#include <algorithm>

using namespace PrintLayout;
using namespace PrintHelpers;

namespace {

// A file that cannot be opened gives an empty array instead of an error, so a caller that must not
// print an empty image has to test for it, as foundingLogo() does.
QByteArray asset(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result can be null: callers check it before use or pass it through settingsOf(), which
// accepts null.
const RestaurantProvider *catalogue()
{
    return MainApiController::findService<RestaurantProvider>();
}

// Falls back on one static, default-constructed object, so callers can read fields without
// checking for a missing provider or missing settings. Otherwise the reference leads to the
// settings the provider holds, so it must not be kept across a suspension during which they could
// be replaced.
const RestaurantSettings &settingsOf(const RestaurantProvider *held)
{
    static const RestaurantSettings none;
    return held && held->restaurantSettings() ? *held->restaurantSettings() : none;
}

// Lets a row such as the business name or the footer keep its place in the receipt when there is
// no text for it.
QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// A true result is what makes the later dereferences of the same optional valid, for instance
// those of tax_no, address and phone_number.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// 15.0 as "15%", 15.5 as "15.5%".
QString percentText(double rate)
{
    // Six fixed decimals put a point in the text, so zeros are stripped first and then the point:
    // "15.500000" ends as "15.5", and "10.000000" goes through "10." to "10". The test for a point
    // stops the loop there; without it "10" would shrink to "1".
    QString text = QString::number(rate, 'f', 6);
    while (text.contains(QLatin1Char('.'))
        && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    return text + QLatin1Char('%');
}

// Converts the lines in the sequence the order holds them. returnLines() yields the same item type
// from a return's updates, so the items table does not need to know which of the two it prints.
PrintItems orderLines(const RestaurantOrderController &order)
{
    PrintItems out;
    for (const auto &line : order.items) {
        out.append(CashierPrintItemInterface::fromItem(line));
    }
    return out;
}

PrintItems returnLines(const RestaurantOrderReturnController &returnOrder)
{
    PrintItems out;
    for (const auto &update : returnOrder.returnedItems) {
        out.append(CashierPrintItemInterface::fromUpdateItem(update));
    }
    return out;
}

// The founding-day image, 250 pt high, on the founding days with the switch on.
std::optional<Element> foundingLogo()
{
    const auto *foundingDay = MainApiController::findService<FoundingDayProvider>();
    if (!foundingDay || !foundingDay->showFoundingLogoOnReceipt()) {
        return std::nullopt;
    }
    // Read once, on the first call that passes the switch, and kept for the life of the process.
    // An image that could not be read stays empty, and later calls then return nothing as well.
    static const QByteArray image = asset(QStringLiteral(":/assets/images/founding_day.png"));
    if (image.isEmpty()) {
        return std::nullopt;
    }
    return rasterImage(image, ImageOptions(std::nullopt, 250));
}

// The QR image enlarged here, module by module, so that its edges stay sharp.
Element qrBlock(const QString &text)
{
    constexpr int side = 320;
    const QImage modules = qrModuleImage(text);
    // Fast transformation takes the nearest source pixel and never blends two. A source 33 pixels
    // wide has each pixel enlarged to 9 or 10, since 320 / 33 is about 9.7.
    const QImage scaled = modules.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
    return sizedBox(side, side, rasterImage(scaled, ImageOptions(side, side)));
}

} // namespace

// ---- the totals ----

Element OrderTemplateCommonWidgets::_finalReceiptItem(const FinalReceiptItem &item)
{
    const TextOptions title {Alignment::centerLeft(), 24};
    Element titles;
    // Stacked titles put the English, the Arabic and the extra text on lines of their own;
    // otherwise they run side by side with gaps of 5. The extra text takes no room when it is not
    // set.
    if (item.useColumn) {
        std::vector<Element> lines {
            createText(item.englishTitle, title), createText(item.arabicTitle, title)};
        if (item.extraText) {
            lines.push_back(createText(*item.extraText, title));
        }
        titles = column(std::move(lines),
            FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min));
    } else {
        std::vector<Element> cells {
            createText(item.englishTitle, title), horizontalSpace(5), createText(item.arabicTitle, title)};
        if (item.extraText) {
            cells.push_back(horizontalSpace(5));
            cells.push_back(createText(*item.extraText, title));
        }
        titles = row(std::move(cells),
            FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Center, MainAxisSize::Min));
    }
    // A zero prints as a positive zero.
    const double amount = item.amount == 0 ? 0.0 : item.amount;
    // Factors 3 and 1 give the titles three quarters of the width and the amount one quarter, so
    // the amounts of successive rows start at the same place whatever the length of their titles.
    return row({expanded(fitBox(titles, Alignment::centerLeft()), 3),
        expanded(align(Alignment::centerLeft(), moneyAmountWithRiyalIcon(amount, 30, true)), 1)});
}

// Lays out figures that were computed beforehand; the only arithmetic here is the sum of the two
// discounts and the total less insurance. Subtotal and Total print even at zero, the rows between
// them only when their amount differs from zero. The sequence of the add() calls is the sequence
// on paper.
Element OrderTemplateCommonWidgets::summarySection(const RestaurantOrderReceiptDetails &totals)
{
    std::vector<Element> rows;
    // Appends one row and the gap below it. The last row passes 0, which leaves the space under
    // the block to whoever places it.
    const auto add = [&rows](FinalReceiptItem item, double gapAfter = 5) {
        rows.push_back(_finalReceiptItem(item));
        if (gapAfter > 0) {
            rows.push_back(verticalSpace(gapAfter));
        }
    };
    add({.amount = totals.subtotal,
        .arabicTitle = QStringLiteral("المجموع الفرعي"),
        .englishTitle = QStringLiteral("Subtotal")});
    // Both kinds of discount print as one figure: a coupon of 10 and a price change of 5 give a
    // single Discount row of 15.
    const double discount = totals.couponDiscount + totals.priceChangeDiscount;
    if (discount != 0) {
        add({.amount = discount,
            .arabicTitle = QStringLiteral("الخصم"),
            .englishTitle = QStringLiteral("Discount")});
    }
    if (totals.deliveryFees != 0) {
        add({.amount = totals.deliveryFees,
            .arabicTitle = QStringLiteral("رسوم التوصيل"),
            .englishTitle = QStringLiteral("Delivery fees")});
    }
    if (totals.tobaccoTaxAmount != 0) {
        // The row before has already left a gap of 5, so this one makes it 10, the same as the gap
        // after the row. The two-line tobacco title therefore stands equally clear of its
        // neighbours.
        rows.push_back(verticalSpace(5));
        add({.amount = totals.tobaccoTaxAmount,
                .arabicTitle = QStringLiteral("100% رسوم تقديم التبغ"),
                .englishTitle = QStringLiteral("Tobacco Service Fee 100%"),
                .useColumn = true},
            10);
    }
    // The rate is printed beside the title as information; the amount comes ready from the totals
    // and is not derived from it here.
    if (totals.vatAmount != 0) {
        add({.amount = totals.vatAmount,
            .arabicTitle = QStringLiteral("ضريبة القيمة المضافة"),
            .englishTitle = QStringLiteral("VAT"),
            .extraText = percentText(totals.vatPercentage)});
    }
    if (totals.giftUsed != 0) {
        add({.amount = totals.giftUsed,
            .arabicTitle = QStringLiteral("هدية"),
            .englishTitle = QStringLiteral("Gift")});
    }
    // Insurance is taken out of the printed total: 115 to pay with 15 of insurance prints 100. The
    // Arabic title mentions tax only when the VAT amount is above zero.
    add({.amount = totals.amountToPay - totals.insuranceTotal,
            .arabicTitle
            = totals.vatAmount > 0 ? QStringLiteral("المجموع مع الضريبة") : QStringLiteral("المجموع"),
            .englishTitle = QStringLiteral("Total")},
        0);
    return column(std::move(rows), CrossAxisAlignment::Start);
}

// ---- the bill before payment ----

PrintDocument OrderReceiptTemplates::orderReceiptBeforePayingDocument(const RestaurantOrderController &order)
{
    const RestaurantOrder &row = order.restaurantOrder();
    std::vector<Element> rows {
        createText(QStringLiteral("سعر الطلب"), {Alignment::center(), 38, true}),
        createText(QStringLiteral("Receipt details"), {Alignment::center(), 38, true}),
        verticalSpace(10),
    };
    OrderTemplateCommonWidgets::HeaderArguments header;
    header.cashierName = getCashierName();
    header.customerName = row.client_name;
    header.driverName = row.delivery_driver_name;
    // The presence of an online id marks the order as online; its value is not looked at.
    header.isOnlineOrder = row.online_order_id.has_value();
    header.items = orderLines(order);
    header.orderNumber = row.order_number;
    header.date = row.create_at;
    // Without a channel the header keeps the default its arguments were created with.
    if (const auto channel = order.salesChannel()) {
        header.salesChannel = *channel;
    }
    header.showNotes = false;
    header.showPrices = true;
    header.tableDivisionId = row.table_division_id;
    header.tableId = row.table_id;
    rows.push_back(OrderTemplateCommonWidgets::itemsHerderWithTable(header));
    rows.push_back(verticalSpace(10));
    // The totals are asked of the order while the document is built, so a bill printed again after
    // a change to the order has to be built again too.
    rows.push_back(OrderTemplateCommonWidgets::summarySection(order.calculateReceipt()));
    rows.push_back(verticalSpace(20));
    rows.push_back(createText(QStringLiteral("لم يدفع"), {Alignment::center(), 36, true}));
    rows.push_back(createText(QStringLiteral("Not paid"), {Alignment::center(), 36, true}));
    // Printed below the "Not paid" rows, not in place of them, so a canceled order shows both.
    if (order.isCanceled()) {
        rows.push_back(verticalSpace(10));
        rows.push_back(createText(QStringLiteral("Canceled"), {Alignment::center(), 36, true}));
    }
    return createReceipt(column(std::move(rows), CrossAxisAlignment::End));
}

// The coroutine holds its own shared pointer, which keeps the order alive while rendering is
// awaited. The document is complete before that wait begins, so later changes to the order do not
// alter this image. A null order returns nullopt and renders nothing.
QCoro::Task<std::optional<QImage>> OrderReceiptTemplates::orderReceiptBeforePaying(
    std::shared_ptr<const RestaurantOrderController> order)
{
    if (!order) {
        co_return std::nullopt;
    }
    co_return co_await convertDocumentToImage(orderReceiptBeforePayingDocument(*order));
}

// ---- the tax invoice and the credit note ----

Element OrderReceiptTemplates::_receiptNumberLabel(const QString &label, const QString &value)
{
    // The value is expanded over the rest of the row, which gives a long uuid all the width the
    // label leaves.
    return row({createText(label + QStringLiteral(": "), {Alignment::centerLeft(), 20}), horizontalSpace(10),
        expanded(createText(value, {Alignment::centerLeft(), 20}))});
}

// The bytes are read on the first call and shared by later receipts; the static's initialisation
// runs once even when several threads arrive together.
QByteArray OrderReceiptTemplates::tavrixLogoImage()
{
    static const QByteArray logo = asset(QStringLiteral(":/assets/images/logo.png"));
    return logo;
}

// Builds both documents. A non-null return makes it a credit note, which takes its lines, totals,
// date and note number from the return, while the customer, the sales channel and the invoice
// number still come from the order. Nothing is awaited here, so the logo has to be fetched
// beforehand and passed in.
PrintDocument OrderReceiptTemplates::orderFullReceiptWithQRDocument(const RestaurantOrderController &order,
    const RestaurantOrderReturnController *restaurantOrderReturn, const std::optional<QImage> &restaurantLogo)
{
    const RestaurantProvider *held = catalogue();
    const RestaurantSettings &settings = settingsOf(held);
    const RestaurantOrder &row = order.restaurantOrder();
    const bool isCreditNote = restaurantOrderReturn != nullptr;
    // Having a tax number decides three things below: the tax wording of the title, the VAT line
    // under the name and whether a QR code may print.
    const bool hasVatNumber = nonEmpty(settings.tax_no);
    const bool showTobaccoLicence = nonEmpty(settings.tobacco_submission_permit_number) && settings.tobacco;
    const bool isFoodBusiness = settings.businessType() == BusinessType::foodAndBeverage;
    std::optional<qint64> tableNumber;
    // The order refers to its table by id, while the receipt shows the table's disk_no, hence the
    // search. With a disk_no of 7 a dine-in order prints "Dine-In (7)"; without a match the number
    // stays empty and the brackets are left out.
    if (held && row.table_id) {
        for (const auto &table : held->tables()) {
            if (table && table->id == row.table_id) {
                tableNumber = table->disk_no;
                break;
            }
        }
    }
    const RestaurantOrderReceiptDetails totals
        = isCreditNote ? restaurantOrderReturn->calculateReceipt() : order.calculateReceipt();
    // Starts from the order's code; a credit note that has its own replaces it, and one without
    // keeps the order's. Whether the text is empty is only tested where the block is added.
    std::optional<QString> qrText = order.qr();
    if (isCreditNote) {
        if (auto own = restaurantOrderReturn->qr()) {
            qrText = own;
        }
    }
    const PrintItems items = isCreditNote ? returnLines(*restaurantOrderReturn) : orderLines(order);
    const bool showOrderNumber = !isCreditNote && settings.customer_receipt_show_order_number;
    QString title;
    if (hasVatNumber) {
        title = isCreditNote ? QStringLiteral("إشعار دائن للفاتورة الضريبية المبسطة")
                             : QStringLiteral("فاتورة ضريبية مبسطة");
    } else {
        title = isCreditNote ? QStringLiteral("إشعار دائن | Credit Note")
                             : QStringLiteral("فاتورة بيع | INVOICE");
    }

    std::vector<Element> rows;
    if (auto founding = foundingLogo()) {
        rows.push_back(*founding);
        rows.push_back(verticalSpace(20));
    }
    // No image and a null image are treated alike: the logo is left out together with the gap
    // under it.
    if (restaurantLogo && !restaurantLogo->isNull()) {
        // A logo larger than the page is brought down to a receipt's header size.
        const double height = std::min<double>(restaurantLogo->height(), 200);
        // Only the height is fixed: an image 600 high prints at 200, one 120 high stays at 120.
        rows.push_back(rasterImage(*restaurantLogo, ImageOptions(std::nullopt, height)));
        rows.push_back(verticalSpace(15));
    }
    rows.push_back(createText(title, {Alignment::center(), 30, true}));
    rows.push_back(verticalSpace(10));
    rows.push_back(createText(orEmpty(settings.ar_business_name), {Alignment::center(), 26}));
    if (nonEmpty(settings.address)) {
        rows.push_back(verticalSpace(5));
        rows.push_back(createText(*settings.address, {Alignment::center(), 20}));
    }
    if (hasVatNumber) {
        rows.push_back(verticalSpace(5));
        rows.push_back(createText(QStringLiteral("VAT: ") + *settings.tax_no, {Alignment::center(), 20}));
    }
    rows.push_back(verticalSpace(5));
    if (showOrderNumber) {
        // An order without a number still gets its box, holding a single space.
        rows.push_back(OrderTemplateCommonWidgets::orderNumberBox(row.online_order_id.has_value(),
            nonEmpty(row.order_number) ? *row.order_number : QStringLiteral(" ")));
    }
    rows.push_back(verticalSpace(20));
    // A credit note carries two numbers, its own and then that of the invoice it belongs to; an
    // invoice prints only the second.
    if (isCreditNote) {
        rows.push_back(_receiptNumberLabel(
            QStringLiteral("Note Number"), orEmpty(restaurantOrderReturn->restaurantOrderReturn().uuid)));
    }
    rows.push_back(_receiptNumberLabel(QStringLiteral("Invoice Number"), orEmpty(row.uuid)));

    // Dates and order type on the left, the people on the right.
    std::vector<Element> left {
        createText(dateFormatter(isCreditNote ? restaurantOrderReturn->restaurantOrderReturn().create_at
                                              : row.create_at),
            {Alignment::centerLeft(), 20})};
    // An order at a table shows its completion time under its creation time. When that moment is
    // not set, dateFormatter() returns an empty string and the line stays blank.
    if (!isCreditNote && row.table_id) {
        left.push_back(createText(dateFormatter(row.completed_at), {Alignment::centerLeft(), 20}));
    }
    const auto channel = order.salesChannel();
    std::optional<QString> orderType;
    // The channel's Arabic name takes precedence over the take-out flag. Without one, a food
    // business prints Takeaway or Dine-In, an unset flag counting as dine-in, and other businesses
    // print no order type.
    if (channel && nonEmpty(channel->ar_name)) {
        orderType = *channel->ar_name;
    } else if (isFoodBusiness) {
        if (row.is_take_out.value_or(false)) {
            orderType = QStringLiteral("Takeaway");
        } else {
            orderType = QStringLiteral("Dine-In ")
                + (tableNumber ? QStringLiteral("(%1)").arg(*tableNumber) : QString());
        }
    }
    if (orderType) {
        left.push_back(createText(*orderType, {Alignment::centerLeft(), 22, true}));
    }
    std::vector<Element> right;
    // Skips the label along with a missing or empty value, so no bare label prints. It appends to
    // the right column by reference, so its calls have to come before that column is moved into
    // the row below.
    const auto person = [&right](const QString &label, const std::optional<QString> &value) {
        if (nonEmpty(value)) {
            right.push_back(
                fitBox(createText(label + *value, {Alignment::centerRight(), 20}), Alignment::centerRight()));
        }
    };
    if (showTobaccoLicence) {
        person(QStringLiteral("ترخيص تقديم التبغ: "), settings.tobacco_submission_permit_number);
    }
    person(QStringLiteral("اسم العميل: "), row.client_name);
    person(QStringLiteral("رقم العميل: "), row.client_phone_number);
    person(QStringLiteral("اسم الكاشير: "), getCashierName());
    person(QStringLiteral("اسم السائق: "), row.delivery_driver_name);
    // The namespace is spelled out because the local variable row, the order's record, hides the
    // layout function of the same name.
    rows.push_back(PrintLayout::row(
        {column(std::move(left),
             FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min)),
            flexible(column(std::move(right),
                FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::End, MainAxisSize::Min)))},
        FlexOptions(MainAxisAlignment::SpaceBetween, CrossAxisAlignment::Start)));

    rows.push_back(OrderTemplateCommonWidgets::itemsTable(items, false, true));
    rows.push_back(verticalSpace(10));
    rows.push_back(OrderTemplateCommonWidgets::summarySection(totals));
    // A credit note ends with its totals. _paymentSection() makes the same test itself and would
    // add only a space of height 0.
    if (!isCreditNote) {
        rows.push_back(_paymentSection(isCreditNote, items, order));
    }
    rows.push_back(verticalSpace(30));
    // Both a text and a tax number are needed: a business without a tax number prints no code even
    // when the order has one.
    if (qrText && !qrText->isEmpty() && hasVatNumber) {
        rows.push_back(qrBlock(*qrText));
        rows.push_back(verticalSpace(20));
    }
    rows.push_back(createText(orEmpty(settings.footer_text), {Alignment::center(), 27}));
    if (nonEmpty(settings.phone_number)) {
        rows.push_back(verticalSpace(5));
        rows.push_back(createText(*settings.phone_number, {Alignment::center(), 21}));
    }
    rows.push_back(verticalSpace(10));
    rows.push_back(
        PrintLayout::row({createText(QStringLiteral("Powered by"), {Alignment::center(), 24, true}),
                             padding({1, 0, 1, 0}, rasterImage(tavrixLogoImage(), ImageOptions(24, 24))),
                             createText(QStringLiteral("Tavrix"), {Alignment::center(), 24, true})},
            FlexOptions(MainAxisAlignment::Center, CrossAxisAlignment::Center, MainAxisSize::Min)));
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}

// Fetches the logo first, then builds the document in one step with no suspension while the order
// and the return are read. The coroutine's shared pointers keep both alive during the waits. A
// null return means an invoice, a null order gives nullopt.
QCoro::Task<std::optional<QImage>> OrderReceiptTemplates::orderFullReceiptWithQR(
    std::shared_ptr<const RestaurantOrderController> order,
    std::shared_ptr<const RestaurantOrderReturnController> restaurantOrderReturn)
{
    if (!order) {
        co_return std::nullopt;
    }
    std::optional<QImage> logo;
    // A copy, not a reference into the settings, so the address stays valid if they are replaced
    // while the fetch is suspended.
    const QString address = settingsOf(catalogue()).image;
    // A blank address skips the fetch. Trimming serves this test only; the address is passed on as
    // stored.
    if (!address.trimmed().isEmpty()) {
        logo = co_await RestaurantLogoLoader::fetch(address);
    }
    PrintDocument document = orderFullReceiptWithQRDocument(*order, restaurantOrderReturn.get(), logo);
    co_return co_await convertDocumentToImage(std::move(document));
}

// ---- the payment section ----

Element OrderReceiptTemplates::_paidOrRemainingAmountLabel(
    const QString &arabicTitle, const QString &englishTitle, double amount)
{
    // Fixed title widths line up the Paid and Remaining amounts under each other: both start at
    // 100 + 10 + 100 + 20 = 230. A negative zero compares equal to 0 and is replaced, so no minus
    // sign can print for it.
    return row({sizedBox(100, std::nullopt, createText(englishTitle, {Alignment::centerLeft(), 20})),
                   horizontalSpace(10),
                   sizedBox(100, std::nullopt, createText(arabicTitle, {Alignment::centerLeft(), 20})),
                   horizontalSpace(20), moneyAmountWithRiyalIcon(amount == 0 ? 0.0 : amount, 30)},
        FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Center, MainAxisSize::Min));
}

// Writes the method's names and, indented by 20, one line for each amount given. An absent amount
// drops its line, whereas an amount of 0 prints one.
Element OrderReceiptTemplates::_paymentMethodLabel(const QString &arabicName, const QString &englishName,
    std::optional<double> paidAmount, std::optional<double> remainingAmount)
{
    const TextOptions text {Alignment::centerLeft(), 24};
    std::vector<Element> lines {
        row({createText(QStringLiteral("+"), {Alignment::centerLeft(), 20}), horizontalSpace(10),
                createText(englishName, text), horizontalSpace(20), createText(arabicName, text)},
            FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Center, MainAxisSize::Min))};
    if (paidAmount) {
        lines.push_back(padding({20, 0, 0, 0},
            _paidOrRemainingAmountLabel(QStringLiteral("المدفوع"), QStringLiteral("Paid"), *paidAmount)));
    }
    if (remainingAmount) {
        lines.push_back(padding({20, 0, 0, 0},
            _paidOrRemainingAmountLabel(
                QStringLiteral("المتبقي"), QStringLiteral("Remaining"), *remainingAmount)));
    }
    return column(std::move(lines),
        FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min));
}

// Finds the payment's method in the catalogue by id. Without a provider, a payment id or a
// matching method there is no name to print, and the nullopt makes _paymentSection() pass over the
// payment.
std::optional<Element> OrderReceiptTemplates::_paymentMethodLabelForReceipt(
    const RestaurantPaymentOperationController &payment, qsizetype paymentsCount)
{
    const RestaurantOrderPayment &row = payment.restaurantOrderPayment();
    const RestaurantProvider *held = catalogue();
    if (!held || !row.payment_id) {
        return std::nullopt;
    }
    std::shared_ptr<PaymentMethod> method;
    for (const auto &candidate : held->paymentMethods()) {
        if (candidate && candidate->id == row.payment_id) {
            method = candidate;
            break;
        }
    }
    if (!method) {
        return std::nullopt;
    }
    std::optional<double> paid;
    std::optional<double> remaining;
    // A single payment by a method of another type prints its name alone. As soon as there are
    // several payments each one shows its amount, so the reader can see how the total was split.
    if (method->type == 1 || paymentsCount > 1) {
        // The amount entered takes precedence over the price: a price of 85 with 100 entered and
        // 15 remaining prints Paid 100 and Remaining 15. Without an entry the price is used, or 0
        // when that is missing too. A remainder of 0 adds no line.
        paid = row.cash_inputted_amount ? *row.cash_inputted_amount : row.price.value_or(0);
        if (row.cash_remaining_amount.value_or(0) > 0) {
            remaining = *row.cash_remaining_amount;
        }
    }
    return _paymentMethodLabel(orEmpty(method->ar_name), orEmpty(method->en_name), paid, remaining);
}

Element OrderReceiptTemplates::_paymentSectionHeader()
{
    return row(
        {createText(QStringLiteral("Payment method"), {Alignment::centerLeft(), 24}), horizontalSpace(10),
            createText(QStringLiteral("طريقة الدفع"), {Alignment::centerLeft(), 24})},
        FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Center, MainAxisSize::Min));
}

// An order paid online gets one Online line and its recorded payments are not listed. Otherwise
// the lines come in a fixed sequence: gifts, redeemed points, then the payments.
Element OrderReceiptTemplates::_paymentSection(
    bool isCreditNote, const PrintItems &items, const RestaurantOrderController &order)
{
    if (isCreditNote) {
        return verticalSpace(0);
    }
    // With several payments, those that gave change come last, each group in
    // the order recorded.
    QList<std::shared_ptr<RestaurantPaymentOperationController>> payments = order.payments;
    // This sorts a copy of the list, so the order keeps its own sequence. With change given on A
    // but not on B and C, the recorded A, B, C prints as B, C, A; a partition that is not stable
    // could swap B and C.
    if (payments.size() > 1) {
        std::stable_partition(payments.begin(), payments.end(),
            [](const auto &payment) { return payment->cashRemainingAmount() <= 0; });
    }
    std::vector<Element> lines;
    if (order.isOnlineOrderAndPaidOnline()) {
        lines.push_back(_paymentMethodLabel(QStringLiteral("اونلاين"), QStringLiteral("Online")));
    } else {
        bool gift = false;
        bool redeemed = false;
        // However many items qualify, each kind prints one line at most. An item that is both a
        // gift and redeemed counts as redeemed only, which keeps it from being listed twice.
        for (const auto &item : items) {
            gift = gift || (item->isGiftItem() && !item->isRedeemedProductGift());
            redeemed = redeemed || item->isRedeemedProductGift();
        }
        if (gift) {
            lines.push_back(_paymentMethodLabel(QStringLiteral("الهدايا"), QStringLiteral("Gift")));
        }
        if (redeemed) {
            lines.push_back(_paymentMethodLabel(
                QStringLiteral("استبدال نقاط الولاء"), QStringLiteral("Redeem loyalty points")));
        }
        for (const auto &payment : payments) {
            // The count passed is that of the recorded payments, including those that turn out to
            // have no line, so it still decides whether amounts are shown.
            if (auto line = _paymentMethodLabelForReceipt(*payment, payments.size())) {
                lines.push_back(*line);
            }
        }
    }
    return align(Alignment::centerLeft(),
        column({verticalSpace(10), _paymentSectionHeader(), verticalSpace(5),
                   padding({20, 0, 0, 0},
                       column(std::move(lines),
                           FlexOptions(
                               MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min)))},
            FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min)));
}
