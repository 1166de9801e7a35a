// The 40-line tax invoice, rendered and converted to printer bytes, decodes to
// the same page of dots as the reference taken from the renderer before its
// speed-ups (tax_invoice_40_lines.png beside this file).

#include "common_functionality_framework/service_registry.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_payment.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/json_text.h"

#include <QDir>
#include <QTest>

#include <ctime>

namespace {

// Fills the catalogue that the order's rows point into: products 1 to 4 and payment method 1 must
// keep these ids, or the lines and the payment in fortyLineOrder would have nothing to refer to.
void setUpCatalogue(ServiceRegistry &registry)
{
    registerAppServices(registry);
    RestaurantProvider &catalogue = registry.read<RestaurantProvider>();
    catalogue.setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
        RestaurantSettings::fromJson(Json {{"vat_rate", 15}, {"tax_no", "300000000000003"},
            {"ar_business_name", "مطعم البيت"}, {"address", "الرياض، حي العليا"},
            {"footer_text", "شكرا لزيارتكم"}, {"phone_number", "0110000000"}})));
    const QStringList arabic {QStringLiteral("شاورما دجاج"), QStringLiteral("برجر لحم مشوي"),
        QStringLiteral("بطاطس مقلية كبيرة"), QStringLiteral("عصير برتقال طازج")};
    const QStringList english {QStringLiteral("Chicken shawarma"), QStringLiteral("Grilled beef burger"),
        QStringLiteral("Large french fries"), QStringLiteral("Fresh orange juice")};
    for (int i = 0; i < 4; ++i) {
        // Ids start at 1 while the name lists start at 0: i = 2 gives product 3, "Large french
        // fries", at 12.
        catalogue.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(
            Json {{"id", i + 1}, {"category_id", 1}, {"ar_name", JsonText::toStd(arabic[i])},
                {"en_name", JsonText::toStd(english[i])}, {"discounted_price", 10 + i}})));
    }
    auto cash = std::make_shared<PaymentMethod>();
    cash->id = 1;
    cash->type = 1;
    cash->ar_name = QStringLiteral("نقدا");
    cash->en_name = QStringLiteral("Cash");
    catalogue.appendToListForTest<PaymentMethod>(cash);
}

// Builds the order as a stored row with its lines and payment already attached, then turns it into
// a controller. Each value is fixed, because the result is compared dot by dot with a saved page.
std::shared_ptr<RestaurantOrderController> fortyLineOrder()
{
    RestaurantOrder row;
    row.id = 1;
    row.uuid = QStringLiteral("5260109000571");
    row.order_number = QStringLiteral("42");
    // 14:07 UTC is 17:07 in the zone set by initTestCase.
    row.create_at = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    row.vat_percentage = 15;
    row.is_paid = true;
    row.is_take_out = true;
    row.client_name = QStringLiteral("Sara");
    row.qr_first_stage = QStringLiteral(
        "AQ/Yhdi32LfYudmFINin2YTYqNmK2KoCDzMwMDAwMDAwMDAwMDAwMwMXMjAyNi0wMy0wNVQxNzowNzowMC4wMDAE"
        "BjU3My4wMAUFNzQuNzU=");
    QList<std::shared_ptr<RestaurantOrderItem>> items;
    for (int i = 0; i < 40; ++i) {
        auto item = std::make_shared<RestaurantOrderItem>();
        item->id = i + 1;
        // The remainders vary the lines in a fixed pattern: i = 5 gives product 2, quantity 3 and
        // price 11, the same price that product has in the catalogue.
        item->product_id = i % 4 + 1;
        item->category_id = 1;
        item->quantity = i % 3 + 1;
        item->price = 10 + i % 4;
        item->tax_value = 15;
        items.append(item);
    }
    row.loadedRestaurantOrderItems = items;
    auto cash = std::make_shared<RestaurantOrderPayment>();
    cash->id = 1;
    cash->payment_id = 1;
    cash->price = 500;
    // The cash figures agree with each other: 600 handed over for 500 leaves 100.
    cash->cash_inputted_amount = 600;
    cash->cash_remaining_amount = 100;
    row.loadedRestaurantOrderPayments = QList {cash};
    return RestaurantOrderController::loadFromOldOrder(row);
}

