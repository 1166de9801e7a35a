/*
 * Lays out kitchen tickets, kitchen display tickets, the printer test page and report rows, and
 * checks which texts and marks they hold, where these sit and in what order they are painted. Most
 * checks work on the display list from PageRenderer::layoutOnly, so they need no image; a few
 * tests also render the page and save it for a person to view. Each test starts from a new fixture
 * with a logged-in user and some extra catalogue entries, and may change the catalogue, settings
 * or session before layout. The process-wide time zone is set once, ahead of them all, since
 * printed times depend on it.
 */
#include "../../operations/order_fixture.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/kds_receipt_collection.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/printing/cashier_print_item_interface.h"
#include "data/providers/restaurant/printing/kds_print_item_interface.h"
#include "data/providers/restaurant/printing/kitchen_routing.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/order_kitchen_batch.h"
#include "data/providers/restaurant/printing/templates/common_widgets.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "support/settle.h"

#include <QDir>
#include <QTest>

#include <cmath>
#include <ctime>

using namespace PrintLayout;
using Access = RestaurantOrderTestAccess;
using Kind = DisplayItem::Kind;

// Lets the data tables below hold optional strings. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

template<typename T> T await(QCoro::Task<T> task)
{
    return OrderFixture::await(std::move(task));
}

// Where the pages made for a person to look at go.
QString samplesFolder()
{
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("print-samples"));
    QDir().mkpath(path);
    return path;
}

// Keeps the order of the display list, so a caller can compare a whole page with an expected list
// as well as look for single texts.
QStringList textsOf(const RenderedPage &page)
{
    QStringList out;
    for (const auto &item : page.displayList.texts()) {
        out.append(item.text);
    }
    return out;
}

// Gives the place among all painted items, images and rules included, so it can be compared with
// an image's place to tell which is painted first. The text must match in full, and -1 means it is
// absent.
int indexOfText(const RenderedPage &page, const QString &text)
{
    const auto &items = page.displayList.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == Kind::Text && items[i].text == text) {
            return int(i);
        }
    }
    return -1;
}

// Arguments left out stay empty in the line, which is different from 0: a line without a quantity
// still prints, a line with quantity 0 does not.
KdsReceiptItem kdsLine(std::optional<qint64> productId, std::optional<qint64> quantity,
    std::optional<qint64> sizeId = std::nullopt, std::optional<qint64> weight = std::nullopt)
{
    KdsReceiptItem line;
    line.productId = productId;
    line.quantity = quantity;
    line.sizeId = sizeId;
    line.weightInGrams = weight;
    return line;
}

PrintItems kdsItems(const QList<KdsReceiptItem> &lines)
{
    PrintItems out;
    for (const auto &line : lines) {
        out.append(std::make_shared<KDSPrintItemInterface>(line));
    }
    return out;
}

// The fixed head of a kitchen display ticket. Its time of 14:07 UTC prints as 17:07 in the zone
// set by initTestCase.
KdsReceiptCollection kdsTicket(QList<KdsReceiptItem> lines)
{
    KdsReceiptCollection ticket;
    ticket.cashierName = QStringLiteral("Omar Saleh");
    ticket.orderNumber = QStringLiteral("42");
    ticket.receiptNumber = QStringLiteral("7301260109000005");
    ticket.sentToKitchenAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    ticket.items = std::move(lines);
    return ticket;
}

// The lines go in twice, once wrapped as print items and once inside the ticket that supplies the
// head. areNew picks the "New" or the "Canceled" mark.
RenderedPage kdsPage(bool areNew, const KdsReceiptCollection &ticket)
{
    return PageRenderer::layoutOnly(
        OrderReceiptTemplates::kitchenOrderItemsForKDSDocument(areNew, kdsItems(ticket.items), ticket));
}

} // namespace

