/*
 * Checks small display widgets by the geometry they report, the text they show and the pixels they
 * paint. QtTest calls init() before each test and data row, so each starts with a fresh
 * ScreenFixture. Tests that depend on layout or language wrap their widgets with pageWith(), push
 * them through the fixture's navigator and call settle() before reading rectangles or grabbing
 * images. Tests that need no page hold the widget in a unique_ptr or on the stack. Loops over
 * languages pop their page before the next round.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/common_texts.h"
#include "support/screen_fixture.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/navigation/app_navigator.h"
#include "views/widgets/amount_diagonal_cross_line.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_scaffold.h"
#include "views/widgets/check_done_icon.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/powered_by_tavrix.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/riyal_money_label_with_label.h"
#include "views/widgets/stock_label.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
// Strict enough to reject both white and softened edges: (255, 255, 255) fails on green, and pure
// red at half cover over white, about (255, 128, 128), fails too.
bool isRed(const QColor &c)
{
    return c.red() > 180 && c.green() < 110 && c.blue() < 110;
}

// The area is in image pixels and is clipped to the image first, because pixelColor() is not valid
// outside it. An area wholly outside becomes empty and gives 0.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (test(image.pixelColor(x, y))) {
                ++n;
            }
        }
    }
    return n;
}

// Gives the unrounded height of one line as QTextLayout computes it; callers round up where they
// compare with whole widget pixels.
double laidOutHeight(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A QTextLine has no measures until its width is set. The huge width keeps the text from
    // wrapping, so the first line holds all of it.
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.height();
}

// The label comes back without a parent, so the caller must own it or hand it to a layout.
RiyalMoneyLabelWithAmount *moneyLabel(
    double amount, bool shortForm, const QFont &font = AppTextStyle::textStyle20())
{
    RiyalMoneyLabelWithAmount::Options o;
    o.amount = amount;
    o.shortForm = shortForm;
    o.textStyle = font;
    o.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return new RiyalMoneyLabelWithAmount(o);
}

// The layout makes content a child of the page, so deleting the page deletes it as well. The
// stretch below takes the spare height, which keeps the content at the top.
QWidget *pageWith(QWidget *content)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}
} // namespace

class TestDisplayControls : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_screen = std::make_unique<ScreenFixture>(); }
    void cleanup() { m_screen.reset(); }

    void moneyText_data();
    void moneyText();
    void riyalSignStandsLeftOfTheNumberInBothLanguages();
    void moneyLabelIsAsHighAsItsSample_data();
    void moneyLabelIsAsHighAsItsSample();
    void moneyLabelMeasuresFollowItsTextAndStyle();
    void missingAssetDrawsARedX();
    void assetTintTakesEveryDrawnPixel();
    void closeButtonCornersMirror();
    void stockLabelShrinksToItsBadge();
    void crossLineRunsFromRightHighToLeftLow();
    void scaffoldLocaleOverridesTheApplication();
    void galleryInBothLanguages();

private:
    std::unique_ptr<ScreenFixture> m_screen;
};

// QtTest pairs this table with moneyText() by the _data suffix and runs that test once per row.
// The column names must match the QFETCH names there.
void TestDisplayControls::moneyText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QString>("text");
    // The fixed form keeps two decimals, while the short form drops trailing zeros and a bare
    // point: 12.00 becomes 12 and 12.50 becomes 12.5.
    QTest::newRow("12 short") << 12.0 << true << QStringLiteral("12");
    QTest::newRow("12 fixed") << 12.0 << false << QStringLiteral("12.00");
    QTest::newRow("12.5 short") << 12.5 << true << QStringLiteral("12.5");
    QTest::newRow("12.5 fixed") << 12.5 << false << QStringLiteral("12.50");
    QTest::newRow("12.25 short") << 12.25 << true << QStringLiteral("12.25");
    // Rounding comes before the zeros are dropped: 2.001 becomes 2.00 and then 2.
    QTest::newRow("rounds to whole short") << 2.001 << true << QStringLiteral("2");
    // 0.125 is exact in binary, so this is a real tie; rounding half to even would give 0.12.
    QTest::newRow("tie away from zero fixed") << 0.125 << false << QStringLiteral("0.13");
    QTest::newRow("zero short") << 0.0 << true << QStringLiteral("0");
}

void TestDisplayControls::moneyText()
{
    QFETCH(double, amount);
    QFETCH(bool, shortForm);
    QFETCH(QString, text);
    std::unique_ptr<RiyalMoneyLabelWithAmount> label(moneyLabel(amount, shortForm));
    QCOMPARE(label->text(), text);
}

// The layout direction must change with the language while the sign stays left of the number, so
// the label may not mirror its own content.
void TestDisplayControls::riyalSignStandsLeftOfTheNumberInBothLanguages()
{
    for (const auto language : {ScreenFixture::Language::arabic, ScreenFixture::Language::english}) {
        m_screen->setLanguage(language);
        RiyalMoneyLabelWithAmount *label = moneyLabel(12.5, true);
        m_screen->navigator().pushPage(pageWith(label));
        ScreenFixture::settle();
        QCOMPARE(label->layoutDirection(),
            language == ScreenFixture::Language::arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // Both rectangles are in the label's own coordinates, which is why the sign's can be used
        // directly on the grabbed image below.
        const QRectF sign = label->signRect();
        const QRectF text = label->textRect();
        QVERIFY(sign.right() <= text.left());
        // The sign is drawn there (black ink in its square).
        const QImage shot = label->grab().toImage();
        // toAlignedRect() rounds outwards, so pixels that the sign covers only in part are
        // searched as well.
        const int ink
            = countPixels(shot, sign.toAlignedRect(), [](const QColor &c) { return c.lightness() < 80; });
        QVERIFY(ink > 4);
        AppNavigationHandler::popPage();
        ScreenFixture::settle();
    }
}

// The empty label of the first row selects the amount widget; the other rows build the label
// widget.
void TestDisplayControls::moneyLabelIsAsHighAsItsSample_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("amount") << QString();
    QTest::newRow("latin label") << QStringLiteral("1,250.75");
    // Arabic glyphs may come from another font with a different line height, yet the widget must
    // keep the height of the sample.
    QTest::newRow("arabic label") << QString::fromUtf8("١٢٣ ريال فقط");
}

void TestDisplayControls::moneyLabelIsAsHighAsItsSample()
{
    QFETCH(QString, label);
    const QFont font = AppTextStyle::textStyle20();
    std::unique_ptr<RiyalMoneyAmount> widget;
    if (label.isEmpty()) {
        widget.reset(moneyLabel(12, true, font));
    } else {
        RiyalMoneyLabelWithLabel::Options o;
        o.label = label;
        o.textStyle = font;
        widget.reset(new RiyalMoneyLabelWithLabel(o));
    }
    // The widget height is the sample line rounded up, but the sign is taken from the unrounded
    // line: a line of 23.4 gives a height of 24 and a sign of 17.55, not 18.
    const int expected = int(std::ceil(laidOutHeight(QStringLiteral("000.00"), font)));
    QCOMPARE(widget->sizeHint().height(), expected);
    // No layout has touched the widget here, so it must have set this height itself.
    QCOMPARE(widget->height(), expected);
    // The sign is 75 % of that line.
    QVERIFY(qAbs(widget->signRect().height() - 0.75 * laidOutHeight(QStringLiteral("000.00"), font)) < 0.01);
}

void TestDisplayControls::moneyLabelMeasuresFollowItsTextAndStyle()
{
    // The label measures its text once per change: a new amount or style
    // must give the new width and height, not the ones it had.
    const QFont small = AppTextStyle::textStyle12();
    const QFont large = AppTextStyle::textStyle25();
    std::unique_ptr<RiyalMoneyLabelWithAmount> label(moneyLabel(5, true, small));
    const double shortWidth = label->textRect().width();
    QCOMPARE(shortWidth, QFontMetricsF(small).horizontalAdvance(QStringLiteral("5")));
    label->setAmount(12345.5);
    QCOMPARE(label->text(), QStringLiteral("12345.5"));
    QCOMPARE(label->textRect().width(), QFontMetricsF(small).horizontalAdvance(QStringLiteral("12345.5")));
    // The old width is rounded up before comparing, so a mere rounding step cannot pass as growth.
    QVERIFY(label->sizeHint().width() > int(shortWidth) + 1);
    RiyalMoneyAmount::Style style;
    style.textStyle = large;
    label->setStyle(style);
    QCOMPARE(label->height(), int(std::ceil(laidOutHeight(QStringLiteral("000.00"), large))));
    // The expected text is still the one from setAmount(), so a style change must keep the amount.
    QCOMPARE(label->textRect().width(), QFontMetricsF(large).horizontalAdvance(QStringLiteral("12345.5")));
    // A second label of the first style still has the first style's line.
    std::unique_ptr<RiyalMoneyLabelWithAmount> other(moneyLabel(1, true, small));
    QCOMPARE(other->height(), int(std::ceil(laidOutHeight(QStringLiteral("000.00"), small))));
}

// Puts an asset name that does not exist beside one that does, so that isLoaded() is checked for
// both outcomes.
void TestDisplayControls::missingAssetDrawsARedX()
{
    auto *missing
        = new AppAssetImageBox(AppImageIcon(QStringLiteral("no_such_picture")), {std::nullopt, 60, 60});
    auto *present = new AppAssetImageBox(AppImages::logo(), {std::nullopt, 60, 60});
    // The fixed size stops the row from stretching the box; the sampled rectangles below assume 60
    // by 60.
    missing->setFixedSize(60, 60);
    present->setFixedSize(60, 60);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(missing);
    layout->addWidget(present);
    m_screen->navigator().pushPage(pageWith(row));
    ScreenFixture::settle();
    QVERIFY(!missing->isLoaded());
    QVERIFY(present->isLoaded());
    const QImage shot = missing->grab().toImage();
    // Red ink in the middle, none at the edges.
    QVERIFY(countPixels(shot, QRect(15, 15, 30, 30), isRed) > 5);
    QCOMPARE(countPixels(shot, QRect(0, 0, 60, 8), isRed), 0);
}

void TestDisplayControls::assetTintTakesEveryDrawnPixel()
{
    AppAssetImageBox::Options o;
    o.color = QColor(0, 160, 0);
    o.width = 80;
    o.height = 80;
    AppAssetImageBox box(AppIcons::riyalIcon(), o);
    box.resize(80, 80);
    // The image starts transparent and render() gets DrawChildren without DrawWindowBackground, so
    // no window background is painted behind the picture and mistaken for its pixels.
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int drawn = 0;
    int offColour = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Faint pixels are skipped because reading a premultiplied colour divides by alpha and
            // magnifies rounding: at alpha 3, one stored step becomes 85.
            if (c.alpha() > 200) {
                ++drawn;
                if (c.red() > 10 || c.blue() > 10 || c.green() < 150) {
                    ++offColour;
                }
            }
        }
    }
    // Without this check an empty picture would pass, since it has no pixels of a wrong colour
    // either.
    QVERIFY(drawn > 50);
    QCOMPARE(offColour, 0);
}

void TestDisplayControls::closeButtonCornersMirror()
{
    for (const auto language : {ScreenFixture::Language::english, ScreenFixture::Language::arabic}) {
        m_screen->setLanguage(language);
        const bool rtl = language == ScreenFixture::Language::arabic;
        int presses = 0;
        // The callback refers to a local of this round, so the page with the button is popped
        // before the round ends.
        auto *button = new ClosePageButton([&presses] { ++presses; });
        // The button in the top end corner of a dialog-like panel.
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("panel"));
        panel->setFixedSize(420, 260);
        panel->setAutoFillBackground(true);
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        // Column 0 and row 1 take the spare space, which pushes the button into the top end cell.
        // Qt mirrors the columns and AlignRight in a right-to-left layout, so the same call puts
        // it at the left in Arabic.
        grid->addWidget(button, 0, 1, Qt::AlignTop | Qt::AlignRight);
        grid->setColumnStretch(0, 1);
        grid->setRowStretch(1, 1);
        m_screen->navigator().pushPage(pageWith(panel));
        ScreenFixture::settle();

        // First the radii are checked as numbers: left to right rounds the top right by 10 and the
        // bottom left by 12, and right to left swaps each with its horizontal neighbour.
        const ClosePageButton::Corners corners = ClosePageButton::cornersFor(button->layoutDirection());
        QCOMPARE(corners.topLeft, rtl ? 10.0 : 0.0);
        QCOMPARE(corners.topRight, rtl ? 0.0 : 10.0);
        QCOMPARE(corners.bottomLeft, rtl ? 0.0 : 12.0);
        QCOMPARE(corners.bottomRight, rtl ? 12.0 : 0.0);
        // What is drawn: square corners are red to the very pixel, rounded ones not.
        const QImage shot = button->grab().toImage();
        const int w = shot.width() - 1;
        const int h = shot.height() - 1;
        QCOMPARE(isRed(shot.pixelColor(0, 0)), !rtl);
        QCOMPARE(isRed(shot.pixelColor(w, 0)), rtl);
        QCOMPARE(isRed(shot.pixelColor(0, h)), rtl);
        QCOMPARE(isRed(shot.pixelColor(w, h)), !rtl);
        // It sits in the top end corner of the panel.
        QCOMPARE(button->mapTo(panel, QPoint(0, 0)).x(), rtl ? 0 : panel->width() - button->width());
        m_screen->screenshot(QStringLiteral("close-page-button"), QStringLiteral("dialog-corner"));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        AppNavigationHandler::popPage();
        ScreenFixture::settle();
    }
}

// The badge keeps one size and scales its content instead: 5 fits at scale 1, while 1500 must
// shrink and still report the same size hint.
void TestDisplayControls::stockLabelShrinksToItsBadge()
{
    StockLabel small(5);
    StockLabel large(1500);
    QCOMPARE(small.contentScale(), 1.0);
    QVERIFY(large.contentScale() < 1.0);
    QCOMPARE(large.sizeHint(), small.sizeHint());
}

void TestDisplayControls::crossLineRunsFromRightHighToLeftLow()
{
    AmountDiagonalCrossLine line(nullptr);
    // At this size the line runs from (100, 10) to (0, 40), so y = 40 - 0.3x: 10.6 at x = 98, 39.7
    // at x = 1 and 25 in the middle.
    line.resize(100, 50);
    QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Right edge at 20 % of the height, left edge at 80 %, through the middle.
    QVERIFY(isRed(image.pixelColor(98, 10)));
    QVERIFY(isRed(image.pixelColor(1, 39)));
    QVERIFY(isRed(image.pixelColor(50, 25)));
    // These two points mirror the first two and would be red if the line sloped the other way.
    QVERIFY(!isRed(image.pixelColor(1, 10)));
    QVERIFY(!isRed(image.pixelColor(98, 39)));
}

// Places a scaffold with its own locale and one without on the same page, so the locale option
// accounts for their different direction and text.
void TestDisplayControls::scaffoldLocaleOverridesTheApplication()
{
    m_screen->setLanguage(ScreenFixture::Language::english);
    auto *inside = new QLabel;
    auto *forced = new AppScaffold(inside, {true, true, QLocale(QLocale::Arabic), Qt::white});
    auto *plainBody = new QLabel;
    auto *plain = new AppScaffold(plainBody);
    auto *both = new QWidget;
    auto *layout = new QVBoxLayout(both);
    layout->addWidget(forced);
    layout->addWidget(plain);
    m_screen->navigator().pushPage(pageWith(both));
    ScreenFixture::settle();
    QCOMPARE(inside->layoutDirection(), Qt::RightToLeft);
    // The lookup starts from a widget inside the scaffold, so it must find the forced locale and
    // not the application's English.
    QCOMPARE(AppScaffold::textFor(inside, Texts::Common::yes), QString::fromUtf8("نعم"));
    QCOMPARE(plainBody->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(AppScaffold::textFor(plainBody, Texts::Common::yes), QStringLiteral("Yes"));
    // The forced page does not follow the language switch.
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QCOMPARE(inside->layoutDirection(), Qt::RightToLeft);
    // Right to left in Arabic proves little, as the application has that direction too. Back in
    // English the two scaffolds must differ again, and at once, since nothing settles in between.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(inside->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(plainBody->layoutDirection(), Qt::LeftToRight);
}

// Shows the controls together in one grid and saves a picture of it for each language.
void TestDisplayControls::galleryInBothLanguages()
{
    auto *gallery = new QWidget;
    auto *grid = new QGridLayout(gallery);
    grid->addWidget(moneyLabel(12, true), 0, 0);
    grid->addWidget(moneyLabel(12, false), 0, 1);
    grid->addWidget(moneyLabel(1234.25, true), 0, 2);
    RiyalMoneyLabelWithLabel::Options withLabel;
    withLabel.label = QStringLiteral("99.90");
    withLabel.textColor = Qt::black;
    grid->addWidget(new RiyalMoneyLabelWithLabel(withLabel), 1, 0);
    grid->addWidget(new AmountDiagonalCrossLine(moneyLabel(45.5, true)), 1, 1);
    grid->addWidget(new StockLabel(12), 1, 2);
    grid->addWidget(new StockLabel(1500), 1, 3);
    grid->addWidget(new CheckDoneIcon(48), 2, 0);
    grid->addWidget(
        new AppAssetImageBox(AppImageIcon(QStringLiteral("no_such_picture")), {std::nullopt, 48, 48}), 2, 1);
    grid->addWidget(new AppAssetImageBox(AppIcons::riyalIcon(), {QColor(0xFF373873), 48, 48}), 2, 2);
    // The empty callback is enough because this button is never pressed.
    grid->addWidget(new ClosePageButton({}), 2, 3);
    grid->addWidget(new PoweredByTavrix, 3, 0, 1, 4);
    m_screen->navigator().pushPage(pageWith(gallery));
    ScreenFixture::settle();
    // The two names and a language suffix make up the file names checked below.
    m_screen->screenshotBothLanguages(QStringLiteral("display-controls"), QStringLiteral("gallery"));
    QVERIFY(
        QFile::exists(ScreenFixture::screensFolder() + QStringLiteral("/display-controls-gallery-ar.png")));
    QVERIFY(
        QFile::exists(ScreenFixture::screensFolder() + QStringLiteral("/display-controls-gallery-en.png")));
}

// Supplies main() with a QApplication. The moc include after it is needed because a Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(TestDisplayControls)
#include "tst_display_controls.moc"
