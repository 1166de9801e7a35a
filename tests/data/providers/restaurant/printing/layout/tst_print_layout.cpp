/*
 * Checks the print layout in two ways: by geometry, read from the display list of a page that is
 * only laid out, and by pixels, read from a rendered image. Tests build content from boxes, rows,
 * columns, texts and pictures, wrap it in a document and pass it to PageRenderer; the helpers then
 * collect frames or look for ink. The page is 550 pt wide with one pixel to a point, and most
 * expected numbers follow from that. Fonts are loaded once before the first test. The closing
 * tests compare rendering on a worker with the calling thread and check how failures are reported.
 */
#include "data/providers/restaurant/printing/layout/layout_node.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"
#include "support/recording_error_sink.h"
#include "support/wait_for.h"

#include <QBuffer>
#include <QFontInfo>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace PrintLayout;
using Kind = DisplayItem::Kind;

// Qt Test stores data columns as variants, so each type used in addColumn and QFETCH that Qt does
// not know must be declared, at global scope and before its first use.
Q_DECLARE_METATYPE(PrintLayout::Alignment)
Q_DECLARE_METATYPE(PrintLayout::CrossAxisAlignment)
Q_DECLARE_METATYPE(PrintLayout::MainAxisAlignment)
Q_DECLARE_METATYPE(PrintLayout::MainAxisSize)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::function<PrintLayout::Element()>)

namespace {

// A visible box of a fixed size: a frame with a 1-pt border.
Element box(double width, double height)
{
    // The border adds to the size given: box(98, 18) takes up 100 by 20. The odd-looking sizes in
    // the tests are chosen to give round outer ones.
    return framedBox(sizedBox(width, height), FrameOptions().withBorder(Border::all(1)));
}

RenderedPage laidOut(Element content)
{
    return PageRenderer::layoutOnly(PrintDocument {std::move(content)});
}

// Keeps the order of the display list, where a frame comes before the boxes inside it. Tests with
// nested frames rely on that for their indexes.
std::vector<QRectF> boxRects(const RenderedPage &page)
{
    std::vector<QRectF> rects;
    for (const auto &item : page.displayList.ofKind(Kind::Box)) {
        rects.push_back(item.rect);
    }
    return rects;
}

// Returns encoded bytes instead of an image, so that the picture tests go through decoding as
// well.
QByteArray pngOf(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Alpha is checked first because a fully transparent pixel can have a gray value of 0 and would
// pass for black. The limit of 128 leaves out the lighter part of smoothed edges.
bool isInk(QRgb pixel)
{
    return qAlpha(pixel) > 0 && qGray(pixel) < 128;
}

// Groups of touching dark pixels (8-neighbourhood) inside the rectangle.
int inkComponents(const QImage &image, QRect area)
{
    // The caller may pass an area that reaches past the image; without the clipping, pixels
    // outside it would be read.
    area = area.intersected(image.rect());
    std::vector<char> seen(size_t(area.width()) * size_t(area.height()), 0);
    // Row by row from the area's own corner: in an area 10 wide that starts at (5, 3), pixel (7,
    // 4) has index 1 * 10 + 2 = 12.
    const auto index = [&](int x, int y) {
        return size_t(y - area.top()) * size_t(area.width()) + size_t(x - area.left());
    };
    int components = 0;
    // An explicit stack in place of recursion, whose depth would grow with the size of a stroke.
    std::vector<QPoint> pending;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !isInk(image.pixel(x, y))) {
                continue;
            }
            // An unseen dark pixel starts a new group. The loop below marks everything connected
            // to it, so the scan does not count the same group again.
            ++components;
            pending.push_back({x, y});
            seen[index(x, y)] = 1;
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        // The bounds test must come first, as both the index and the pixel lookup
                        // need a point inside the area.
                        if (area.contains(q) && !seen[index(q.x(), q.y())] && isInk(image.pixel(q))) {
                            // Marked when pushed, not when popped; otherwise several neighbours
                            // could push the same pixel.
                            seen[index(q.x(), q.y())] = 1;
                            pending.push_back(q);
                        }
                    }
                }
            }
        }
    }
    return components;
}

} // namespace

class PrintLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(PrintFonts::load()); }

    void receiptFaceIsBuiltIn()
    {
        QCOMPARE(PrintFonts::receiptFamily(), QStringLiteral("Vazirmatn"));
        const auto page = laidOut(text(QStringLiteral("عنصر تجريبي")));
        const auto *item = page.displayList.findText(QStringLiteral("عنصر تجريبي"));
        QVERIFY(item);
        // This is the family the text ended up with, so a silent fallback to another font would
        // show here.
        QCOMPARE(item->resolvedFamily, QStringLiteral("Vazirmatn"));
        QVERIFY(PrintFonts::tajawal(20, false).isValid());
        QVERIFY(PrintFonts::tajawal(20, true).isValid());
    }

    void imageIsPageWideAndAsHighAsItsContent_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("rowHeight");
        QTest::newRow("one box of 100") << 1 << 100.0;
        QTest::newRow("two boxes of 100") << 2 << 100.0;
        // A fractional total: 7 * 33.5 = 234.5, which must round up to 235 so that the last row is
        // not cut.
        QTest::newRow("seven boxes of 33.5") << 7 << 33.5;
    }
    void imageIsPageWideAndAsHighAsItsContent()
    {
        QFETCH(int, rows);
        QFETCH(double, rowHeight);
        std::vector<Element> children;
        for (int i = 0; i < rows; ++i) {
            children.push_back(sizedBox(80, rowHeight));
        }
        const auto page = PageRenderer::render(PrintDocument {column(children)});
        QCOMPARE(page.image.width(), 550);
        QCOMPARE(page.image.height(), int(std::ceil(rows * rowHeight)));
        // 72 dots per inch in dots per metre: 72 / 0.0254 = 2834.6, rounded to 2835.
        QCOMPARE(page.image.dotsPerMeterX(), 2835);
    }

    void twiceTheTextIsTwiceAsHigh()
    {
        const auto lines = [](int n) {
            std::vector<Element> children;
            for (int i = 0; i < n; ++i) {
                children.push_back(text(QStringLiteral("سطر %1 line").arg(i), {24}));
            }
            return PageRenderer::render(PrintDocument {column(children)});
        };
        const auto one = lines(10);
        const auto two = lines(20);
        QVERIFY(one.image.height() > 10 * 24);
        // Each height is rounded up by itself. If ten lines took 375.4, the image would have 376
        // rows, doubled 752, while twenty lines would take 750.8 and so 751.
        QVERIFY(std::abs(two.image.height() - 2 * one.image.height()) <= 1);
        QCOMPARE(two.image.width(), 550);
    }

    void unpaintedPixelsAreOpaqueWhite()
    {
        // The gap fills rows 0 to 39 and the rule's band rows 40 to 59, with the ink in rows 48 to
        // 51. Row 50 is therefore dark, and row 45, inside the band but above the ink, is white.
        const auto page = PageRenderer::render(PrintDocument {column({
            sizedBox(std::nullopt, 40),
            horizontalRule(20, 4),
            text(QStringLiteral("Total"), {30}),
        })});
        const QImage &image = page.image;
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        int transparent = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                transparent += qAlpha(p) == 0;
                white += p == 0xFFFFFFFF;
            }
        }
        QCOMPARE(transparent, 0);
        QVERIFY(white > image.width() * image.height() / 2);
        QCOMPARE(image.pixel(0, 0), 0xFFFFFFFFu);
        QCOMPARE(image.pixel(549, 10), 0xFFFFFFFFu);
        // The rule is ink: 4 pt thick in the middle of its 20-pt band.
        QVERIFY(isInk(image.pixel(275, 50)));
        QCOMPARE(image.pixel(275, 45), 0xFFFFFFFFu);
    }

    void columnPlacesChildrenAcross_data()
    {
        QTest::addColumn<CrossAxisAlignment>("cross");
        QTest::addColumn<double>("x");
        QTest::newRow("start") << CrossAxisAlignment::Start << 0.0;
        // (550 - 100) / 2 = 225 for the centre; 550 - 100 = 450 for the end.
        QTest::newRow("centre") << CrossAxisAlignment::Center << 225.0;
        QTest::newRow("end") << CrossAxisAlignment::End << 450.0;
    }
    void columnPlacesChildrenAcross()
    {
        QFETCH(CrossAxisAlignment, cross);
        QFETCH(double, x);
        // The second box fills all 550 pt and so makes the column that wide, which gives the
        // narrow one room to move.
        const auto page = laidOut(column({box(98, 18), box(548, 8)}, cross));
        const auto rects = boxRects(page);
        QCOMPARE(rects.size(), size_t(2));
        QCOMPARE(rects[0], QRectF(x, 0, 100, 20));
        QCOMPARE(rects[1], QRectF(0, 20, 550, 10));
        QCOMPARE(page.contentHeight, 30.0);
    }

    void rowPlacesChildrenAlong_data()
    {
        QTest::addColumn<MainAxisAlignment>("main");
        QTest::addColumn<MainAxisSize>("mainSize");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<double>("rowWidth");
        // Inside a frame with a 0.5-pt border the row has 549 pt.
        QTest::newRow("start") << MainAxisAlignment::Start << MainAxisSize::Max << QList<double> {0, 100}
                               << 549.0;
        // The boxes take 100 + 50 = 150 of the 549 pt, leaving 399. Half of that, 199.5, is the
        // start when centred; all of it is the start at the end.
        QTest::newRow("centre") << MainAxisAlignment::Center << MainAxisSize::Max
                                << QList<double> {199.5, 299.5} << 549.0;
        QTest::newRow("end") << MainAxisAlignment::End << MainAxisSize::Max << QList<double> {399, 499}
                             << 549.0;
        // The third child has no width and draws nothing, but it still counts for spacing. The 399
        // pt left make two gaps of 199.5, which puts the second box at 100 + 199.5 = 299.5.
        QTest::newRow("space between")
            << MainAxisAlignment::SpaceBetween << MainAxisSize::Max << QList<double> {0, 299.5} << 549.0;
        // A row of minimum size is as wide as its children, whatever the alignment.
        QTest::newRow("min size") << MainAxisAlignment::SpaceBetween << MainAxisSize::Min
                                  << QList<double> {0, 100} << 150.0;
    }
    void rowPlacesChildrenAlong()
    {
        QFETCH(MainAxisAlignment, main);
        QFETCH(MainAxisSize, mainSize);
        QFETCH(QList<double>, xs);
        QFETCH(double, rowWidth);
        // The row sits at the start of a column so that its own width shows.
        const auto page = laidOut(column({framedBox(row({box(98, 8), box(48, 28), sizedBox(0, 5)},
                                                        {main, CrossAxisAlignment::End, mainSize}),
                                             FrameOptions().withBorder(Border::all(0.5)))},
            CrossAxisAlignment::Start));
        const auto rects = boxRects(page);
        QCOMPARE(rects.size(), size_t(3));
        // The frame adds its 0.5-pt border on both sides. The same 0.5 is taken off the positions
        // below to get back to the row's own coordinates.
        QCOMPARE(rects[0].width(), rowWidth + 1);
        QCOMPARE(rects[1].x() - 0.5, xs[0]);
        QCOMPARE(rects[2].x() - 0.5, xs[1]);
        // Cross end: the short box sits at the bottom of the 30-pt row.
        QCOMPARE(rects[1].y() - 0.5, 20.0);
        QCOMPARE(rects[2].y() - 0.5, 0.0);
    }

    void flexibleCellsShareTheWidthLeft()
    {
        // 550 - 10 - 10 = 530 shared 1 : 5 : 2 : 2 (the ticket's columns).
        const auto cell = [] { return framedBox({}, FrameOptions().withBorder(Border::all(1))); };
        const auto page = laidOut(row({expanded(cell(), 1), sizedBox(10, 10), expanded(cell(), 5),
            sizedBox(10, 10), expanded(cell(), 2), expanded(cell(), 2)}));
        const auto rects = boxRects(page);
        QCOMPARE(rects.size(), size_t(4));
        // The weights add up to 10, so one part is 53 pt: the cells are 53, 265, 106 and 106 wide.
        // The second starts after the first and a gap, at 53 + 10 = 63.
        QCOMPARE(rects[0].width(), 53.0);
        QCOMPARE(rects[1].x(), 63.0);
        QCOMPARE(rects[1].width(), 265.0);
        QCOMPARE(rects[2].width(), 106.0);
        QCOMPARE(rects[3].right(), 550.0);
    }

    void aLooseFlexibleCellMayStaySmaller()
    {
        const auto page = laidOut(row({flexible(box(38, 8)), expanded(box(0, 8))}));
        const auto rects = boxRects(page);
        // Each takes half of the 550 pt; the loose one leaves its rest empty.
        QCOMPARE(rects[0].width(), 40.0);
        QCOMPARE(rects[1].x(), 40.0);
        // Expanding forces the full share on a box that is only 2 pt wide by itself. It starts
        // right behind the loose cell, so 550 - 40 - 275 = 235 pt stay free at the end of the row.
        QCOMPARE(rects[1].width(), 275.0);
    }

    void paddingAndFixedBoxes()
    {
        // The insets are left, top, right, bottom: the box lands at (10, 5), and the 15 below it
        // counts towards the height, 77 in all with the 7-pt spacer.
        const auto page = laidOut(column(
            {padding({10, 5, 20, 15}, box(48, 48)), sizedBox(std::nullopt, 7)}, CrossAxisAlignment::Start));
        const auto rects = boxRects(page);
        QCOMPARE(rects[0], QRectF(10, 5, 50, 50));
        QCOMPARE(page.contentHeight, 5 + 50 + 15 + 7.0);
    }

    void alignerUsesTheRoomOffered_data()
    {
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("top left") << Alignment::topLeft() << QPointF(0, 0);
        // Half the free room in each direction: (550 - 100) / 2 = 225 and (100 - 20) / 2 = 40. The
        // far edges use all of it, 450 and 80.
        QTest::newRow("centre") << Alignment::center() << QPointF(225, 40);
        QTest::newRow("centre right") << Alignment::centerRight() << QPointF(450, 40);
        QTest::newRow("bottom centre") << Alignment::bottomCenter() << QPointF(225, 80);
        QTest::newRow("bottom left") << Alignment::bottomLeft() << QPointF(0, 80);
    }
    void alignerUsesTheRoomOffered()
    {
        QFETCH(Alignment, alignment);
        QFETCH(QPointF, at);
        // Without a width the sized box takes the whole 550 pt offered, so the aligner has room on
        // both axes.
        const auto page = laidOut(sizedBox(std::nullopt, 100, align(alignment, box(98, 18))));
        QCOMPARE(boxRects(page)[0], QRectF(at, QSizeF(100, 20)));
    }

    void alignerInARowIsAsWideAsItsChild()
    {
        // A row sets no width limit for a child that is not flexible, so there is no room to align
        // in. The aligner shrinks to its child's 40 pt, and the next box follows directly.
        const auto page = laidOut(row({align(Alignment::centerRight(), box(38, 8)), box(8, 8)}));
        const auto rects = boxRects(page);
        QCOMPARE(rects[0].x(), 0.0);
        QCOMPARE(rects[1].x(), 40.0);
    }

    void fitBoxShrinksButNeverEnlarges_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("scale");
        // The content is 200 by 20. A room of 100 gives 100 / 200 = 0.5; a room of 300 would allow
        // 1.5, but the scale stops at 1.
        QTest::newRow("too wide: shrunk to half") << 100.0 << 0.5;
        QTest::newRow("fits: kept") << 300.0 << 1.0;
    }
    void fitBoxShrinksButNeverEnlarges()
    {
        QFETCH(double, room);
        QFETCH(double, scale);
        const auto page
            = laidOut(row({sizedBox(room, 50, fitBox(box(198, 18))), text(QStringLiteral("x"), {10})}));
        const auto item = page.displayList.ofKind(Kind::Box).at(0);
        QCOMPARE(item.scale, scale);
        // The rectangle is the one on the page, with the scale already applied; it must not be
        // multiplied again.
        QCOMPARE(item.rect.width(), 200 * scale);
        QCOMPARE(item.rect.height(), 20 * scale);
        // Centred in its box.
        QCOMPARE(item.rect.center(), QPointF(room / 2, 25));
    }

    void fitBoxScalesTextAndKeepsItsFont()
    {
        const QString words = QStringLiteral("A long product name that cannot fit");
        const auto page = laidOut(row({sizedBox(100, 30, fitBox(text(words, {24})))}));
        const auto *line = page.displayList.findText(words);
        QVERIFY(line);
        // The font size stays as asked and the shrinking is carried by the scale alone. Code that
        // wants the printed size needs both.
        QCOMPARE(line->fontSize, 24.0);
        QVERIFY(line->scale < 1);
        QVERIFY(line->rect.width() <= 100.001);
    }

    void stackPaintsInOrderAndIsAsLargeAsTheLargest()
    {
        // The aligner spans the full 550 pt, which puts the 60-pt box at 550 - 60 = 490. The
        // second child goes to the stack's bottom left, at 100 - 40 = 60.
        const auto page = laidOut(column(
            {stack({align(Alignment::centerRight(), sizedBox(std::nullopt, 100, box(58, 98))), box(198, 38)},
                Alignment::bottomLeft())},
            CrossAxisAlignment::Start));
        const auto rects = boxRects(page);
        QCOMPARE(rects.size(), size_t(2));
        // The first child underneath: painted first, at the right end.
        QCOMPARE(rects[0], QRectF(490, 0, 60, 100));
        // The content at the bottom of the 100-pt box.
        QCOMPARE(rects[1], QRectF(0, 60, 200, 40));
        QCOMPARE(page.contentHeight, 100.0);
    }

    void framedBoxAppliesBorderPaddingAndLimits()
    {
        // The order number box: 2-pt border, 10/2 padding, at least 250 wide,
        // at most 80 high; its row is centred and as narrow as its content.
        FrameOptions options;
        options.border = Border::all(2);
        options.radius = 5;
        options.padding = EdgeInsets::symmetric(10, 2);
        options.minWidth = 250;
        options.maxHeight = 80;
        const auto page = PageRenderer::render(PrintDocument {
            column({framedBox(row({box(58, 18)},
                                  {MainAxisAlignment::Center, CrossAxisAlignment::Center, MainAxisSize::Min}),
                        options),
                framedBox(box(10, 200), options)})});
        const auto rects = boxRects(page);
        // Each frame is followed by the box inside it, so indexes 0 and 2 are the frames.
        QCOMPARE(rects.size(), size_t(4));
        // The content needs 60 + 2 * (10 + 2) = 84 pt, less than the minimum, so the frame is 250
        // wide and starts at (550 - 250) / 2 = 150. The height adds 2 of padding and 2 of border
        // on each side: 20 + 4 + 4 = 28.
        QCOMPARE(rects[0], QRectF(150, 0, 250, 20 + 4 + 4));
        QCOMPARE(rects[0].width(), 250.0);
        QCOMPARE(rects[0].height(), 28.0);
        QCOMPARE(rects[1].center().x(), 275.0);
        QCOMPARE(rects[1].y(), 4.0);
        // The inner box asks for 202 pt, and the maximum of 80 holds for the frame with its border
        // and padding.
        QCOMPARE(rects[2].height(), 80.0);
        QCOMPARE(page.displayList.ofKind(Kind::Box)[0].radius, 5.0);
        // Rounded: the very corner stays paper, the middle of the top edge is ink.
        QCOMPARE(page.image.pixel(150, 0), 0xFFFFFFFFu);
        QVERIFY(isInk(page.image.pixel(275, 0)));
        QVERIFY(isInk(page.image.pixel(150, 14)));
    }

    void borderSidesCanDiffer()
    {
        FrameOptions options;
        options.border.bottom = {3, Qt::black};
        const auto page
            = PageRenderer::render(PrintDocument {column({framedBox(sizedBox(100, 20), options)})});
        // Only the side with a border adds to the size: 20 + 3 = 23. The ink lies in rows 20 to
        // 22, and the top edge stays white.
        QCOMPARE(page.image.height(), 23);
        QCOMPARE(page.image.pixel(275, 2), 0xFFFFFFFFu);
        QVERIFY(isInk(page.image.pixel(275, 21)));
    }

    void rasterImageIsContained_data()
    {
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<std::optional<double>>("height");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("natural size")
            << std::optional<double>() << std::optional<double>() << QRectF(0, 0, 200, 100);
        // One side given, the other follows from the picture's 2 : 1 shape: height 50 gives width
        // 100, and below, width 40 gives height 20.
        QTest::newRow("fixed height")
            << std::optional<double>() << std::optional<double>(50.0) << QRectF(0, 0, 100, 50);
        QTest::newRow("fixed width") << std::optional<double>(40.0) << std::optional<double>()
                                     << QRectF(0, 0, 40, 20);
        // With both sides given the picture keeps its shape and is centred in the box: 100 by 50,
        // starting (100 - 50) / 2 = 25 down.
        QTest::newRow("square box") << std::optional<double>(100.0) << std::optional<double>(100.0)
                                    << QRectF(0, 25, 100, 50);
    }
    void rasterImageIsContained()
    {
        QFETCH(std::optional<double>, width);
        QFETCH(std::optional<double>, height);
        QFETCH(QRectF, rect);
        const auto page = PageRenderer::render(PrintDocument {
            column({rasterImage(pngOf({200, 100}, Qt::black), {width, height})}, CrossAxisAlignment::Start)});
        const auto images = page.displayList.ofKind(Kind::Image);
        QCOMPARE(images.size(), size_t(1));
        QCOMPARE(images[0].rect, rect);
        // The source size stays that of the decoded picture, however large it is drawn.
        QCOMPARE(images[0].sourceSize, QSizeF(200, 100));
        const QPoint inside = rect.center().toPoint();
        QVERIFY(isInk(page.image.pixel(inside)));
    }

    void imageShrinksToTheWidthOffered()
    {
        const auto page = laidOut(column({rasterImage(pngOf({1100, 100}, Qt::black))}));
        // 1100 pt are halved to fit 550, and the height is halved with them, from 100 to 50.
        QCOMPARE(page.displayList.ofKind(Kind::Image)[0].rect, QRectF(0, 0, 550, 50));
    }

    void svgImageFitsItsBox()
    {
        const QByteArray svg
            = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
              "<rect width='20' height='10' fill='black'/></svg>";
        const auto page = PageRenderer::render(
            PrintDocument {column({sizedBox(60, 60, svgImage(svg))}, CrossAxisAlignment::Start)});
        const auto svgs = page.displayList.ofKind(Kind::Svg);
        QCOMPARE(svgs.size(), size_t(1));
        // The drawing is enlarged here, by 3, from 20 by 10 to 60 by 30, and centred at (60 - 30)
        // / 2 = 15. Row 5 is thus inside the box but above the drawing, and stays white.
        QCOMPARE(svgs[0].rect, QRectF(0, 15, 60, 30));
        QCOMPARE(svgs[0].sourceSize, QSizeF(20, 10));
        QVERIFY(isInk(page.image.pixel(30, 30)));
        QCOMPARE(page.image.pixel(30, 5), 0xFFFFFFFFu);
    }

    void ruleIsCentredInItsBand()
    {
        const auto page = laidOut(column({sizedBox(std::nullopt, 10), horizontalRule(30, 2)}));
        const auto rules = page.displayList.ofKind(Kind::Rule);
        QCOMPARE(rules.size(), size_t(1));
        // Below the 10-pt spacer, the rule sits (30 - 2) / 2 = 14 into its band.
        QCOMPARE(rules[0].rect, QRectF(0, 10 + 14, 550, 2));
        QCOMPARE(page.contentHeight, 40.0);
    }

    void rightToLeftTextSitsAtTheRight()
    {
        const QString arabic = QStringLiteral("قائمة الطلبات");
        const auto page = laidOut(column({align(Alignment::centerRight(), text(arabic, {36}))}));
        const auto *line = page.displayList.findText(arabic);
        QVERIFY(line);
        // Nothing in the content names a direction; the line gets it from its Arabic text.
        QCOMPARE(line->direction, TextDirection::RightToLeft);
        QCOMPARE(line->fontSize, 36.0);
        QVERIFY(std::abs(line->rect.right() - 550) < 0.01);
        QVERIFY(line->rect.width() > 100);
        // Less than the page width, so the rectangle encloses the words themselves and not the
        // room they were offered.
        QVERIFY(line->rect.width() < 400);
        // One point is one pixel: a 36-pt line is about 36 to 80 pixels high.
        QVERIFY(line->rect.height() >= 36);
        QVERIFY(line->rect.height() < 80);
    }

    void longTextWrapsToTheWidthAndAlignsLinesRight()
    {
        const QString words = QStringLiteral("شاورما دجاج مع بطاطس ومشروب غازي وصوص ثوم إضافي");
        const auto page
            = laidOut(row({sizedBox(200, std::nullopt, align(Alignment::topRight(), text(words, {24})))},
                CrossAxisAlignment::Start));
        const auto lines = page.displayList.texts();
        QVERIFY(lines.size() >= 2);
        QString joined;
        for (const auto &line : lines) {
            QVERIFY(line.rect.width() <= 200.001);
            // Lines of different lengths must share their right edge; aligning only the text block
            // as a whole would leave the shorter ones at the left.
            QVERIFY(std::abs(line.rect.right() - lines[0].rect.right()) < 0.01);
            joined += line.text;
        }
        // The line texts put together must give the input exactly, so the space at each break has
        // to stay in one of the lines.
        QCOMPARE(joined, words);
        QVERIFY(lines[1].rect.top() >= lines[0].rect.bottom() - 0.01);
    }

    void arabicIsShaped_data()
    {
        QTest::addColumn<QString>("word");
        // How many separate strokes the word should show. None of its letters has dots, which
        // would count as groups of their own.
        QTest::addColumn<int>("groups");
        // Seen, lam and alef join into one stroke; meem stands apart.
        QTest::newRow("joined") << QStringLiteral("سلام") << 2;
        // Zero-width non-joiners keep every letter in its isolated form.
        QTest::newRow("kept apart") << QStringLiteral("س\u200Cل\u200Cا\u200Cم") << 4;
    }
    void arabicIsShaped()
    {
        QFETCH(QString, word);
        QFETCH(int, groups);
        const auto page = PageRenderer::render(
            PrintDocument {column({align(Alignment::centerRight(), text(word, {60}))})});
        const auto *line = page.displayList.findText(word);
        QVERIFY(line);
        // Widened by 2 pixels on each side, as ink can reach slightly past a line's rectangle.
        QCOMPARE(inkComponents(page.image, line->rect.toAlignedRect().adjusted(-2, -2, 2, 2)), groups);
    }

    void richTextMixesStyles()
    {
        const TextStyle bold(20, true);
        const TextStyle plain(20);
        const auto page = laidOut(column(
            {richText({{QStringLiteral("Invoice Number: "), plain}, {QStringLiteral("1234"), bold}})}));
        const auto lines = page.displayList.texts();
        // Runs of different weight on one line are a single item with the joined text, so a search
        // for the whole line finds it.
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].text, QStringLiteral("Invoice Number: 1234"));
    }

    void emptyTextHasTheHeightOfALine()
    {
        const auto empty = laidOut(column({text(QString(), {30})}));
        const auto full = laidOut(column({text(QStringLiteral("x"), {30})}));
        QVERIFY(empty.contentHeight > 0);
        // An empty text keeps its line; if it had no height, what follows would move up.
        QCOMPARE(empty.contentHeight, full.contentHeight);
    }

    void anEmptyPageHasNoImage()
    {
        const auto page = PageRenderer::render(PrintDocument {column({})});
        QVERIFY(page.image.isNull());
        ScopedRecordingSink sink;
        // A column without children is valid content of no height: the worker gives no page and
        // reports nothing. A null element, tried in the failure test below, counts as an error
        // instead.
        QVERIFY(!TestWait::waitFor(PageRenderer::renderOnWorker(PrintDocument {column({})})));
        QCOMPARE(sink->events().size(), 0);
    }

    void renderingOnAWorkerMatchesTheCallingThread()
    {
        const auto content = column({text(QStringLiteral("اختبار"), {30}), horizontalRule(10, 1)});
        const auto here = PageRenderer::render(PrintDocument {content});
        ScopedRecordingSink sink;
        const auto there = TestWait::waitFor(PageRenderer::renderOnWorker(PrintDocument {content}));
        QVERIFY(there);
        // QImage compares the pixels, so this also catches differences in fonts or smoothing
        // between the threads.
        QCOMPARE(there->image, here.image);
        QCOMPARE(sink->events().size(), 0);
    }

    void aFailedRenderGivesNoImageAndOneReport_data()
    {
        // A function and not an element, so that each of the two renders in the test gets freshly
        // built content.
        QTest::addColumn<std::function<Element()>>("content");
        QTest::addColumn<QString>("reason");
        // The inner row is offered no width limit by the outer one, so there is no remaining width
        // for the flexible cell to share.
        QTest::newRow("flexible cell in an unbounded row")
            << std::function<Element()>([] { return row({row({expanded(box(1, 1))})}); })
            << QStringLiteral("flexible cell");
        QTest::newRow("undecodable image")
            << std::function<Element()>([] { return column({rasterImage(QByteArray("not a png"))}); })
            << QStringLiteral("image");
        QTest::newRow("unreadable svg")
            << std::function<Element()>([] { return column({svgImage(QByteArray("<svg"))}); })
            << QStringLiteral("SVG");
        // At one pixel to a point this page would need an image 200'000 rows high.
        QTest::newRow("page too tall")
            << std::function<Element()>([] { return column({sizedBox(10, 200'000)}); })
            << QStringLiteral("taller");
        QTest::newRow("no content") << std::function<Element()>([] { return Element(); })
                                    << QStringLiteral("without content");
    }
    void aFailedRenderGivesNoImageAndOneReport()
    {
        QFETCH(std::function<Element()>, content);
        QFETCH(QString, reason);
        // On the calling thread the failure is an exception. The sink is installed only after
        // this, so the single event counted below belongs to the worker.
        QVERIFY_THROWS_EXCEPTION(std::exception, PageRenderer::render(PrintDocument {content()}));
        ScopedRecordingSink sink;
        const auto page = TestWait::waitFor(PageRenderer::renderOnWorker(PrintDocument {content()}));
        QVERIFY(!page);
        QCOMPARE(sink->events().size(), 1);
        // The reason is looked up as part of the message; rewording the renderer's errors means
        // changing the data rows too.
        QVERIFY2(sink->events()[0].message.contains(reason), qPrintable(sink->events()[0].message));
    }
};

QTEST_MAIN(PrintLayoutTest)
#include "tst_print_layout.moc"
