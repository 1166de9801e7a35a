/*
 * Checks customer receipts and bills from the order down to the printed page. A test builds an
 * order on a new ShiftFixture, turns it into a document, and has PageRenderer lay it out or paint
 * it; the checks then look up texts in the display list and recognise images by their height, 320
 * for the QR block and 250 for the founding day image. The QR test goes further and reads the
 * painted pixels, both directly and with an external decoder. Logo tests fetch from a fake backend
 * and compare receipt heights. The logo cache and the named periods outlive a single test, so init
 * and cleanup reset them.
 */
#include "shift_fixture.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/order_template_common_widgets.h"
#include "data/providers/restaurant/printing/templates/qr_image.h"
#include "data/providers/restaurant/printing/templates/restaurant_logo_loader.h"
#include "logic/named_periods.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qrencode.h>

using namespace std::chrono_literals;
using namespace PrintLayout;
using Access = RestaurantOrderTestAccess;

namespace {

// Waits for the coroutine with a limit of 10 seconds, so a task that hangs does not block the run
// for good.
template<typename T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

bool hasText(const RenderedPage &page, const QString &text)
{
    return page.displayList.findText(text) != nullptr;
}

// Images carry no name that a test could ask for, so the height serves as the key. The tolerance
// of half a unit absorbs rounding in the layout's floating-point rectangles.
std::vector<DisplayItem> imagesOfHeight(const RenderedPage &page, double height)
{
    std::vector<DisplayItem> out;
    for (const auto &item : page.displayList.ofKind(DisplayItem::Kind::Image)) {
        if (qAbs(item.rect.height() - height) < 0.5) {
            out.push_back(item);
        }
    }
    return out;
}

// The module matrix of a direct encoding: true for a dark module.
QList<QList<bool>> directMatrix(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode choose the smallest symbol that fits. The level must stay H, or
    // the matrix would differ from the one the receipt is expected to draw.
    QRcode *code = QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_H);
    QList<QList<bool>> out;
    // An encoding failure gives an empty matrix, which the caller has to rule out before
    // comparing.
    if (!code) {
        return out;
    }
    for (int y = 0; y < code->width; ++y) {
        QList<bool> line;
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of a libqrencode byte is the colour; the higher bits describe the
            // module's role and have to be masked off.
            line.append(code->data[y * code->width + x] & 1);
        }
        out.append(line);
    }
    QRcode_free(code);
    return out;
}

// The matrix read back from the page at the centre of every module.
QList<QList<bool>> renderedMatrix(const QImage &page, const QRectF &box, int modules)
{
    QList<QList<bool>> out;
    // Layout units are used as pixel positions here. With a box 320 wide and 21 modules the step
    // is about 15.24, so the first sample lies about 7.62 from the left edge, well away from the
    // blurred borders between modules.
    const double step = box.width() / modules;
    for (int y = 0; y < modules; ++y) {
        QList<bool> line;
        for (int x = 0; x < modules; ++x) {
            const QPoint at(int(box.left() + (x + 0.5) * step), int(box.top() + (y + 0.5) * step));
            // The middle of the grey scale separates dark from light, so slight smoothing of the
            // pixels does not matter.
            line.append(qGray(page.pixel(at)) < 128);
        }
        out.append(line);
    }
    return out;
}