// The fixture is rebuilt for each test, so catalogue, order and session changes made by one test
// do not reach the next.
class TicketTemplatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;

    // Replaces the current session. The names are optional so that a test can log in a user who
    // has no last name.
    void logIn(std::optional<QString> first, std::optional<QString> last)
    {
        Auth auth;
        auth.token = QStringLiteral("token");
        User user;
        user.id = 7;
        user.membership_no = QStringLiteral("M-100");
        user.first_name = std::move(first);
        user.last_name = std::move(last);
        auth.user = user;
        AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().setAuthForTest(auth);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A station three hours ahead of UTC, whatever this machine's zone.
        qputenv("TZ", "<+03>-3");
        // Must follow the change of TZ, since the C library reads the variable again here. In this
        // notation -3 stands for a zone three hours ahead.
        tzset();
        QVERIFY(PrintFonts::load());
    }

    void init()
    {
        f = std::make_unique<OrderFixture>();
        logIn(QStringLiteral("Sara"), QStringLiteral("Ali"));
        RestaurantProvider &catalogue = f->restaurant();
        // Product 50 has names in both languages, and so has its size 9, which lets the tests see
        // each language switched on and off separately.
        catalogue.appendToListForTest<Product>(std::make_shared<Product>(
            Product::fromJson(Json {{"id", 50}, {"category_id", 3}, {"ar_name", "شاورما"},
                {"en_name", "Shawarma"}, {"discounted_price", 10}, {"has_tobacco_fees", false},
                {"product_size", Json::array({{{"id", 9}, {"ar_size", "كبير"}, {"en_size", "Large"}}})}})));
        // Option 201 belongs to product 50 under supplementary option 11. A ticket line has to
        // name both ids, as the lines below do.
        catalogue.appendToListForTest<SupplementaryOption>(
            std::make_shared<SupplementaryOption>(SupplementaryOption::fromJson(Json {{"id", 201},
                {"supplementary_option_id", 11}, {"product_id", 50}, {"supplementary_option_name", "صوص حار"},
                {"supplementary_option_en_name", "Hot sauce"}})));
        catalogue.appendToListForTest<TableSection>(std::make_shared<TableSection>(
            TableSection::fromJson(Json {{"id", 2}, {"ar_name", "الحديقة"}, {"en_name", ""}})));
    }
    void cleanup()
    {
        // Work still running in the background may use the fixture's services, so it gets time to
        // end before they go.
        TestWait::settle(std::chrono::seconds(5));
        f.reset();
    }

    // Each row gives the mode and which of the two languages should then appear.
    void productNamesFollowTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("english");
        QTest::newRow("all") << int(PrintProductsNamesMood::all) << true << true;
        QTest::newRow("arabic only") << int(PrintProductsNamesMood::arabicOnly) << true << false;
        QTest::newRow("english only") << int(PrintProductsNamesMood::englishOnly) << false << true;
    }

    void productNamesFollowTheMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, arabic);
        QFETCH(bool, english);
        // Set before the layout, because the names are chosen while the page is built.
        f->restaurant().changePrintProductsNamesMood(static_cast<PrintProductsNamesMood>(mode));
        // One line with a product, a size and an add-on, so the mode is tested on all three kinds
        // of name at once.
        KdsReceiptItem line = kdsLine(50, 1, 9);
        line.supplementaryOptions.append(KdsReceiptSupplementaryOption::fromJson(
            Json {{"supplementaryOptionId", 11}, {"productSupplementaryId", 201}, {"quantity", 1}}));
        const RenderedPage page = kdsPage(true, kdsTicket({line}));
        const QStringList texts = textsOf(page);

        for (const QString &name :
            {QStringLiteral("شاورما"), QStringLiteral("كبير"), QStringLiteral("صوص حار")}) {
            // Comparing with the flag covers both directions: the name must be there when its
            // language is on and missing when it is off.
            QVERIFY2(texts.contains(name) == arabic, qPrintable(name));
        }
        for (const QString &name :
            {QStringLiteral("Shawarma"), QStringLiteral("Large"), QStringLiteral("Hot sauce")}) {
            QVERIFY2(texts.contains(name) == english, qPrintable(name));
        }
        // In mode all the Arabic name comes first; the titles stay bilingual.
        if (arabic && english) {
            QVERIFY(
                indexOfText(page, QStringLiteral("شاورما")) < indexOfText(page, QStringLiteral("Shawarma")));
        }
        for (const QString &title :
            {QStringLiteral("الكمية"), QStringLiteral("Qty"), QStringLiteral("المنتج"),
                QStringLiteral("Item"), QStringLiteral("قائمة الطلبات"), QStringLiteral("Order list")}) {
            QVERIFY2(texts.contains(title), qPrintable(title));
        }
        // Kitchen tickets carry no price columns.
        QVERIFY(!texts.contains(QStringLiteral("Unit Price")));
    }

    // From 1000 g the weight prints in kilograms without trailing zeros, so 1500 gives "1.5kg" and
    // 1250 gives "1.25kg". Below that it stays in grams, as 999 shows.
    void weightsPrintInKilogramsOrGrams_data()
    {
        QTest::addColumn<qint64>("grams");
        QTest::addColumn<QString>("text");
        QTest::newRow("1000 g") << qint64(1000) << "1kg";
        QTest::newRow("1500 g") << qint64(1500) << "1.5kg";
        QTest::newRow("1250 g") << qint64(1250) << "1.25kg";
        QTest::newRow("999 g") << qint64(999) << "999g";
        QTest::newRow("1 g") << qint64(1) << "1g";
    }

    void weightsPrintInKilogramsOrGrams()
    {
        QFETCH(qint64, grams);
        QFETCH(QString, text);
        // A line with both a weight and a quantity shows the weight.
        const RenderedPage page = kdsPage(true, kdsTicket({kdsLine(50, 7, std::nullopt, grams)}));
        QVERIFY(page.displayList.findText(text));
        // Looks for "7" as a text of its own. The printed time 17:07 also contains that digit and
        // does not count.
        QVERIFY(!page.displayList.findText(QStringLiteral("7")));
    }

    // One ticket covers three cases: quantity 0 drops the line, no quantity keeps it, and a
    // negative quantity prints without its sign.
    void quantitiesOfZeroAreLeftOutAndOthersPrintTheirSize()
    {
        // Product 8 ("Tea") with 0 is left out; a line without quantity stays
        // with an empty quantity cell; a cancelled -2 prints 2.
        const RenderedPage page
            = kdsPage(false, kdsTicket({kdsLine(8, 0), kdsLine(12, std::nullopt), kdsLine(50, -2)}));
        const QStringList texts = textsOf(page);
        QVERIFY(!texts.contains(QStringLiteral("Tea")));
        QVERIFY(texts.contains(QStringLiteral("Burger")));
        QVERIFY(texts.contains(QStringLiteral("2")));
        QVERIFY(!texts.contains(QStringLiteral("-2")));
        QVERIFY(texts.contains(QStringLiteral("Canceled")));
        QVERIFY(!texts.contains(QStringLiteral("New")));
        // One watermark per printed line.
        QCOMPARE(page.displayList.ofKind(Kind::Image).size(), size_t(2));

        // A ticket whose lines all have quantity 0 keeps its header and mark.
        const RenderedPage empty = kdsPage(true, kdsTicket({kdsLine(8, 0)}));
        // Leaving out the only line must not empty the page: the column titles and the "New" mark
        // still print.
        QVERIFY(empty.displayList.findText(QStringLiteral("Qty")));
        QVERIFY(empty.displayList.findText(QStringLiteral("New")));
        QVERIFY(!empty.displayList.findText(QStringLiteral("Tea")));
    }

    // The choice goes in this order: a sales channel wins over a table, a known table prints its
    // number, table id 0 means dine-in, and no table or an unknown one means takeaway.
    void theOrderTypeLineFollowsItsOrderOfChoices_data()
    {
        QTest::addColumn<bool>("channel");
        QTest::addColumn<std::optional<qint64>>("tableId");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList all {"Delivery app", "Table Number", "Dien-in", "Takeaway"};
        // Works out the headings that must not appear from those that must, so each row also
        // proves that only one kind of order is named.
        auto absent = [&](const QStringList &present) {
            QStringList out;
            for (const auto &text : all) {
                if (!present.contains(text)) {
                    out.append(text);
                }
            }
            return out;
        };
        const QStringList withChannel {"Delivery app"};
        QTest::newRow("channel and table")
            << true << std::optional<qint64>(1) << withChannel << absent(withChannel);
        // Table 1 prints its number 11 from the catalogue, together with the name of section 2.
        const QStringList withTable {"Table Number", "رقم الطاولة", "11", "الحديقة"};
        QTest::newRow("table") << false << std::optional<qint64>(1) << withTable << absent(withTable);
        const QStringList dineIn {"Dien-in", "محلي"};
        QTest::newRow("placeholder table") << false << std::optional<qint64>(0) << dineIn << absent(dineIn);
        const QStringList takeaway {"Takeaway", "سفري"};
        QTest::newRow("no table") << false << std::optional<qint64>() << takeaway << absent(takeaway);
        // Id 99 is in no table list, and the ticket falls back to takeaway as if no table had been
        // given.
        QTest::newRow("unknown table") << false << std::optional<qint64>(99) << takeaway << absent(takeaway);
    }

    void theOrderTypeLineFollowsItsOrderOfChoices()
    {
        QFETCH(bool, channel);
        QFETCH(std::optional<qint64>, tableId);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        KdsReceiptCollection ticket = kdsTicket({kdsLine(12, 1)});
        if (channel) {
            ticket.salesChannel = *f->channel(5);
        }
        ticket.tableId = tableId;
        // Points to the section added in init, whose name is expected in the "table" row.
        ticket.tableDivisionId = 2;
        // The ticket's own table number is not what prints.
        ticket.tableNumber = 77;
        const QStringList texts = textsOf(kdsPage(true, ticket));
        for (const auto &text : present) {
            QVERIFY2(texts.contains(text), qPrintable(text));
        }
        for (const auto &text : absent) {
            QVERIFY2(!texts.contains(text), qPrintable(text));
        }
        // The table's number comes from the catalogue through tableId, so the 77 stored on the
        // ticket must not show in any row.
        QVERIFY(!texts.contains(QStringLiteral("77")));
    }

    // "0" is a row of its own because a pager numbered 0 counts as given; only an empty optional
    // leaves the block out.
    void thePagerBlockPrintsWhenAPagerIsGiven_data()
    {
        QTest::addColumn<std::optional<QString>>("pager");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("0") << std::optional<QString>(QStringLiteral("0"));
        QTest::newRow("15") << std::optional<QString>(QStringLiteral("15"));
    }

    void thePagerBlockPrintsWhenAPagerIsGiven()
    {
        QFETCH(std::optional<QString>, pager);
        KdsReceiptCollection ticket = kdsTicket({kdsLine(12, 1)});
        ticket.pagerNumber = pager;
        ticket.isOnlineOrder = true;
        const RenderedPage page = kdsPage(true, ticket);
        const auto *calling = page.displayList.findText(QStringLiteral("Calling device"));
        // The label must be present exactly when a pager was given, so this line also covers the
        // row without one.
        QCOMPARE(calling != nullptr, pager.has_value());
        if (pager) {
            const auto *number = page.displayList.findText(*pager);
            // findText gives a null pointer when the text is missing, so this check has to come
            // before the rect is read.
            QVERIFY(number);
            // The block heads the ticket.
            QVERIFY(number->rect.top() < page.displayList.findText(QStringLiteral("Order list"))->rect.top());
        }
        // isOnlineOrder swaps the label of the order number, so "Online #" replaces "Order #" and
        // does not stand beside it.
        QVERIFY(page.displayList.findText(QStringLiteral("Online #")));
        QVERIFY(!page.displayList.findText(QStringLiteral("Order #")));
        QVERIFY(page.displayList.findText(QStringLiteral("05/03/2026 17:07")));
        QVERIFY(page.displayList.findText(QStringLiteral("Omar Saleh")));
    }

    // Sends an order twice and checks the two tickets of the second batch. After 3 teas have gone
    // out, 1 burger is added and 2 teas are taken off, so that batch splits into one new and one
    // cancelled line.
    void aBatchPrintsANewAndACanceledTicket()
    {
        const auto order = f->newOrder(std::nullopt, *f->table(1));
        QVERIFY(await(Access::addNotes(order, QStringLiteral("birthday"))));
        // Pager 0 again, this time on a real order: both tickets must print "Calling device" and
        // "0".
        QVERIFY(await(Access::addPager(order, 0)));
        QVERIFY(await(Access::addCustomer(order, QStringLiteral("0500000000"), QStringLiteral("Huda"))));
        QVERIFY(await(
            Access::addItem(order, f->product(8), 3, std::nullopt, std::nullopt, QStringLiteral("hot"))));
        QVERIFY(await(Access::sendToKitchen(order)));
        // Kept now as the line to reduce later, before the burger joins the list.
        const auto tea = order->items.first();
        // Puts time between the two sends; the printed date is then taken from the second batch,
        // not from the first.
        f->clock().advance(std::chrono::minutes(2));
        QVERIFY(await(Access::addItem(
            order, f->product(12), 1, f->size(12, 3), QList {f->option(101)}, QStringLiteral("no salt"))));
        QVERIFY(await(Access::decrease(order, 2, tea)));
        QVERIFY(await(Access::sendItemsToKitchen(order)));

        // One batch per send, and last() is the later one, which holds the burger and the
        // cancelled teas.
        const auto batches = OrderKitchenBatch::ofOrder(order);
        QCOMPARE(batches.size(), 2);
        const auto lines = KitchenRouting::splitBatch(*batches.last());
        QCOMPARE(lines.newLines.size(), 1);
        QCOMPARE(lines.cancelledLines.size(), 1);
        // The templates take another interface than the one the batch lists hold, so each line is
        // cast. A line without it would become a null entry.
        auto items = [](const QList<KitchenTicketLinePtr> &list) {
            PrintItems out;
            for (const auto &line : list) {
                out.append(std::dynamic_pointer_cast<const RestaurantOrderItemPrintInterface>(line));
            }
            return out;
        };
        const auto sentAt = batches.last()->sentToKitchenAt();
        QVERIFY(sentAt);
        // Both documents get the same order and time and differ only in the flag and the lines, so
        // a text that appears on one ticket alone depends on those two.
        const PrintDocument newDocument = OrderReceiptTemplates::kitchenOrderItemsDocument(
            true, items(lines.newLines), order.get(), sentAt);
        const PrintDocument cancelledDocument = OrderReceiptTemplates::kitchenOrderItemsDocument(
            false, items(lines.cancelledLines), order.get(), sentAt);
        const RenderedPage newPage = PageRenderer::layoutOnly(newDocument);
        const RenderedPage cancelledPage = PageRenderer::layoutOnly(cancelledDocument);
        const QStringList newTexts = textsOf(newPage);
        const QStringList cancelledTexts = textsOf(cancelledPage);

        const QString invoice = QStringLiteral("Invoice Number: ") + *order->restaurantOrder().uuid;
        const QString date = PrintHelpers::dateFormatter(sentAt);
        // The head is shared: invoice, date, cashier, customer, pager, table and order number must
        // stand on both tickets.
        for (const QStringList &texts : {newTexts, cancelledTexts}) {
            for (const QString &text : {invoice, date, QStringLiteral("Sara Ali"), QStringLiteral("Huda"),
                     QStringLiteral("Calling device"), QStringLiteral("0"), QStringLiteral("Table Number"),
                     QStringLiteral("11"), QStringLiteral("Order #"),
                     *order->restaurantOrder().order_number}) {
                QVERIFY2(texts.contains(text), qPrintable(text));
            }
        }
        QVERIFY(newTexts.contains(QStringLiteral("Burger")));
        QVERIFY(newTexts.contains(QStringLiteral("Small")));
        QVERIFY(newTexts.contains(QStringLiteral("no salt")));
        QVERIFY(newTexts.contains(QStringLiteral("1")));
        QVERIFY(newTexts.contains(QStringLiteral("New")));
        QVERIFY(!newTexts.contains(QStringLiteral("Tea")));
        // Order notes on the "New" ticket only; line notes on both.
        QVERIFY(newTexts.contains(QStringLiteral("Order's Notes")));
        QVERIFY(newTexts.contains(QStringLiteral("birthday")));
        QVERIFY(!cancelledTexts.contains(QStringLiteral("Order's Notes")));
        QVERIFY(!cancelledTexts.contains(QStringLiteral("birthday")));
        QVERIFY(cancelledTexts.contains(QStringLiteral("hot")));

        QVERIFY(cancelledTexts.contains(QStringLiteral("Tea")));
        // The cancelled ticket shows the 2 teas taken off, not the 3 first ordered or the 1 that
        // is left.
        QVERIFY(cancelledTexts.contains(QStringLiteral("2")));
        QVERIFY(cancelledTexts.contains(QStringLiteral("Canceled")));
        QVERIFY(!cancelledTexts.contains(QStringLiteral("New")));
        QVERIFY(!cancelledTexts.contains(QStringLiteral("Burger")));

        // The watermark sits behind the cancelled line only.
        QCOMPARE(newPage.displayList.ofKind(Kind::Image).size(), size_t(0));
        const auto watermarks = cancelledPage.displayList.ofKind(Kind::Image);
        QCOMPARE(watermarks.size(), size_t(1));
        // The mark is 100 high and ends at the right edge of the 550 wide page, give or take
        // rounding.
        QCOMPARE(watermarks.front().rect.height(), 100.0);
        QVERIFY(std::abs(watermarks.front().rect.right() - 550) < 1);
        // Searches the full display list, because ofKind returns the images without their place in
        // the painting order.
        int watermarkAt = -1;
        const auto &painted = cancelledPage.displayList.items();
        for (size_t i = 0; i < painted.size(); ++i) {
            if (painted[i].kind == Kind::Image) {
                watermarkAt = int(i);
            }
        }
        // A lower index is painted earlier, so the mark lies under the text and does not cover it.
        QVERIFY(watermarkAt < indexOfText(cancelledPage, QStringLiteral("Tea")));
        // The line's content sits at the bottom of the watermark's band.
        const QRectF teaRect = cancelledPage.displayList.findText(QStringLiteral("Tea"))->rect;
        QVERIFY(teaRect.top() > watermarks.front().rect.top());
        // One unit of slack allows for rounding at the lower edge.
        QVERIFY(teaRect.bottom() <= watermarks.front().rect.bottom() + 1);

        // Reviewable pages, and their size: 550 wide, as high as the content.
        for (const auto &[name, document, page] :
            {std::tuple {QStringLiteral("kitchen-new.png"), newDocument, &newPage},
                std::tuple {QStringLiteral("kitchen-canceled.png"), cancelledDocument, &cancelledPage}}) {
            // Renders the same documents that were laid out above, so the image can be held
            // against the layout: its height is the content height rounded up to a whole dot.
            const auto image = await(PrintHelpers::convertDocumentToImage(document));
            QVERIFY(image);
            QCOMPARE(image->width(), 550);
            QCOMPARE(image->height(), int(std::ceil(page->contentHeight)));
            QVERIFY(image->save(QDir(samplesFolder()).filePath(name)));
        }
    }

    // Covers a ticket with many parts at once: both languages, a size, an add-on, Arabic notes, a
    // pager, a table and a line sold by weight. The saved image is for viewing; the checks on
    // texts use a separate layout of the same ticket.
    void theKitchenDisplaysTicketRendersToo()
    {
        f->restaurant().changePrintProductsNamesMood(PrintProductsNamesMood::all);
        KdsReceiptItem line = kdsLine(50, 2, 9);
        line.notesOnItem = QStringLiteral("بدون بصل");
        line.supplementaryOptions.append(KdsReceiptSupplementaryOption::fromJson(
            Json {{"supplementaryOptionId", 11}, {"productSupplementaryId", 201}, {"quantity", 1}}));
        KdsReceiptCollection ticket = kdsTicket({line, kdsLine(40, 1), kdsLine(30, 1, std::nullopt, 1250)});
        ticket.tableId = 1;
        ticket.tableDivisionId = 2;
        ticket.notesOnOrder = QStringLiteral("عيد ميلاد");
        ticket.pagerNumber = QStringLiteral("12");
        const auto image
            = await(OrderReceiptTemplates::kitchenOrderItemsForKDS(true, kdsItems(ticket.items), ticket));
        QVERIFY(image);
        QCOMPARE(image->width(), 550);
        QVERIFY(image->save(QDir(samplesFolder()).filePath(QStringLiteral("kitchen-display-ticket.png"))));
        // Product 40 carries the tobacco fee.
        const RenderedPage page = kdsPage(true, ticket);
        // The tobacco text depends on product 40 being on the ticket; product 50 was added with
        // its tobacco flag off.
        QCOMPARE(page.displayList.findText(QStringLiteral("خاضع لرسم التبغ")) != nullptr, true);
        QVERIFY(page.displayList.findText(QStringLiteral("بدون بصل")));
    }

    // Follows the adapters through three states: lines as ordered, changes made after the kitchen
    // has them, and a line whose product has left the catalogue.
    void theCashierAdaptersReadTheLineAndTheCatalogue()
    {
        // The list holds shared pointers, so setting the names here changes the catalogue's own
        // option 101, and the adapter finds them there later.
        for (const auto &option : f->restaurant().supplementaryOptions()) {
            if (option->id == 101) {
                option->supplementary_option_name = QStringLiteral("جبنة");
                option->supplementary_option_en_name = QStringLiteral("Cheese");
            }
        }
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(
            order, f->product(12), 2, f->size(12, 3), QList {f->option(101)}, QStringLiteral("no salt"))));
        QVERIFY(await(Access::addItem(order, f->product(40))));
        QVERIFY(
            await(Access::addItem(order, f->product(30), 1, std::nullopt, std::nullopt, std::nullopt, 1500)));
        // Sent first, so that the decrease and increase further down are kept as separate changes
        // on their lines, in decreases and additions.
        QVERIFY(await(Access::sendToKitchen(order)));
        // A line read through fromItem reports its own quantity and isUpdateItem false;
        // fromUpdateItem below reports the size of one change instead.
        const auto burger = CashierPrintItemInterface::fromItem(order->items[0]);
        QVERIFY(!burger->isUpdateItem);
        QCOMPARE(burger->quantity(), std::optional<qint64>(2));
        QCOMPARE(burger->englishName(), std::optional<QString>(QStringLiteral("Burger")));
        // This product has no Arabic name, and the adapter passes that on as an empty optional
        // without putting the English name in its place.
        QCOMPARE(burger->arabicName(), std::optional<QString>());
        QCOMPARE(burger->englishSizeName(), std::optional<QString>(QStringLiteral("Small")));
        QCOMPARE(burger->notes(), std::optional<QString>(QStringLiteral("no salt")));
        QCOMPARE(burger->categoryId(), std::optional<qint64>(3));
        QVERIFY(!burger->hasTobaccoTax());
        QVERIFY(!burger->isGiftItem());
        const auto options = burger->supplementaryOptions();
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.first()->arabicName(), std::optional<QString>(QStringLiteral("جبنة")));
        QCOMPARE(options.first()->englishName(), std::optional<QString>(QStringLiteral("Cheese")));
        // Size 10 and the option 2, without VAT; with 15 % VAT times 2.
        QCOMPARE(burger->unitPriceWithOutTax(), 12.0);
        // 12 * 1.15 * 2 = 27.6. The small tolerance is there because such products are not exact
        // in binary floating point.
        QVERIFY(std::abs(burger->fullPriceToQuantity() - 27.6) < 1e-9);

        QVERIFY(CashierPrintItemInterface::fromItem(order->items[1])->hasTobaccoTax());
        QCOMPARE(CashierPrintItemInterface::fromItem(order->items[2])->productWeightInGrams(),
            std::optional<qint64>(1500));

        // A change after the kitchen prints its size with the line's values.
        QVERIFY(await(Access::decrease(order, 2, order->items[0])));
        QVERIFY(await(Access::increase(order, 1, order->items[2])));
        // Taking off all 2 leaves a change of size 2. It prints as a positive number, with the
        // name, notes and add-ons of the line it belongs to.
        const auto cancelled = CashierPrintItemInterface::fromUpdateItem(order->items[0]->decreases.first());
        QVERIFY(cancelled->isUpdateItem);
        QCOMPARE(cancelled->quantity(), std::optional<qint64>(2));
        QCOMPARE(cancelled->englishName(), std::optional<QString>(QStringLiteral("Burger")));
        QCOMPARE(cancelled->notes(), std::optional<QString>(QStringLiteral("no salt")));
        QCOMPARE(cancelled->supplementaryOptions().size(), 1);
        const auto added = CashierPrintItemInterface::fromUpdateItem(order->items[2]->additions.first());
        QCOMPARE(added->quantity(), std::optional<qint64>(1));
        // The weight belongs to the line, so an addition of 1 still carries the full 1500 g.
        QCOMPARE(added->productWeightInGrams(), std::optional<qint64>(1500));

        // A product no longer held prints without names and has no category.
        auto held = f->restaurant().products();
        // Works on a copy of the list and puts it back with setListForTest. The order line itself
        // is untouched and still refers to product 12.
        held.removeIf([](const auto &product) { return product->id == 12; });
        f->restaurant().setListForTest(held);
        const auto orphan = CashierPrintItemInterface::fromItem(order->items[0]);
        QCOMPARE(orphan->englishName(), std::optional<QString>());
        QCOMPARE(orphan->categoryId(), std::optional<qint64>());
        // The size is looked up through the product, so it is gone too, although the line was
        // ordered with one.
        QVERIFY(!orphan->size());
    }

    // The adapter hands on quantity and price with their signs, -2 and -46. The sign disappears
    // only in the ticket layout, where -2 prints as "2".
    void theKitchenDisplayAdaptersKeepTheTicketsValues()
    {
        KdsReceiptItem line = kdsLine(40, -2);
        line.fullPriceToQuantity = -46;
        line.isGiftItem = true;
        line.supplementaryOptions.append(KdsReceiptSupplementaryOption::fromJson(
            Json {{"supplementaryOptionId", 11}, {"productSupplementaryId", 202}, {"quantity", 1}}));
        const KDSPrintItemInterface item(line);
        QCOMPARE(item.quantity(), std::optional<qint64>(-2));
        QCOMPARE(item.englishName(), std::optional<QString>(QStringLiteral("Shisha")));
        QCOMPARE(item.categoryId(), std::optional<qint64>(6));
        QVERIFY(item.hasTobaccoTax());
        QVERIFY(item.isGiftItem());
        // Taken from the ticket line as given, not worked out again from the catalogue price.
        QCOMPARE(item.fullPriceToQuantity(), -46.0);
        // The add-on names another product's option: not found, no names.
        QCOMPARE(item.supplementaryOptions().size(), 1);
        // The entry stays in the list without names, so the number of add-ons matches the ticket
        // even when one cannot be resolved.
        QCOMPARE(item.supplementaryOptions().first()->arabicName(), std::optional<QString>());
        QVERIFY(!KDSPrintItemInterface(kdsLine(12, 1)).hasTobaccoTax());
        // Product 999 is not in the catalogue; the answer is then false, the same as for product
        // 12, which is known and has no fee.
        QVERIFY(!KDSPrintItemInterface(kdsLine(999, 1)).hasTobaccoTax());
    }

    // Counts the texts to prove that nothing else is on the page: one title and five lines make
    // the total of 6.
    void theTestPageHasATitleAndFiveSampleLines()
    {
        const RenderedPage page = PageRenderer::layoutOnly(ReceiptsTemplates::testReceiptDocument());
        const QStringList texts = textsOf(page);
        QCOMPARE(texts.count(QStringLiteral("إختبار الطابعة")), 1);
        QCOMPARE(texts.count(QStringLiteral("عنصر تجريبي")), 5);
        QCOMPARE(texts.size(), 6);
        const auto *title = page.displayList.findText(QStringLiteral("إختبار الطابعة"));
        QVERIFY(title->bold);
        // The page is 550 wide, so a centred title has its middle at 275. The sample lines end at
        // 550 instead, as right-aligned text does.
        QVERIFY(std::abs(title->rect.center().x() - 275) < 1);
        for (const auto &item : page.displayList.texts()) {
            if (item.text == QLatin1String("عنصر تجريبي")) {
                QVERIFY(!item.bold);
                QVERIFY(std::abs(item.rect.right() - 550) < 1);
            }
        }
        const auto image = await(ReceiptsTemplates::testReceiptImage());
        QVERIFY(image);
        QCOMPARE(image->width(), 550);
        // The image must have the height found by the layout, rounded up, so neither step may cut
        // or add rows.
        QCOMPARE(image->height(), int(std::ceil(page.contentHeight)));
        QVERIFY(image->save(QDir(samplesFolder()).filePath(QStringLiteral("test-page.png"))));
    }

    // The heading row depends on the business name, so the table covers a name, no name and a name
    // that is present but empty.
    void theReportRows_data()
    {
        QTest::addColumn<std::optional<QString>>("businessName");
        QTest::newRow("with business name") << std::optional<QString>(QStringLiteral("Bait Restaurant"));
        QTest::newRow("without") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    // Stacks a report head and two end labels, then compares the full list of texts, which checks
    // their wording, their order and that there are no others.
    void theReportRows()
    {
        QFETCH(std::optional<QString>, businessName);
        Json settings {{"vat_rate", 15}};
        if (businessName) {
            // The key is added only when there is a name, so the "without" row tests settings that
            // lack it altogether.
            settings["en_business_name"] = JsonText::toStd(*businessName);
        }
        f->setSettings(settings);
        const RenderedPage page = PageRenderer::layoutOnly(PrintHelpers::createReceipt(
            column({CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Shift Report")),
                CommonWidgets::endOfReceiptLabel(),
                CommonWidgets::endOfReceiptLabel(QStringLiteral("End"))})));
        const QStringList texts = textsOf(page);
        QStringList expected;
        // A missing and an empty name both add no row; the page then starts with the report title.
        if (businessName && !businessName->isEmpty()) {
            expected.append(*businessName);
        }
        // The fixture's clock stands at 2026-01-09 00:00:05 UTC.
        expected << "Shift Report"
                 << "Printed at: 09/01/2026 03:00"
                 << "End Of Report"
                 << "End";
        // The printed time is three hours ahead of the clock, so 00:00 UTC appears as 03:00. The
        // label called without a text gives "End Of Report".
        QCOMPARE(texts, expected);
        const auto rules = page.displayList.ofKind(Kind::Rule);
        QCOMPARE(rules.size(), size_t(3));
        for (const auto &rule : rules) {
            QCOMPARE(rule.rect.height(), 2.0);
        }
        // Everything is centred.
        for (const auto &item : page.displayList.texts()) {
            // The middle of each text must lie at half of 550, with less than one unit of
            // difference for rounding.
            QVERIFY2(std::abs(item.rect.center().x() - 275) < 1, qPrintable(item.text));
        }
    }

    // The expected "Sara " keeps its trailing space: the two names are joined by a space even when
    // the last one is missing. Without a session there is no name at all.
    void theCashierNameComesFromTheSession_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<std::optional<QString>>("first");
        QTest::addColumn<std::optional<QString>>("last");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("full") << true << std::optional<QString>("Sara") << std::optional<QString>("Ali")
                              << std::optional<QString>("Sara Ali");
        QTest::newRow("first only") << true << std::optional<QString>("Sara") << std::optional<QString>()
                                    << std::optional<QString>("Sara ");
        QTest::newRow("nobody") << false << std::optional<QString>() << std::optional<QString>()
                                << std::optional<QString>();
    }

    void theCashierNameComesFromTheSession()
    {
        QFETCH(bool, loggedIn);
        QFETCH(std::optional<QString>, first);
        QFETCH(std::optional<QString>, last);
        QFETCH(std::optional<QString>, name);
        if (loggedIn) {
            logIn(first, last);
        } else {
            // init has already logged in a user, so the row for nobody must clear that session
            // explicitly.
            AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().setAuthForTest(
                std::nullopt);
        }
        // Compares optionals, so in the row without a session an empty string would fail where no
        // value is expected.
        QCOMPARE(PrintHelpers::getCashierName(), name);
        const auto order = f->newOrder();
        // An empty list of lines and no time are enough here, since only the head of the ticket is
        // looked at.
        const RenderedPage page = PageRenderer::layoutOnly(
            OrderReceiptTemplates::kitchenOrderItemsDocument(true, {}, order.get(), {}));
        // The label prints in each row, even when there is no name to put beside it.
        QVERIFY(page.displayList.findText(QStringLiteral("Cashier name")));
        if (name) {
            QVERIFY(page.displayList.findText(*name));
        }
    }
};

QTEST_MAIN(TicketTemplatesTest)
#include "tst_ticket_templates.moc"
