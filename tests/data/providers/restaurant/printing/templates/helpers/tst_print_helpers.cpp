/*
 * Checks the receipt building blocks at three levels: helpers that return text, elements laid out
 * into a display list whose rectangles are compared in points, and whole receipts converted to
 * images. The layout tests go through createReceipt and PageRenderer::layoutOnly, while the image
 * tests wait for convertDocumentToImage to finish. The time zone and the fonts are process-wide
 * state, set up once before the tests, and the expected dates and text rectangles depend on them.
 * The sample tickets and the test page are saved as PNG files beside the test program and are
 * checked only for being produced and saved.
 */
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/helpers/money_text.h"
#include "support/recording_error_sink.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSvgRenderer>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace PrintLayout;
using namespace PrintHelpers;
using Kind = DisplayItem::Kind;

namespace {

// Stops after layout, so tests can read exact rectangles from displayList and the total from
// contentHeight without decoding pixels. Going through createReceipt gives the content the same
// 550-point page that a printed receipt has.
RenderedPage laidOut(Element content)
{
    return PageRenderer::layoutOnly(createReceipt(std::move(content)));
}

// The moment is marked as UTC explicitly, so expected texts in the tests are these arguments moved
// on by the three hours set in initTestCase.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Where the pages made for a person to look at go.
QString samplesFolder()
{
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("print-samples"));
    // mkpath also succeeds when the folder already exists. Its result is not looked at here; a
    // folder that could not be made shows up later, when saving the image fails its QVERIFY.
    QDir().mkpath(path);
    return path;
}