// Encodes a plain black picture in memory. The logo test depends on its size, not on its content.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class CustomerReceiptsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShiftFixture> f;

    // A paid platter (115.00 with VAT) with its first-stage QR string.
    std::shared_ptr<RestaurantOrderController> paidPlatter()
    {
        const auto order = f->newOrder();
        // QVERIFY expands to a bare return, which does not compile in a function that returns a
        // pointer, hence the void lambda. A failed check leaves just the lambda: the failure is
        // recorded and the order is still returned, possibly unfinished.
        [&] {
            QVERIFY(await(Access::addItem(order, f->product(7), 1)));
            QVERIFY(await(Access::sendToKitchen(order)));
            // One card payment for the exact price, so there is no change to print.
            QVERIFY(await(Access::addPayment(order, {ShiftFixture::payWith(2, 2, 115)})));
            QVERIFY(await(Access::setPaid(order)));
            QVERIFY(await(order->generateFirstStageQR()));
        }();
        return order;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // POSIX zone strings count westward, so AST-3 means three hours ahead of UTC. The call to
        // tzset makes the C library pick up the new value.
        qputenv("TZ", "AST-3");
        tzset();
        FakeBackend::trustTestCertificateInThisProcess();
    }
    void init()
    {
        f = std::make_unique<ShiftFixture>();
        // A logo kept from an earlier row could otherwise be served without a request and upset
        // the request counts.
        RestaurantLogoLoader::clearCache();
    }
    void cleanup()
    {
        // Settling comes first, while the fixture still exists for work that is under way; the
        // fixture is destroyed last.
        TestWait::settle(5s);
        NamedPeriods::reset();
        f.reset();
    }

    // Covers the invoice with a VAT number. The null second argument of the document asks for the
    // invoice itself; the credit note test passes a return order there.
    void aTaxInvoiceCarriesTheVatLineAndADecodableQr()
    {
        const auto order = paidPlatter();
        const QString qr = order->qr().value_or(QString());
        QVERIFY(!qr.isEmpty());
        const RenderedPage page = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt));
        QVERIFY(hasText(page, QStringLiteral("فاتورة ضريبية مبسطة")));
        QVERIFY(hasText(page, QStringLiteral("VAT: 300000000000003")));
        QVERIFY(hasText(page, QStringLiteral("Invoice Number: ")));
        QVERIFY(!hasText(page, QStringLiteral("Note Number: ")));

        // The block drawn on the page holds exactly the modules of a direct
        // encoding at level H.
        const auto blocks = imagesOfHeight(page, 320);
        // Also guards blocks.front() below, which needs at least one image.
        QCOMPARE(blocks.size(), size_t(1));
        const auto expected = directMatrix(qr);
        QVERIFY(!expected.isEmpty());
        // The module image has one pixel per module and no margin. The comparison below relies on
        // this when it divides the drawn box by the number of modules.
        QCOMPARE(qrModuleImage(qr).width(), expected.size());
        QCOMPARE(renderedMatrix(page.image, blocks.front().rect, int(expected.size())), expected);

        // And a real decoder reads the string back from the printed page.
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // A missing decoder fails the test instead of skipping it, so the check cannot drop out
        // unnoticed.
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg (Debian zbar-tools) is needed");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("receipt.png"));
        QVERIFY(page.image.save(file, "PNG"));
        QProcess decoder;
        // The raw option leaves out the symbol type before the text, and -q drops the summary. The
        // line break that zbarimg adds is trimmed off before the comparison.
        decoder.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        // Gives false on a timeout and also when the program could not be started.
        QVERIFY(decoder.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(decoder.readAllStandardOutput()).trimmed(), qr);
    }

    void withoutAVatNumberThereIsNoQr()
    {
        const auto order = paidPlatter();
        // The order was paid and got its QR string under the old settings; the new ones carry no
        // tax_no.
        f->setSettings(Json {{"vat_rate", 15}, {"ar_business_name", "مطعم البيت"}});
        // The string is still on the order, so a receipt without a block shows that the template
        // left it out, not that there was nothing to draw.
        QVERIFY(order->qr());
        const RenderedPage page = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt));
        QVERIFY(hasText(page, QStringLiteral("فاتورة بيع | INVOICE")));
        QVERIFY(!hasText(page, QStringLiteral("فاتورة ضريبية مبسطة")));
        // Checks the prefix on each text rather than one known number, so a VAT line with any
        // other content is caught too.
        for (const auto &text : page.displayList.texts()) {
            QVERIFY2(!text.text.startsWith(QStringLiteral("VAT: ")), qPrintable(text.text));
        }
        QVERIFY(imagesOfHeight(page, 320).empty());
    }

    void aCreditNoteHasNeitherOrderBoxNorPayments()
    {
        const auto order = paidPlatter();
        // Returns the order's one platter in full; the return then gets a QR string of its own.
        QVERIFY(await(Access::decrease(order, 1, order->items.first())));
        const auto returnOrder = order->returns.first();
        QVERIFY(await(Access::confirmReturn(returnOrder)));
        QVERIFY(await(returnOrder->generateFirstStageQR()));
        const RenderedPage invoice = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt));
        // The invoice is checked first to show that these two labels do appear for this order.
        // Without that, their absence from the note would prove little.
        QVERIFY(hasText(invoice, QStringLiteral("Order #")));
        QVERIFY(hasText(invoice, QStringLiteral("Payment method")));

        const RenderedPage note = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, returnOrder.get(), std::nullopt));
        QVERIFY(hasText(note, QStringLiteral("إشعار دائن للفاتورة الضريبية المبسطة")));
        const DisplayItem *noteNumber = note.displayList.findText(QStringLiteral("Note Number: "));
        const DisplayItem *invoiceNumber = note.displayList.findText(QStringLiteral("Invoice Number: "));
        QVERIFY(noteNumber && invoiceNumber);
        // A smaller top means higher on the page: the note's own number stands above that of the
        // invoice it belongs to. Both pointers lead into note's display list, so note has to stay
        // alive here.
        QVERIFY(noteNumber->rect.top() < invoiceNumber->rect.top());
        QVERIFY(hasText(note, *returnOrder->restaurantOrderReturn().uuid));
        QVERIFY(!hasText(note, QStringLiteral("Order #")));
        QVERIFY(!hasText(note, QStringLiteral("Payment method")));
        QCOMPARE(imagesOfHeight(note, 320).size(), size_t(1));
    }

    // Each row lists payments that cover a bill of 42, then the texts that must and must not be
    // printed. Cash of 50 with 8 change leaves 42, and 30 by card with 12 in cash adds up to 42. A
    // single card payment prints the method alone, without a paid amount.
    void thePaymentLines_data()
    {
        QTest::addColumn<QList<PaymentMethod>>("payments");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("cash 50 on 42")
            << QList {ShiftFixture::payWith(1, 1, 50, 8)}
            << QStringList {"Cash", "Paid", "50", "Remaining", "8"} << QStringList {};
        QTest::newRow("one card payment: the method only")
            << QList {ShiftFixture::payWith(2, 2, 42)} << QStringList {"Card"}
            << QStringList {"Paid", "Remaining"};
        QTest::newRow("card and cash both show what was paid")
            << QList {ShiftFixture::payWith(2, 2, 30), ShiftFixture::payWith(1, 1, 12)}
            << QStringList {"Card", "Cash", "Paid", "30", "12"} << QStringList {"Remaining"};
    }
    void thePaymentLines()
    {
        QFETCH(QList<PaymentMethod>, payments);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // With a VAT rate of 0 the product's price of 42 is also the amount to pay, which the rows
        // depend on.
        f->setSettings(Json {{"vat_rate", 0}, {"tax_no", "300000000000003"}});
        f->restaurant().appendToListForTest<Product>(
            std::make_shared<Product>(Product::fromJson(Json {{"id", 60}, {"category_id", 3},
                {"en_name", "Meal"}, {"discounted_price", 42}, {"final_price", 42}})));
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(60), 1)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::addPayment(order, payments)));
        QVERIFY(await(Access::setPaid(order)));
        // Confirms the premise of the rows, so a pricing change shows up here and not as a
        // puzzling missing text.
        QCOMPARE(order->calculateReceipt().amountToPay, 42.0);
        const RenderedPage page = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt));
        for (const QString &text : present) {
            QVERIFY2(hasText(page, text), qPrintable(text));
        }
        for (const QString &text : absent) {
            QVERIFY2(!hasText(page, text), qPrintable(text));
        }
    }

    void theTotalsBlock_data()
    {
        QTest::addColumn<double>("amountToPay");
        QTest::addColumn<double>("deposits");
        QTest::addColumn<double>("vatAmount");
        QTest::addColumn<double>("vatRate");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The printed total is the amount to pay less the deposits: 120 - 20 = 100, so 120 itself
        // must not appear. The VAT of 13.04 is the part contained in that 100, since 100 x 15 /
        // 115 = 13.04.
        QTest::newRow("deposits are not part of the total")
            << 120.0 << 20.0 << 13.04 << 15.0 << QStringList {"100", "المجموع مع الضريبة", "15%"}
            << QStringList {"120"};
        // The rate keeps its one decimal and is not padded to two.
        QTest::newRow("a rate with a fraction")
            << 50.0 << 0.0 << 6.52 << 15.5 << QStringList {"15.5%", "50"} << QStringList {"15.50%"};
        QTest::newRow("no VAT: no VAT row, plain total")
            << 30.0 << 0.0 << 0.0 << 0.0 << QStringList {"المجموع", "30"}
            << QStringList {"VAT", "المجموع مع الضريبة"};
    }
    void theTotalsBlock()
    {
        QFETCH(double, amountToPay);
        QFETCH(double, deposits);
        QFETCH(double, vatAmount);
        QFETCH(double, vatRate);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        RestaurantOrderReceiptDetails totals;
        // Differs from the total each row expects, so a block that printed the subtotal in place
        // of the total would be caught.
        totals.subtotal = 7;
        totals.amountToPay = amountToPay;
        totals.insuranceTotal = deposits;
        totals.vatAmount = vatAmount;
        totals.vatPercentage = vatRate;
        // Renders the summary section on its own from totals filled in by hand, so no order
        // calculation can influence the result.
        const RenderedPage page = PageRenderer::layoutOnly(
            PrintHelpers::createReceipt(OrderTemplateCommonWidgets::summarySection(totals)));
        for (const QString &text : present) {
            QVERIFY2(hasText(page, text), qPrintable(text));
        }
        for (const QString &text : absent) {
            QVERIFY2(!hasText(page, text), qPrintable(text));
        }
    }

    void theBillBeforePayment_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("open") << false;
        QTest::newRow("cancelled") << true;
    }
    // A cancelled order is still marked as not paid; the cancelled mark comes in addition.
    // Comparing hasText with the flag checks both that the mark appears and that it stays away
    // from an open order.
    void theBillBeforePayment()
    {
        QFETCH(bool, cancelled);
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 2)));
        if (cancelled) {
            QVERIFY(await(Access::cancel(order)));
        }
        const RenderedPage page
            = PageRenderer::render(OrderReceiptTemplates::orderReceiptBeforePayingDocument(*order));
        QVERIFY(hasText(page, QStringLiteral("Not paid")));
        QVERIFY(hasText(page, QStringLiteral("لم يدفع")));
        QCOMPARE(hasText(page, QStringLiteral("Canceled")), cancelled);
        QVERIFY(!hasText(page, QStringLiteral("Payment method")));
    }

    void theFoundingDayImage_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("shown");
        QTest::newRow("founding day, switch on") << QDate(2026, 9, 23) << true << true;
        QTest::newRow("founding day, switch off") << QDate(2026, 9, 22) << false << false;
        QTest::newRow("another day") << QDate(2026, 9, 25) << true << false;
    }
    void theFoundingDayImage()
    {
        QFETCH(QDate, day);
        QFETCH(bool, switchOn);
        QFETCH(bool, shown);
        const auto order = paidPlatter();
        // Noon UTC is 15:00 in the zone set by initTestCase, so the calendar day is the same in
        // both and the result does not hang on which one is used.
        f->clock().setNow(QDateTime(day, QTime(12, 0), Qt::UTC));
        ServiceRegistry::current()->read<FoundingDayProvider>().setPrintFoundingDayLogoForTest(switchOn);
        const RenderedPage invoice = PageRenderer::layoutOnly(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt));
        QCOMPARE(imagesOfHeight(invoice, 250).size(), size_t(shown ? 1 : 0));
        // The bill before payment is laid out on the same day with the same switch, yet it carries
        // no such image even in the row where the receipt does.
        const RenderedPage bill
            = PageRenderer::layoutOnly(OrderReceiptTemplates::orderReceiptBeforePayingDocument(*order));
        QVERIFY(imagesOfHeight(bill, 250).empty());
    }

    // Apart from the first row, each reply must lead to a receipt without a logo, not to an error.
    void theRestaurantLogoIsFetchedOrLeftOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a logo") << "/logo.png" << FakeReply::bytes(pngOf({60, 30}), "image/png") << true;
        QTest::newRow("not found") << "/logo.png" << FakeReply::empty(404) << false;
        QTest::newRow("not an image") << "/logo.png" << FakeReply::bytes("<html>", "text/html") << false;
        QTest::newRow("too large") << "/logo.png"
                                   << FakeReply::bytes(QByteArray(3 * 1024 * 1024, 'x'), "image/png")
                                   << false;
        QTest::newRow("no answer") << "/logo.png" << FakeReply::silence() << false;
    }
    void theRestaurantLogoIsFetchedOrLeftOut()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(bool, shown);
        // Shortens the wait for the row whose backend stays silent. It has to be set before the
        // fetch starts.
        NamedPeriods::setOverride(QStringLiteral("restaurantLogoTimeout"), 300ms);
        FakeBackend backend;
        backend.setReply("GET", path, reply);
        const auto order = paidPlatter();
        // The baseline is printed before the settings name an image, so the height difference
        // below comes from the logo alone.
        const auto without = await(OrderReceiptTemplates::orderFullReceiptWithQR(order));
        QVERIFY(without);
        f->setSettings(Json {{"vat_rate", 15}, {"ar_business_name", "مطعم البيت"},
            {"tax_no", "300000000000003"}, {"image", JsonText::toStd(backend.url(path).toString())}});
        const auto with = await(OrderReceiptTemplates::orderFullReceiptWithQR(order));
        // A receipt is produced in each row: a logo that cannot be loaded must not stop the
        // printing.
        QVERIFY(with);
        // The logo at its own 30 pt and the 15-pt gap under it, or nothing.
        QCOMPARE(with->height() - without->height(), shown ? 45 : 0);
        // The baseline caused no request, and a failed fetch was not tried again.
        QCOMPARE(backend.requestCount(), 1);
        if (shown) {
            // Kept for the next receipt.
            QVERIFY(await(OrderReceiptTemplates::orderFullReceiptWithQR(order)));
            QCOMPARE(backend.requestCount(), 1);
        }
    }

    // Addresses that are not web addresses give an empty result instead of an image, among them a
    // local file and a resource path.
    void onlyWebAddressesAreFetched()
    {
        for (const QString &address : {QStringLiteral("file:///etc/passwd"),
                 QStringLiteral("qrc:/assets/images/logo.png"), QStringLiteral("not an address")}) {
            QCOMPARE(await(RestaurantLogoLoader::fetch(address)), std::optional<QImage>());
        }
    }

    void aQrTextTooLongFailsTheReceipt()
    {
        // A symbol at level H holds at most 1273 bytes, so 4000 characters cannot be encoded while
        // 1200 still fit. Too long a text throws and does not yield an empty image.
        QVERIFY_THROWS_EXCEPTION(QrCodeError, qrModuleImage(QString(4000, QLatin1Char('x'))));
        QVERIFY(!qrModuleImage(QString(1200, QLatin1Char('x'))).isNull());
    }
};

// Supplies main with the application object that fonts and images need. The moc file is included
// below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(CustomerReceiptsTest)
#include "tst_customer_receipts.moc"