// The dots of an image block, read back from its bytes as a printer reads
// them: one white or black pixel per dot. A null image when the bytes do not
// have the block's form.
QImage decodeImageBlock(const QByteArray &bytes)
{
    const QByteArray head
        = EscPosEncoder::centre() + EscPosEncoder::cancelKanjiMode() + EscPosEncoder::lineSpacing16();
    const QByteArray tail = EscPosEncoder::defaultLineSpacing();
    // Both ends are checked first, so the loop below walks only the bands that lie between them.
    if (!bytes.startsWith(head) || !bytes.endsWith(tail)) {
        return {};
    }
    const int bandHeight = EscPosEncoder::bandHeight;
    qsizetype at = head.size();
    const qsizetype end = bytes.size() - tail.size();
    int width = -1;
    QList<QByteArray> bands;
    // Each turn reads one band: a three-byte command, a two-byte width, three bytes per column and
    // a line feed. Any departure from that form ends in a null image.
    while (at < end) {
        if (end - at < 5 || bytes.at(at) != '\x1B' || bytes.at(at + 1) != '\x2A'
            || bytes.at(at + 2) != '\x21') {
            return {};
        }
        // The width comes low byte first: 0x26 and 0x02 make 38 + 2 * 256 = 550.
        const int bandWidth = quint8(bytes.at(at + 3)) | (quint8(bytes.at(at + 4)) << 8);
        // Bands of different widths could not be stacked into one rectangular page.
        if (width >= 0 && bandWidth != width) {
            return {};
        }
        width = bandWidth;
        at += 5;
        const qsizetype size = qsizetype(width) * 3;
        // The length is tested before the line feed is read, so a cut-off band is refused without
        // reading past the end. A width of 37 needs 111 data bytes and the line feed.
        if (end - at < size + 1 || bytes.at(at + size) != '\x0A') {
            return {};
        }
        bands.append(bytes.mid(at, size));
        at += size + 1;
    }
    // The width is still -1 when there was no band at all, and 0 when the bands had no columns.
    if (width <= 0) {
        return {};
    }
    // The height is a whole number of bands, so the page can be taller than the image that was
    // encoded.
    QImage page(width, int(bands.size()) * bandHeight, QImage::Format_Grayscale8);
    page.fill(255);
    for (int band = 0; band < bands.size(); ++band) {
        const auto *data = reinterpret_cast<const uchar *>(bands.at(band).constData());
        for (int r = 0; r < bandHeight; ++r) {
            uchar *line = page.scanLine(band * bandHeight + r);
            for (int x = 0; x < width; ++x) {
                // The data runs down each column, three bytes per column with the top dot in the
                // highest bit. For x = 5 and r = 23 that is byte 17 and mask 0x01.
                if (data[x * 3 + r / 8] & (0x80 >> (r % 8))) {
                    line[x] = 0;
                }
            }
        }
    }
    return page;
}

// Gives a folder beside the test program and creates it when needed; an existing folder is kept.
QString outputFolder()
{
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("print-samples"));
    QDir().mkpath(path);
    return path;
}

} // namespace

// The first test compares the whole invoice with the saved page; the second checks the decoder
// that this comparison depends on. The registry is filled once and kept for the whole run.
class TaxInvoiceRasterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServiceRegistry> registry;

private Q_SLOTS:
    void initTestCase()
    {
        // The printed date-time reads the station's zone: fix it.
        qputenv("TZ", "<+03>-3");
        // The C library takes up the changed TZ here, before any time is formatted. The sign in a
        // TZ value is reversed, so -3 means three hours ahead of UTC.
        tzset();
        QVERIFY(PrintFonts::load());
        registry = std::make_unique<ServiceRegistry>();
        setUpCatalogue(*registry);
    }
    void cleanupTestCase() { registry.reset(); }

    void theInvoiceDecodesToTheReferencePage()
    {
        const auto order = fortyLineOrder();
        const QImage image = PrintLayout::PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt))
                                 .image;
        QVERIFY(!image.isNull());
        const QImage page = decodeImageBlock(EscPosEncoder::imageBlock(image));
        QVERIFY2(!page.isNull(), "the printer bytes are not one image block");
        // The page is saved before the reference is even opened, so a failed run still leaves its
        // own page to look at, and the messages below give its path.
        const QString written = QDir(outputFolder()).filePath(QStringLiteral("tax_invoice_40_lines.png"));
        QVERIFY(page.convertToFormat(QImage::Format_Mono).save(written));

        QImage reference(QStringLiteral(TAVRIX_RASTER_REFERENCE));
        QVERIFY2(!reference.isNull(),
            qPrintable(QStringLiteral("no reference page; this run's page is ") + written));
        // One byte per pixel, like the decoded page, so the loop can compare the two through plain
        // byte pointers.
        reference = reference.convertToFormat(QImage::Format_Grayscale8);
        // The loop uses the page's size for both images, so a smaller reference would be read out
        // of bounds without this check.
        QCOMPARE(page.size(), reference.size());
        qint64 differing = 0;
        for (int y = 0; y < page.height(); ++y) {
            const uchar *a = page.constScanLine(y);
            const uchar *b = reference.constScanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                // Adds 1 when one pixel is dark and the other light. The threshold at 128 leaves
                // small differences of grey out of the count.
                differing += (a[x] < 128) != (b[x] < 128);
            }
        }
        QVERIFY2(differing == 0,
            qPrintable(QStringLiteral("%1 dots differ from the reference; this run's page is %2")
                           .arg(differing)
                           .arg(written)));
    }

    // The decoder above is what the comparison rests on: a dot set in the
    // image is a dot set on the decoded page, and only there.
    void theDecoderReadsBackTheDotsOfAnImage()
    {
        // 30 rows need a second band that is only partly filled, and 37 columns keep the width off
        // a multiple of eight.
        QImage image(37, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        // With (0, 0) this marks opposite corners; the two dots at x = 5 lie on either side of the
        // border between the bands.
        image.setPixel(36, 29, qRgb(0, 0, 0));
        image.setPixel(5, 23, qRgb(0, 0, 0));
        image.setPixel(5, 24, qRgb(0, 0, 0));
        const QImage page = decodeImageBlock(EscPosEncoder::imageBlock(image));
        QCOMPARE(page.size(), QSize(37, 2 * EscPosEncoder::bandHeight));
        int dark = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const bool isDark = qGray(page.pixel(x, y)) < 128;
                dark += isDark;
                if (isDark) {
                    // The rows added below row 29 are outside the source image. A dark dot there
                    // fails on valid() before its pixel is asked for.
                    QVERIFY(image.valid(x, y) && image.pixel(x, y) == qRgb(0, 0, 0));
                }
            }
        }
        // The loop has shown that each dark dot was set in the image, so a count of 4 means that
        // none of the four was lost.
        QCOMPARE(dark, 4);
    }
};

QTEST_MAIN(TaxInvoiceRasterTest)
#include "tst_tax_invoice_raster.moc"
