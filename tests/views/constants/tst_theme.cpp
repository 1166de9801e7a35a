/*
 * Checks the look shared by all screens: picture paths and catalogues, tints, text styles,
 * gradients, shadows and the cache of drawn icons. Most tests draw into an image off screen and
 * inspect its pixels, while ThemeSheet paints the whole theme on one page for screenshots in both
 * languages. Failed loads go through AssetLoadReport to a recording sink, and init() clears that
 * report before each test and each data row. Pixel sizes are compared with unscaled design values,
 * so those checks rely on the design units being at a factor of 1.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/common_texts.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_images.h"
#include "views/constants/app_shadows.h"
#include "views/constants/app_text_style.h"
#include "views/constants/app_theme.h"
#include "views/constants/asset_load_report.h"
#include "views/constants/cached_drop_shadow_effect.h"
#include "views/constants/design_units.h"
#include "views/constants/icon_layer_cache.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <numbers>

using namespace std::chrono_literals;

namespace {
// Measures how much was drawn, not what: a pixel with the slightest alpha counts the same as a
// solid one, and colour plays no part.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// Looks for one nearly solid pixel that is clearly red and stops at the first. White fails on its
// green and blue, black and pure blue on their red, and faint edges on their alpha.
bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 180 && c.green() < 110 && c.blue() < 110) {
                return true;
            }
        }
    }
    return false;
}

// The theme on one page for reviewers: text styles, the buttons, every icon
// and picture of the catalogues, and the gradients.
class ThemeSheet : public QWidget
{
public:
    ThemeSheet()
    {
        setObjectName(QStringLiteral("themeSheet"));
        // paintEvent() draws single items and no ground, so the background has to come from the
        // palette.
        setAutoFillBackground(true);
    }

protected:
    // Positions are worked out from DesignUnits and the layout direction on each paint and nothing
    // is stored, so a repaint is enough after a change of window size or language.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Reflects a box across the width of the sheet. On a sheet 1133 wide, a box from 10 to 370
        // starts at 1133 - 370 = 763 when read right to left; its size stays the same.
        const auto mirrored = [&](const QRectF &r) {
            return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
        };
        // Text styles.
        double y = DesignUnits::h(10);
        for (const double size : {10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 25.0}) {
            painter.setFont(AppTextStyle::createTextStyle(size));
            const QRectF line
                = mirrored(QRectF(DesignUnits::w(10), y, DesignUnits::w(360), DesignUnits::sp(size) * 1.4));
            painter.drawText(line, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                QStringLiteral("%1  %2 %3")
                    .arg(size)
                    .arg(tx(Texts::Common::next), tx(Texts::Common::pleaseWait)));
            // The step of 1.5 sizes is a little more than the line box of 1.4, which keeps lines
            // apart: a text of 20 gets a box of 28 and moves on by 30.
            y += DesignUnits::sp(size) * 1.5;
        }
        for (const QFont &family :
            {AppFontsFamilies::vazirmatn(), AppFontsFamilies::inter(), AppFontsFamilies::poppins()}) {
            // A copy, since the list hands out const fonts and the size still has to be set. y
            // runs on from the text styles above, so these lines follow directly below them.
            QFont font = family;
            font.setPixelSize(DesignUnits::spi(16));
            painter.setFont(font);
            const QRectF line
                = mirrored(QRectF(DesignUnits::w(10), y, DesignUnits::w(360), DesignUnits::h(24)));
            painter.drawText(line, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                QStringLiteral("%1 +966 0123456789 %2")
                    .arg(font.families().value(0), tx(Texts::Common::save)));
            y += DesignUnits::h(26);
        }
        // Gradients with their end points.
        double x = DesignUnits::w(10);
        for (int i = 0; i < 4; ++i) {
            // The boxes stand side by side: 80 wide with a step of 90 leaves a gap of 10, while y
            // stays put.
            const QRectF box
                = mirrored(QRectF(x, y + DesignUnits::h(8), DesignUnits::w(80), DesignUnits::h(80)));
            // Boxes 2 and 3 both show the confirm gradient, the last one with its extra turn. The
            // end points are in the painter's coordinates, so the gradient must be built from the
            // same mirrored box that it fills.
            QLinearGradient gradient = i == 0 ? AppGradients::shiftGradient(box, layoutDirection())
                : i == 1                      ? AppGradients::shiftGradient2(box, layoutDirection())
                         : AppGradients::shiftGradientConfirm(box, layoutDirection(), i == 3);
            painter.fillRect(box, gradient);
            painter.setPen(QPen(AppColors::brand(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            painter.setBrush(Qt::green);
            // A green dot marks the start and a red one the end, which makes a wrongly turned or
            // mirrored gradient visible at a glance.
            painter.drawEllipse(gradient.start(), 3, 3);
            painter.setBrush(Qt::red);
            painter.drawEllipse(gradient.finalStop(), 3, 3);
            x += DesignUnits::w(90);
        }
        // Every icon, tinted brand, then every picture.
        const double cell = DesignUnits::r(44);
        const double left = DesignUnits::w(390);
        int index = 0;
        for (const AppImageIcon *icon : AppIcons::all()) {
            // Sixteen to a row: the remainder gives the column and the whole-number division the
            // row, so index 17 lands in column 1 of row 1.
            const QRectF box = mirrored(QRectF(left + (index % 16) * cell,
                DesignUnits::h(10) + (index / 16) * cell, cell * 0.8, cell * 0.8));
            // Only vector icons are tinted; raster ones in the catalogue keep their own colours.
            icon->paint(
                painter, box, icon->isSvgImage() ? std::optional<QColor>(AppColors::brand()) : std::nullopt);
            ++index;
        }
        index = 0;
        // Leaves room for four rows of icons. The 61 entries just fit, but more than 64 would need
        // a fifth row and run into the pictures below.
        const double top = DesignUnits::h(10) + 4 * cell + DesignUnits::h(10);
        // White pictures need a ground to be seen on.
        painter.fillRect(mirrored(QRectF(left, top, 11 * cell * 1.3, 4 * cell * 1.3)), AppColors::grey());
        for (const AppImageIcon *image : AppImages::all()) {
            // Eleven to a row, so 42 pictures also take four rows, which is the height of the grey
            // ground. The step of 1.3 cells against a size of 1.2 leaves a narrow gap.
            const QRectF box = mirrored(QRectF(
                left + (index % 11) * cell * 1.3, top + (index / 11) * cell * 1.3, cell * 1.2, cell * 1.2));
            image->paint(painter, box);
            ++index;
        }
    }
};
} // namespace

// A box whose drawn part shrinks by an inset, for following its shadow.
class ShadowedBox : public QWidget
{
public:
    using QWidget::QWidget;
    void setInset(int inset)
    {
        m_inset = inset;
        // Without a repaint request neither the box nor the shadow made from it would show the new
        // inset.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x37, 0x38, 0x73));
        painter.setPen(Qt::NoPen);
        // The inset narrows the drawing on the left and right only; the widget keeps its size. An
        // effect that watched only the size would therefore miss the change.
        painter.drawRoundedRect(QRectF(rect()).adjusted(m_inset, 0, -m_inset, 0), 8, 8);
    }

private:
    int m_inset = 0;
};

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so the rows that count reports do not depend on one another.
    void init() { AssetLoadReport::reset(); }

    void thePathRule()
    {
        const AppImageIcon vector(QStringLiteral("riyal"), QStringLiteral("icons"), QStringLiteral("svg"));
        QCOMPARE(vector.link, QStringLiteral("assets/icons/riyal.svg"));
        QVERIFY(vector.isSvgImage());
        // With the name alone, the folder falls back to images and the extension to png.
        const AppImageIcon raster(QStringLiteral("riyal"));
        QCOMPARE(raster.link, QStringLiteral("assets/images/riyal.png"));
        QCOMPARE(raster.ext, QStringLiteral("png"));
        QVERIFY(!raster.isSvgImage());
        // The name of an entry need not match its file, and the icons folder holds raster files as
        // well. Whether an entry is a vector follows from its extension, not from its folder.
        QCOMPARE(AppIcons::paymentCashRial().link, QStringLiteral("assets/icons/payment_cash_riyal.png"));
        QVERIFY(!AppIcons::paymentCashRial().isSvgImage());
        QCOMPARE(AppImages::combo().link, QStringLiteral("assets/images/combo.jpg"));
        QCOMPARE(AppIcons::kdsCategories().link, QStringLiteral("assets/icons/categories.svg"));
        QCOMPARE(AppImages::paymentMada().link, QStringLiteral("assets/images/mada.png"));
    }

    void everyCatalogueEntryIsAShippedPicture()
    {
        ScopedRecordingSink sink;
        // Exact counts, so adding or removing an entry means changing these numbers and checking
        // that the grid in ThemeSheet still has room.
        QCOMPARE(AppIcons::all().size(), 61);
        QCOMPARE(AppImages::all().size(), 42);
        // One set for both catalogues, so a link used twice is caught even when the two entries
        // are in different lists.
        QSet<QString> links;
        for (const QList<const AppImageIcon *> &catalogue : {AppIcons::all(), AppImages::all()}) {
            for (const AppImageIcon *entry : catalogue) {
                QVERIFY2(entry->isShipped(), qPrintable(entry->link));
                QVERIFY2(!links.contains(entry->link), qPrintable(entry->link));
                links.insert(entry->link);
                const QImage drawn = entry->pixmap(QSize(48, 48)).toImage();
                // A low bar out of 2304 pixels, so that thin icons pass. The red cross of a failed
                // load would pass it as well, hence the separate checks of isShipped() and of the
                // sink.
                QVERIFY2(opaquePixels(drawn) > 20, qPrintable(entry->link));
            }
        }
        for (const AppImageIcon *icon : AppIcons::all()) {
            QVERIFY2(icon->link.startsWith(QLatin1String("assets/icons/")), qPrintable(icon->link));
        }
        QVERIFY(sink->events().isEmpty());
    }

    void aTintColoursEveryDrawnPixel()
    {
        const QImage tinted = AppIcons::plus().pixmap(QSize(48, 48), QColor(Qt::green)).toImage();
        QVERIFY(opaquePixels(tinted) > 20);
        for (int y = 0; y < tinted.height(); ++y) {
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor c = tinted.pixelColor(x, y);
                // Half-transparent edge pixels are left out, because their colour can come back
                // slightly rounded from premultiplied storage.
                if (c.alpha() == 255) {
                    QCOMPARE(c, QColor(Qt::green));
                }
            }
        }
    }

    void aMissingPictureDrawsARedCrossAndIsReportedOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("ext");
        QTest::newRow("raster not shipped") << "no_such_picture"
                                            << "images"
                                            << "png";
        QTest::newRow("vector not shipped") << "no_such_icon"
                                            << "icons"
                                            << "svg";
        // The third case fails by its kind: a sound is named where a picture is expected.
        QTest::newRow("not a picture") << "notification"
                                       << "sounds"
                                       << "mp3";
    }

    void aMissingPictureDrawsARedCrossAndIsReportedOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, ext);
        ScopedRecordingSink sink;
        const AppImageIcon missing(name, folder, ext);
        for (int i = 0; i < 3; ++i) {
            // No tint is passed, so the red found here comes from the cross itself. Drawing three
            // times gives a repeated report the chance to show up.
            QVERIFY(hasRed(missing.pixmap(QSize(64, 64)).toImage()));
        }
        // Waits for the first event and then compares the exact count, so both a missing and a
        // doubled report fail.
        QVERIFY(TestWait::waitUntil([&] { return !sink->events().isEmpty(); }, 2s));
        QCOMPARE(sink->events().size(), 1);
        QVERIFY(sink->events().first().message.contains(missing.link));
    }

    void textStyles()
    {
        const QFont style = AppTextStyle::textStyle16();
        // value(0) gives an empty string when there are no families, so a style without any fails
        // the comparison instead of reading past the list.
        QCOMPARE(style.families().value(0), QStringLiteral("Tajawal"));
        QCOMPARE(style.pixelSize(), 16);
        QCOMPARE(style.weight(), QFont::Normal);
        QCOMPARE(AppTextStyle::textStyle8().pixelSize(), 8);
        QCOMPARE(AppTextStyle::textStyle25().pixelSize(), 25);
        QCOMPARE(AppTextStyle::createTextStyle(30).pixelSize(), 30);
    }

    void gradientEndPointsHoldInBothDirections_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("stop");
        // Box 100 x 100: (0.53, 0.84) is (76.5, 92) left to right, (23.5, 92)
        // right to left; a quarter turn about (50, 50) moves them.
        QTest::newRow("ltr") << int(Qt::LeftToRight) << QPointF(8, 76.5) << QPointF(50, 76.5);
        // The quarter turn by numbers, left to right: (76.5, 92) lies (26.5, 42) from the centre,
        // turns to (-42, 26.5) and so lands on (8, 76.5). Right to left, (-26.5, 42) turns to
        // (-42, -26.5), which is (8, 23.5).
        QTest::newRow("rtl") << int(Qt::RightToLeft) << QPointF(8, 23.5) << QPointF(50, 23.5);
    }

    void gradientEndPointsHoldInBothDirections()
    {
        QFETCH(int, direction);
        QFETCH(QPointF, start);
        QFETCH(QPointF, stop);
        const QRectF box(0, 0, 100, 100);
        const QLinearGradient gradient = AppGradients::shiftGradient(box, Qt::LayoutDirection(direction));
        // Compared by distance with a tiny tolerance, since turning a point can leave rounding
        // errors in the last digits.
        QVERIFY((gradient.start() - start).manhattanLength() < 1e-9);
        QVERIFY((gradient.finalStop() - stop).manhattanLength() < 1e-9);
        QCOMPARE(gradient.stops().first().second, QColor(Qt::white));
        QCOMPARE(gradient.stops().last().second, QColor::fromRgba(0xFFE8EEFA));
        QCOMPARE(AppGradients::shiftGradient2(box, Qt::LayoutDirection(direction)).stops().last().second,
            QColor::fromRgba(0xFFF0F3FA));

        // No turn, and a half turn.
        const bool rtl = direction == Qt::RightToLeft;
        // Without the third argument the points stay where the alignment puts them, which makes
        // this the reference for both turned forms.
        const QLinearGradient plain = AppGradients::shiftGradientConfirm(box, Qt::LayoutDirection(direction));
        QVERIFY((plain.start() - QPointF(rtl ? 23.5 : 76.5, 92)).manhattanLength() < 1e-9);
        QVERIFY((plain.finalStop() - QPointF(rtl ? 23.5 : 76.5, 50)).manhattanLength() < 1e-9);
        const QLinearGradient turned
            = AppGradients::shiftGradientConfirm(box, Qt::LayoutDirection(direction), true);
        // A half turn about (50, 50) takes each coordinate from 100: (76.5, 92) becomes (23.5, 8),
        // and right to left (23.5, 92) becomes (76.5, 8).
        QVERIFY((turned.start() - QPointF(rtl ? 76.5 : 23.5, 8)).manhattanLength() < 1e-9);
        QVERIFY((turned.finalStop() - QPointF(rtl ? 76.5 : 23.5, 50)).manhattanLength() < 1e-9);
        QCOMPARE(turned.stops().last().second, QColor::fromRgba(0xFFD9E0F1));
    }

    void shadows()
    {
        const BoxShadow normal = AppShadows::normalShadow();
        QCOMPARE(normal.color, QColor(0, 0, 0, 38));
        QCOMPARE(normal.offset, QPointF(0, 4));
        QCOMPARE(normal.blurRadius, 4.0);
        const BoxShadow soft = AppShadows::normalShadow01();
        QCOMPARE(soft.color, QColor(0, 0, 0, 26));
        QCOMPARE(soft.offset, QPointF(0, 1));
        QCOMPARE(soft.blurRadius, 18.0);
        QCOMPARE(soft.spreadRadius, 2.0);
        const BoxShadow strong = AppShadows::normalShadow01(0.5, QPointF(2, 3), 6, 0);
        // The effect is not set on a widget, which would take ownership of it, so the test has to
        // delete it itself.
        std::unique_ptr<QGraphicsDropShadowEffect> effect(strong.createEffect());
        // An opacity of 0.5 is 127.5 out of 255 and rounds up to 128. Qt's effect has no spread,
        // so colour, offset and blur are all there is to compare.
        QCOMPARE(effect->color(), QColor(0, 0, 0, 128));
        QCOMPARE(effect->offset(), QPointF(2, 3));
        QCOMPARE(effect->blurRadius(), 6.0);
    }

    void aCachedShadowDrawsAsThePlainOne()
    {
        // Two hosts alike but for the kind of shadow on their box.
        const auto host = [](QGraphicsDropShadowEffect *shadow, ShadowedBox *&box) {
            auto *parent = new QWidget;
            parent->setAutoFillBackground(true);
            QPalette white = parent->palette();
            // An opaque white ground gives both shadows the same colour to blend with; the two
            // grabs are later compared pixel by pixel.
            white.setColor(QPalette::Window, Qt::white);
            parent->setPalette(white);
            parent->resize(220, 160);
            box = new ShadowedBox(parent);
            // Leaves at least 40 pixels free on each side, enough for a blur of 14 moved by (3,
            // 5), so the shadow is not cut off at the edge of the host.
            box->setGeometry(40, 40, 120, 70);
            shadow->setColor(QColor(0, 0, 0, 90));
            shadow->setOffset(3, 5);
            shadow->setBlurRadius(14);
            // The box now owns the effect and the host owns the box, so the returned pointer frees
            // all three.
            box->setGraphicsEffect(shadow);
            // Shown, so that a repaint request reaches the effect.
            parent->show();
            return std::unique_ptr<QWidget>(parent);
        };
        ShadowedBox *plainBox = nullptr;
        ShadowedBox *cachedBox = nullptr;
        const auto plain = host(new QGraphicsDropShadowEffect, plainBox);
        const auto cached = host(new CachedDropShadowEffect, cachedBox);
        // The cast holds because host() has just set this very object on the box.
        auto *effect = static_cast<CachedDropShadowEffect *>(cachedBox->graphicsEffect());
        const QImage first = cached->grab().toImage();
        QCOMPARE(first, plain->grab().toImage());
        // The key is read after a grab, so that the shadow has been drawn once. A pixmap or image
        // gets a new key when its contents change, so an equal key later means that no new blur
        // was made.
        const qint64 blurred = effect->shadow().cacheKey();
        QCOMPARE(cached->grab().toImage(), first);
        // Drawn again unchanged: the same shadow, not blurred anew.
        QCOMPARE(effect->shadow().cacheKey(), blurred);
        // A new look of the box: the shadow follows it.
        plainBox->setInset(20);
        // Both boxes get the same inset, which narrows the drawn part from 120 to 80, so the plain
        // shadow remains a fair reference for the second look.
        cachedBox->setInset(20);
        const QImage second = cached->grab().toImage();
        QVERIFY(second != first);
        QVERIFY(effect->shadow().cacheKey() != blurred);
        QCOMPARE(second, plain->grab().toImage());
    }

    void iconsAreDrawnForEachSizeAndTint()
    {
        const QImage small = AppIcons::plus().pixmap(QSize(24, 24)).toImage();
        const QImage large = AppIcons::plus().pixmap(QSize(48, 48)).toImage();
        // Twice the side is four times the area; asking for more than double leaves room for edge
        // pixels, which weigh more in the small icon.
        QVERIFY(opaquePixels(large) > 2 * opaquePixels(small));
        QCOMPARE(AppIcons::plus().pixmap(QSize(48, 48)).toImage(), large);
        const QImage red = AppIcons::plus().pixmap(QSize(48, 48), QColor(Qt::red)).toImage();
        QVERIFY(red != large);
        QVERIFY(hasRed(red));
        // A picture drawn through a turned painter is drawn, not taken from
        // the upright ones.
        QImage turned(48, 48, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined memory, so it must be cleared before its pixels are
        // counted.
        turned.fill(Qt::transparent);
        {
            QPainter painter(&turned);
            // The origin moves to the centre and the icon is drawn from -24 to 24 around it.
            // Turned about a corner instead, it would fall outside the image.
            painter.translate(24, 24);
            painter.rotate(90);
            AppIcons::plus().paint(painter, QRectF(-24, -24, 48, 48));
        }
        QVERIFY(opaquePixels(turned) > 20);
        // Another tint is drawn in its own colour.
        const QImage blue = AppIcons::plus().pixmap(QSize(48, 48), QColor(Qt::blue)).toImage();
        // Asked for right after red at the same size: a kept layer looked up without regard to
        // tint would show red here.
        QVERIFY(!hasRed(blue));
        // A tint changes the colour but not the shape, so both must cover the same number of
        // pixels.
        QCOMPARE(opaquePixels(blue), opaquePixels(red));
        QCOMPARE(AppIcons::plus().pixmap(QSize(48, 48), QColor(Qt::red)).toImage(), red);
        // On a screen of twice the pixel density the same box gets twice the pixels.
        QPixmap dense(QSize(96, 96));
        // Set before the painter opens, so that 48 units span all 96 pixels of the pixmap.
        dense.setDevicePixelRatio(2);
        dense.fill(Qt::transparent);
        {
            QPainter painter(&dense);
            AppIcons::plus().paint(painter, QRectF(0, 0, 48, 48));
        }
        // Four times the pixels would be exact; three leaves slack for the edges, and an icon
        // merely drawn at single density in one corner would still fail.
        QVERIFY(opaquePixels(dense.toImage()) > 3 * opaquePixels(large));
    }

    void iconLayersStayWithinTheirBound()
    {
        // Large pictures at many sizes: what is kept never passes the bound,
        // and each is drawn in full all the same.
        for (int side = 300; side <= 1000; side += 50) {
            const QImage drawn = AppIcons::plus().pixmap(QSize(side, side)).toImage();
            // The bar grows with the side: an icon of 300 must cover more than 300 pixels, more
            // than one full row of them.
            QVERIFY(opaquePixels(drawn) > side);
            // Something must remain kept at each size, so emptying the cache to stay under the
            // bound would not pass.
            QVERIFY(IconLayerCache::keptBytes() > 0);
            QVERIFY(IconLayerCache::keptBytes() <= IconLayerCache::maxBytes);
        }
        // One too large to share the bound is drawn, not kept.
        const qsizetype kept = IconLayerCache::keptBytes();
        const QImage huge = AppIcons::plus().pixmap(QSize(2000, 2000)).toImage();
        QVERIFY(opaquePixels(huge) > 2000);
        // The unchanged total shows that the huge layer was not added and that room was not made
        // for it at the expense of the kept ones.
        QCOMPARE(IconLayerCache::keptBytes(), kept);
    }

    void theThemeSheet()
    {
        ScreenFixture screen;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *sheet = new ThemeSheet;
        // The stretch of 1 gives the sheet all the height that the row of buttons below does not
        // need.
        column->addWidget(sheet, 1);
        auto *row = new QHBoxLayout;
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("defaultButton"));
        AppTheme::applyDefaultButton(button);
        auto *disabled = new QPushButton;
        AppTheme::applyDefaultButton(disabled);
        disabled->setEnabled(false);
        row->addStretch();
        row->addWidget(button);
        row->addWidget(disabled);
        row->addStretch();
        column->addLayout(row);
        column->addSpacing(DesignUnits::hi(20));
        // The buttons are captured by value, since the connection keeps its own copy of this
        // lambda. They hold their texts once set, unlike ThemeSheet, which looks its texts up
        // while painting.
        const auto retranslate = [button, disabled] {
            button->setText(tx(Texts::Common::save));
            disabled->setText(tx(Texts::Common::cancel));
        };
        // Called once by hand, because the signal comes with a later change and the buttons would
        // start out empty.
        retranslate();
        // With the page as context the connection ends when the page goes, so the lambda cannot
        // reach deleted buttons.
        QObject::connect(
            &screen.registry().read<AppSettingsProvider>(), &AppSettingsProvider::changed, page, retranslate);
        AppNavigationHandler::pushPage(page);
        ScreenFixture::settle();
        // Measured after settling, once the layout has given the button its place.
        QCOMPARE(button->size(), QSize(350, 45));
        screen.screenshotBothLanguages("theme", "sheet");
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