QByteArray asset(const QString &path)
{
    // Yields an empty array when the path cannot be opened, so a missing resource reaches
    // rasterImage as empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of a ticket-like items table, composed the way templates will.
Element itemLine(const QString &quantity, const QString &arabic, const QString &english, double unitPrice,
    double total, bool cancelled)
{
    // The flex factors 1, 5, 2 and 2 share what the three 10-point gaps leave. Of a 550-point row
    // that is 520 points, giving 52 for the quantity, 260 for the names and 104 for each amount.
    // The fitBox wrappers are on the quantity and amount cells only; the names stay at their
    // stated size.
    const Element content = row({expanded(fitBox(createText(quantity, {Alignment::center(), 22})), 1),
        horizontalSpace(10),
        expanded(
            column({createText(arabic, {Alignment::topLeft(), 22}),
                       createText(english, {Alignment::topLeft(), 22}), sizedBox(std::nullopt, 10),
                       row({createText(QStringLiteral("+"), {Alignment::center(), 18}), horizontalSpace(),
                           createText(QStringLiteral("صوص حار / Hot sauce"), {Alignment::topLeft(), 20})})},
                CrossAxisAlignment::Start),
            5),
        horizontalSpace(10), expanded(fitBox(moneyAmountWithRiyalIcon(unitPrice, 22, true)), 2),
        horizontalSpace(10), expanded(fitBox(moneyAmountWithRiyalIcon(total, 22, true)), 2)});
    std::vector<Element> layers;
    // The watermark is pushed before the content, so the order of layers is watermark first, text
    // second. An ordinary line has a single layer.
    if (cancelled) {
        layers.push_back(align(Alignment::centerRight(),
            rasterImage(asset(QStringLiteral(":/assets/images/cancelled_watermark.png")),
                ImageOptions(std::nullopt, 100))));
    }
    layers.push_back(content);
    FrameOptions frame;
    frame.border.bottom = {0.5, Qt::black};
    frame.padding = EdgeInsets {0, 5, 0, 5};
    // Equals the 100 passed in the watermark's ImageOptions, so a cancelled line with little text
    // is still as tall as that. Zero leaves an ordinary line to its own height.
    frame.minHeight = cancelled ? 100 : 0;
    return framedBox(stack(layers, Alignment::bottomLeft()), frame);
}

Element samplePage(bool cancelled)
{
    // At least 250 wide, so a short order number such as 42 does not shrink the frame to its text.
    FrameOptions numberBox = FrameOptions()
                                 .withBorder(Border::all(2))
                                 .withRadius(5)
                                 .withPadding(EdgeInsets::symmetric(10, 2))
                                 .withMinWidth(250)
                                 .withMaxHeight(80);
    // Both label cells are fixed at 250, which makes the date and the cashier name start at the
    // same x. The date passes through dateFormatter, so 14:07 UTC is printed as 17:07 in the zone
    // the tests run in.
    std::vector<Element> lines {
        createText(QStringLiteral("قائمة الطلبات"), {Alignment::center(), 36, true}),
        createText(QStringLiteral("Order list"), {Alignment::center(), 36, true}),
        createText(QStringLiteral("Invoice Number: 1203-4567-89"), {Alignment::center(), 18}),
        verticalSpace(10),
        framedBox(row({createText(QStringLiteral("Order #"), {Alignment::center(), 28}), horizontalSpace(5),
                          createText(QStringLiteral("42"), {Alignment::center(), 42, true})},
                      {MainAxisAlignment::Center, CrossAxisAlignment::Center, MainAxisSize::Min}),
            numberBox),
        verticalSpace(15),
        row({sizedBox(250, std::nullopt, createText(QStringLiteral("التاريخ"), {Alignment::topLeft(), 26})),
            expanded(createText(dateFormatter(utc(2026, 3, 5, 14, 7)), {Alignment::topLeft(), 26}))}),
        createText(QStringLiteral("Date"), {Alignment::topLeft(), 26}),
        row({sizedBox(
                 250, std::nullopt, createText(QStringLiteral("اسم الكاشير"), {Alignment::topLeft(), 26})),
            expanded(createText(QStringLiteral("محمد العتيبي"), {Alignment::topLeft(), 26}))}),
        createText(QStringLiteral("Cashier name"), {Alignment::topLeft(), 26}),
        verticalSpace(3),
        divider(3),
        verticalSpace(3),
    };
    const QStringList arabicNames {QStringLiteral("شاورما دجاج"), QStringLiteral("برجر لحم مشوي مع جبنة"),
        QStringLiteral("عصير برتقال طازج")};
    const QStringList englishNames {QStringLiteral("Chicken shawarma"),
        QStringLiteral("Grilled beef burger with cheese"), QStringLiteral("Fresh orange juice")};
    // The bound must match the length of both name lists. Unit prices are 12.5, 13.5 and 14.5 with
    // quantities 1, 2 and 3, so the totals are 12.5, 27 and 43.5, which puts both whole and
    // fractional amounts on the page.
    for (int i = 0; i < 3; ++i) {
        lines.push_back(itemLine(QString::number(i + 1), arabicNames[i], englishNames[i], 12.5 + i,
            (12.5 + i) * (i + 1), cancelled));
    }
    lines.push_back(verticalSpace(10));
    lines.push_back(createText(
        cancelled ? QStringLiteral("Canceled") : QStringLiteral("New"), {Alignment::center(), 34, true}));
    // A band 30 points high with a rule 2 points thick in it; the first argument is the band, the
    // second the rule.
    lines.push_back(divider(30, 2));
    lines.push_back(createText(QStringLiteral("End Of Report"), {Alignment::center(), 32}));
    return column(lines, CrossAxisAlignment::Start);
}

} // namespace

class PrintHelpersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running.
    void initTestCase()
    {
        // A station three hours ahead of UTC, whatever this machine's zone.
        qputenv("TZ", "<+03>-3");
        // Makes the C library read the TZ value just set, so it has to follow qputenv and precede
        // any local time conversion. POSIX offsets are what is added to local time to reach UTC,
        // hence -3 for a zone three hours ahead.
        tzset();
        // Text is measured with these fonts, so they must be loaded before any layout is made.
        QVERIFY(PrintFonts::load());
    }

    // With forceTwo a whole amount still has no decimals and any other amount has exactly two.
    // Without it, zeros at the end are dropped after rounding, so 2.001 becomes 2.00 and then 2.
    void moneyText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("forceTwo");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << true << QStringLiteral("12");
        QTest::newRow("half") << 12.5 << true << QStringLiteral("12.50");
        QTest::newRow("zero") << 0.0 << true << QStringLiteral("0");
        QTest::newRow("negative") << -12.5 << true << QStringLiteral("-12.50");
        // 0.125 is exactly representable in binary, so this is a true tie, and it goes to 0.13
        // rather than to the even 0.12.
        QTest::newRow("exact tie rounds away") << 0.125 << true << QStringLiteral("0.13");
        QTest::newRow("negative tie rounds away") << -0.125 << true << QStringLiteral("-0.13");
        // The nearest double to 1.005 is slightly smaller than it, so it rounds down. The amount
        // is not whole before rounding, which is why the zeros stay: 1.00, not 1.
        QTest::newRow("just below a tie") << 1.005 << true << QStringLiteral("1.00");
        // Rounds to zero, and the minus sign must go with it: 0.00, never -0.00.
        QTest::newRow("tiny negative") << -0.001 << true << QStringLiteral("0.00");
        QTest::newRow("free: whole") << 1.0 << false << QStringLiteral("1");
        QTest::newRow("free: one decimal") << 1.5 << false << QStringLiteral("1.5");
        QTest::newRow("free: two decimals") << 1.25 << false << QStringLiteral("1.25");
        QTest::newRow("free: rounds to whole") << 2.001 << false << QStringLiteral("2");
        QTest::newRow("free: keeps 2.04") << 2.04 << false << QStringLiteral("2.04");
    }
    void moneyText()
    {
        QFETCH(double, amount);
        QFETCH(bool, forceTwo);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::moneyDecimalPlacesHandler(amount, forceTwo), text);
    }

    void moneyTextOfNoAmountIsEmpty()
    {
        QCOMPARE(MoneyText::moneyDecimalPlacesHandler(std::nullopt), QString());
    }

    void moneyAmountSitsRightOfTheRiyalSign_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::newRow("12") << 12.0 << false << QStringLiteral("12");
        QTest::newRow("12.5") << 12.5 << true << QStringLiteral("12.50");
        QTest::newRow("0") << 0.0 << false << QStringLiteral("0");
    }
    void moneyAmountSitsRightOfTheRiyalSign()
    {
        QFETCH(double, amount);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        const double fontSize = 22;
        const double h = riyalLineHeight(fontSize, bold);
        const auto page = laidOut(column({moneyAmountWithRiyalIcon(amount, fontSize, bold)}));
        // The row adds no height of its own: the page is exactly as high as riyalLineHeight says.
        QCOMPARE(page.contentHeight, h);

        const auto signs = page.displayList.ofKind(Kind::Svg);
        // QCOMPARE leaves the slot when it fails, so signs[0] is read only if there is exactly one
        // sign.
        QCOMPARE(signs.size(), size_t(1));
        const QRectF sign = signs[0].rect;
        QCOMPARE(sign.width(), 0.68 * h);
        QCOMPARE(sign.height(), 0.68 * h);

        const auto texts = page.displayList.texts();
        QCOMPARE(texts.size(), size_t(1));
        QCOMPARE(texts[0].text, text);
        QCOMPARE(texts[0].fontSize, fontSize);
        QCOMPARE(texts[0].bold, bold);
        // Left to right: the sign, a 2-pt gap, the amount; centred vertically.
        QVERIFY(texts[0].rect.left() >= sign.right() + 2 - 0.01);
        // Together with the check before it, this pins the gap to 2 points within 0.01.
        QVERIFY(texts[0].rect.left() <= sign.right() + 2 + 0.01);
        QVERIFY(std::abs(texts[0].rect.center().y() - sign.center().y()) < 1);
        // The row is as narrow as its content, centred on the page.
        const double rowWidth = texts[0].rect.right() - sign.left();
        // The space left over is split equally on both sides: a row 100 points wide would start at
        // (550 - 100) / 2 = 225.
        QVERIFY(std::abs(sign.left() - (550 - rowWidth) / 2) < 0.01);
    }

    void riyalLineHeightFollowsTheFontSize()
    {
        const double small = riyalLineHeight(20, false);
        const double large = riyalLineHeight(45, false);
        // One line of "000.00" at 25 pt is more than 25 and less than 50 points.
        QVERIFY(small > 25);
        QVERIFY(small < 50);
        // The font sizes differ by 2.25, yet the heights must differ by 2. That fits a sample set
        // 5 points larger than the font size: 20 becomes 25 and 45 becomes 50.
        QVERIFY(std::abs(large / small - 2) < 0.02);
    }

    void theRiyalSignIsAnSvgOfOurOwn()
    {
        const QByteArray svg = riyalSvg();
        QVERIFY(!svg.isEmpty());
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(riyalSvg().constData(), svg.constData());
    }

    void dateFormatter_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << utc(2026, 3, 5, 14, 7) << QStringLiteral("05/03/2026 17:07");
        // 22:30 plus three hours passes midnight, so day, month and year all change along with the
        // hour.
        QTest::newRow("into the next year")
            << utc(2026, 12, 31, 22, 30) << QStringLiteral("01/01/2027 01:30");
        QTest::newRow("single digits") << utc(2026, 1, 2, 3, 4) << QStringLiteral("02/01/2026 06:04");
        // Already local time, so 17:07 must come out as 17:07 and not as 20:07.
        QTest::newRow("a local moment is not shifted twice") << QDateTime(
            QDate(2026, 3, 5), QTime(17, 7), Qt::LocalTime) << QStringLiteral("05/03/2026 17:07");
    }
    void dateFormatter()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        // The qualifier is needed because this slot has the same name as the helper and would hide
        // it inside the class.
        QCOMPARE(PrintHelpers::dateFormatter(moment), text);
    }

    void dateFormatterWritesWesternDigitsInAnArabicLocale()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
        const QString text = PrintHelpers::dateFormatter(utc(2026, 3, 5, 14, 7));
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the Arabic default in place for the tests that follow.
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("05/03/2026 17:07"));
    }

    void dateFormatterOfNoMomentIsEmpty()
    {
        QCOMPARE(PrintHelpers::dateFormatter(std::nullopt), QString());
        // A default-constructed QDateTime is invalid, and it must give the same empty text as no
        // value at all.
        QCOMPARE(PrintHelpers::dateFormatter(QDateTime()), QString());
    }

    void createTextDefaultsToCentreRight36()
    {
        const QString words = QStringLiteral("عنصر تجريبي");
        const auto page = laidOut(column({createText(words)}));
        const auto *line = page.displayList.findText(words);
        QVERIFY(line);
        QCOMPARE(line->fontSize, 36.0);
        QCOMPARE(line->bold, false);
        QCOMPARE(line->fontFamily, QStringLiteral("Vazirmatn"));
        QCOMPARE(line->direction, TextDirection::RightToLeft);
        // Nothing but the text is passed, so touching the right edge of the 550-point page shows
        // the default alignment.
        QVERIFY(std::abs(line->rect.right() - 550) < 0.01);
        // Half a point above and below the line.
        QCOMPARE(line->rect.top(), 0.5);
        QCOMPARE(page.contentHeight, line->rect.height() + 1);
    }

    void createTextIsAsWideAsItsTextInARow()
    {
        const auto page = laidOut(row({createText(QStringLiteral("Qty"), {Alignment::center(), 24, true}),
            createText(QStringLiteral("Item"), {Alignment::center(), 24})}));
        const auto *qty = page.displayList.findText(QStringLiteral("Qty"));
        const auto *item = page.displayList.findText(QStringLiteral("Item"));
        QVERIFY(qty && item);
        QCOMPARE(qty->rect.left(), 0.0);
        QVERIFY(qty->bold);
        // The second text starts where the first one ends: createText adds no space at the sides,
        // so columns need an explicit horizontalSpace between them.
        QVERIFY(std::abs(item->rect.left() - qty->rect.right()) < 0.01);
    }

    void createTextOfANullTextPrintsEmpty()
    {
        const auto page = laidOut(column({createText(QString())}));
        QCOMPARE(page.displayList.texts().size(), size_t(1));
        QCOMPARE(page.displayList.texts()[0].text, QString());
        // The half points above and below make 1, so anything more shows that an empty text still
        // takes up the height of a line.
        QVERIFY(page.contentHeight > 1);
    }

    void spacesAndDivider()
    {
        const auto page
            = laidOut(column({verticalSpace(), row({horizontalSpace(), createText(QStringLiteral("x"))}),
                                 divider(), divider(3, 1), verticalSpace(7)},
                CrossAxisAlignment::Start));
        const auto *x = page.displayList.findText(QStringLiteral("x"));
        QVERIFY(x);
        QCOMPARE(x->rect.left(), 15.0);
        // The default verticalSpace of 30 plus the half point above the text; the 15 to its left
        // is the default horizontalSpace.
        QCOMPARE(x->rect.top(), 30.5);
        const auto rules = page.displayList.ofKind(Kind::Rule);
        QCOMPARE(rules.size(), size_t(2));
        QCOMPARE(rules[0].rect.height(), 1.0);
        QCOMPARE(rules[0].rect.width(), 550.0);
        // Each rule in the middle of its band: 14.5 into the first, 1 into the second.
        QCOMPARE(rules[1].rect.top() - rules[0].rect.top(), 30 - 14.5 + 1);
        QCOMPARE(page.contentHeight, 30 + (x->rect.height() + 1) + 30 + 3 + 7);
    }

    void createReceiptIsOnePageOf550()
    {
        const auto document = createReceipt(verticalSpace(10));
        QCOMPARE(document.pageWidth, 550.0);
        QVERIFY(document.content);
    }

    void convertDocumentToImageGivesAPageImage()
    {
        // Set up before the conversion starts, so that an error reported along the way is recorded
        // and the count at the end means something.
        ScopedRecordingSink sink;
        const auto image = TestWait::waitFor(convertDocumentToImage(
            createReceipt(column({createText(QStringLiteral("اختبار")), verticalSpace(100)}))));
        QVERIFY(image);
        QCOMPARE(image->width(), 550);
        QVERIFY(image->height() > 100);
        // The blank space takes 100, leaving less than 100 for the single line of text. With a
        // width of 550 pixels, one point is one pixel.
        QVERIFY(image->height() < 200);
        // The bottom left pixel lies in the blank space, so it shows the page background, which
        // must be opaque white rather than transparent.
        QCOMPARE(image->pixel(0, image->height() - 1), 0xFFFFFFFFu);
        QCOMPARE(sink->events().size(), 0);
    }

    void convertDocumentToImageReportsAFailureOnce()
    {
        ScopedRecordingSink sink;
        // The bytes begin like a PNG signature but no valid image follows, so decoding fails. The
        // caller gets an empty result and the sink exactly one event.
        const auto image = TestWait::waitFor(
            convertDocumentToImage(createReceipt(column({rasterImage(QByteArray("\x89PNG broken"))}))));
        QVERIFY(!image);
        QCOMPARE(sink->events().size(), 1);
        QVERIFY(sink->events()[0].message.contains(QStringLiteral("image")));
    }

    // The name column doubles as the file name, so it must differ between rows or one sample would
    // overwrite the other.
    void samplePagesForReview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("new") << QStringLiteral("sample-ticket-new.png") << false;
        QTest::newRow("cancelled") << QStringLiteral("sample-ticket-cancelled.png") << true;
    }
    void samplePagesForReview()
    {
        // Kept for a person to look at (Arabic shaped, right to left, the
        // riyal sign, the watermark); nothing here compares pixels.
        QFETCH(QString, name);
        QFETCH(bool, cancelled);
        const auto image = TestWait::waitFor(convertDocumentToImage(createReceipt(samplePage(cancelled))));
        QVERIFY(image);
        QCOMPARE(image->width(), 550);
        const QString path = QDir(samplesFolder()).filePath(name);
        // QImage takes the format from the file suffix, so the names must keep their .png ending.
        QVERIFY(image->save(path));
        qInfo().noquote() << "sample page:" << path;
    }

    void sampleTestPageForReview()
    {
        std::vector<Element> lines {
            createText(QStringLiteral("إختبار الطابعة"), {Alignment::center(), 36, true}), verticalSpace()};
        for (int i = 0; i < 5; ++i) {
            // Uses createText without options on purpose of contrast with the centred bold title:
            // these lines come out at 36 points, set to the right.
            lines.push_back(createText(QStringLiteral("عنصر تجريبي")));
            lines.push_back(verticalSpace(10));
        }
        const auto image = TestWait::waitFor(convertDocumentToImage(createReceipt(column(lines))));
        QVERIFY(image);
        QVERIFY(image->save(QDir(samplesFolder()).filePath(QStringLiteral("sample-test-page.png"))));
    }
};

// Creates the application object before the slots run; fonts and applicationDirPath depend on it.
// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(PrintHelpersTest)
#include "tst_print_helpers.moc"
