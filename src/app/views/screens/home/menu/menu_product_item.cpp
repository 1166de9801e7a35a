/*
 * Draws a product tile in two steps: lookOf turns the product into finished texts and flags, and
 * paintTile draws from those alone, with a picture, a box and a reading direction, so it needs no
 * widget of its own. The widget joins the two and builds the look anew for every paint, which is
 * how changes in the product or the language reach the screen. Its picture arrives later through a
 * callback, and the placeholder stands in until then. Painting runs from back to front, with the
 * veil of an unavailable product last.
 */
#include "views/screens/home/menu/menu_product_item.h"

#include "data/models/product.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/amount_diagonal_cross_line.h"
#include "views/widgets/network_image_loader.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/stock_label.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {
constexpr QRgb brandBlue = 0xFF373873;
constexpr QRgb listPriceGrey = 0xFF686868;
constexpr QRgb veilBand = 0xFFFFE4E4;
constexpr QRgb veilText = 0xFFD23030;
constexpr double veilOpacity = 0.66;
constexpr double padding = 8;
constexpr double pictureHeight = 89;
constexpr double placeholderHeight = 50;
constexpr double radius = 10;

QFont tileFont(double size, bool bold)
{
    QFont f = AppTextStyle::createTextStyle(size);
    f.setBold(bold);
    return f;
}

// The riyal sign (75 % of the line height) then the number, left to right
// as the money labels draw it; returns the width used.
double paintAmount(QPainter &painter, QPointF baselineStart, const QString &text, const QFont &textFont,
    QColor colour, bool measureOnly = false)
{
    const QFontMetricsF metrics(textFont);
    const double sign = metrics.height() * 0.75;
    const double gap = DesignUnits::w(2);
    const double width = sign + gap + metrics.horizontalAdvance(text);
    // Measuring returns before the painter is touched, so callers can work out the layout first
    // and pass an empty position.
    if (measureOnly) {
        return width;
    }
    // The sign is centred in the line and then raised by half the descent. With ascent 16 and
    // descent 4 it is 15 high and runs from 15.5 to 0.5 above the baseline, level with the digits.
    const QRectF signBox(baselineStart.x(),
        baselineStart.y() - metrics.ascent() + (metrics.height() - sign) / 2 - metrics.descent() / 2, sign,
        sign);
    AppIcons::riyalIcon().paint(painter, signBox, colour);
    painter.setFont(textFont);
    painter.setPen(colour);
    painter.drawText(QPointF(baselineStart.x() + sign + gap, baselineStart.y()), text);
    return width;
}

// x of a span of `width` that starts at `start` from the reading start of
// `box`.
double fromStart(const QRectF &box, double start, double width, Qt::LayoutDirection direction)
{
    // For a box from 0 to 200, a start of 10 and a width of 50, x is 10 left to right and 140
    // right to left.
    return direction == Qt::RightToLeft ? box.right() - start - width : box.left() + start;
}

// One label serves all tiles and is used as a stamp. It is created at first use and not deleted,
// so no widget is destroyed during static destruction, after the application object has gone.
StockLabel &stockPainter()
{
    static StockLabel *label = [] {
        auto *created = new StockLabel(0);
        created->setAttribute(Qt::WA_DontShowOnScreen);
        return created;
    }();
    return *label;
}
} // namespace

// The result is a snapshot in the current language and keeps no link to the product, so it has to
// be built again after either changes.
MenuProductItem::Look MenuProductItem::lookOf(const Product &product, std::optional<qint64> salesChannelId)
{
    Look look;
    const bool english = AppLocalizations::of().isEnglish();
    look.name = (english ? product.en_name : product.ar_name).value_or(QString());
    look.imageUrl = product.image;
    const bool weight = product.isWeightProduct();
    // A product with sizes shows no price on its tile, unless it is sold by weight.
    look.showsPrice = !product.hasSizes() || weight;
    if (look.showsPrice) {
        double price = product.fullPriceWithTax(salesChannelId);
        std::optional<double> original = product.fullOriginalPriceWithTax();
        // The second, crossed-out price remains only when it differs from the price and no sales
        // channel is set. With price 8 and original 10 it is shown without a channel and dropped
        // with one. The comparison is made before the kilogram conversion, while both values are
        // in the same unit.
        if (!original || *original == price || salesChannelId) {
            original.reset();
        }
        // Catalogue prices of weight products are per gram; the tile shows a
        // kilogram.
        if (weight) {
            // A price of 0.045 per gram becomes 45 per kilogram; the original is scaled alike so
            // that the two stay comparable.
            price *= 1000;
            if (original) {
                *original *= 1000;
            }
            look.perKilogram = true;
            look.unitText = tx(Texts::Menu::perKilogram);
        }
        look.price = price;
        look.priceText = RiyalMoneyAmount::amountText(price, true);
        look.originalPrice = original;
        if (original) {
            look.originalPriceText = RiyalMoneyAmount::amountText(*original, true);
        }
    }
    // For other products the stock stays empty and paintTile leaves out the badge.
    if (product.isQuantityProduct() && !product.hasSizes()) {
        look.stock = product.quantity();
    }
    look.weightTab = weight;
    look.unavailable = product.isUnavailableBecauseOfQuantity();
    if (look.unavailable) {
        look.unavailableText = tx(Texts::Menu::unavailable);
    }
    return look;
}

// Shared by paintTile and resizeEvent, so the painted name and a title widget both start at the
// same distance below the picture. The width follows the box, while the height is fixed in design
// units.
QRectF MenuProductItem::pictureArea(const QRectF &box)
{
    const double pad = DesignUnits::r(padding);
    return QRectF(box.left() + pad, box.top() + pad, box.width() - 2 * pad, DesignUnits::h(pictureHeight));
}

// Painted under the logo and the picture alike, so it shows around the logo and through
// transparent parts of a picture.
void MenuProductItem::paintPictureBackground(QPainter &painter, const QRectF &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgba(0xFFF1F4F9));
    gradient.setColorAt(1, QColor::fromRgba(0xFFDCE2EC));
    QPainterPath path;
    path.addRoundedRect(area, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.fillPath(path, gradient);
}

void MenuProductItem::paintPlaceholder(QPainter &painter, const QRectF &area)
{
    // Limited to the area, so the logo cannot spill out of a low one. In an area 89 high, a 50
    // high box leaves 19.5 above and below.
    const double height = std::min(area.height(), DesignUnits::h(placeholderHeight));
    const QRectF box(area.left(), area.center().y() - height / 2, area.width(), height);
    AppImages::logo().paint(painter, box);
}

void MenuProductItem::paintCover(QPainter &painter, const QRectF &area, const QImage &picture)
{
    // The clip set below must not outlive this method, or it would cut off everything paintTile
    // draws afterwards.
    painter.save();
    QPainterPath path;
    path.addRoundedRect(area, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.setClipPath(path);
    // The picture fills the area without distortion and the excess is clipped. A 100 by 200
    // picture in a 200 by 89 area becomes 200 by 400 and loses 155.5 at the top and at the bottom.
    const QSizeF cover = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center() - QPointF(cover.width() / 2, cover.height() / 2), cover);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

// Every position derives from the box, so one painter can draw many tiles, and its state is
// restored at the end. Pass paintName as false when something else shows the name.
void MenuProductItem::paintTile(QPainter &painter, const QRectF &box, const Look &look, const QImage &picture,
    Qt::LayoutDirection direction, bool paintName)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(box, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.fillPath(tile, Qt::white);

    const QRectF area = pictureArea(box);
    paintPictureBackground(painter, area);
    if (picture.isNull()) {
        paintPlaceholder(painter, area);
    } else {
        paintCover(painter, area, picture);
    }

    const double pad = DesignUnits::r(padding);
    if (look.weightTab) {
        const double side = DesignUnits::r(26);
        // The tab sits in the top corner at the reading end: right for left to right, left for
        // right to left.
        const double x = direction == Qt::RightToLeft ? area.left() + DesignUnits::r(4)
                                                      : area.right() - side - DesignUnits::r(4);
        const QRectF tab(x, area.top() + DesignUnits::r(4), side, side);
        QPainterPath tabPath;
        tabPath.addRoundedRect(tab, DesignUnits::r(6), DesignUnits::r(6));
        painter.fillPath(tabPath, Qt::white);
        // An inset of 18 % on each side leaves the icon 64 % of the tab, about 16.6 of 26 units.
        AppImages::scale().paint(painter, tab.adjusted(side * 0.18, side * 0.18, -side * 0.18, -side * 0.18));
    }

    // No padding at the top: the name is placed from the picture's bottom edge, and the bottom row
    // is measured upwards from the tile's.
    const QRectF inner = box.adjusted(pad, 0, -pad, -pad);
    if (paintName) {
        const QFont nameFont = tileFont(16, false);
        const QFontMetricsF metrics(nameFont);
        const QRectF nameBox(
            inner.left(), area.bottom() + DesignUnits::h(8), inner.width(), metrics.height());
        painter.setFont(nameFont);
        painter.setPen(Qt::black);
        // The name has a single line here; what does not fit ends in an ellipsis.
        const QString elided = metrics.elidedText(look.name, Qt::ElideRight, nameBox.width());
        painter.drawText(nameBox,
            (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, elided);
    }

    // The bottom row: price part at the start, stock badge at the end.
    const QFont priceFont = tileFont(18, true);
    const QFontMetricsF priceMetrics(priceFont);
    // Price, unit and original price share this baseline, so their different font sizes still line
    // up.
    const double baseline = inner.bottom() - priceMetrics.descent() - DesignUnits::h(4);
    if (look.showsPrice) {
        const QColor brand = QColor::fromRgba(brandBlue);
        // Measured before drawing, because right to left the left edge depends on the whole width.
        double used = paintAmount(painter, {}, look.priceText, priceFont, brand, true);
        const QFont unitFont = tileFont(12, true);
        double unitWidth = look.perKilogram ? QFontMetricsF(unitFont).horizontalAdvance(look.unitText) : 0;
        // The left edge of price and unit together. With inner from 8 to 192, a price 60 wide and
        // a unit 20 wide, right to left gives x = 112, the unit at 112 and the price at 132; left
        // to right gives the price at 8 and the unit at 68.
        double x = fromStart(inner, 0, used + unitWidth, direction);
        if (direction == Qt::RightToLeft) {
            // The unit text reads after the price, to its left.
            paintAmount(painter, QPointF(x + unitWidth, baseline), look.priceText, priceFont, brand);
            if (look.perKilogram) {
                painter.setFont(unitFont);
                painter.setPen(brand);
                painter.drawText(QPointF(x, baseline), look.unitText);
            }
        } else {
            paintAmount(painter, QPointF(x, baseline), look.priceText, priceFont, brand);
            if (look.perKilogram) {
                painter.setFont(unitFont);
                painter.setPen(brand);
                painter.drawText(QPointF(x + used, baseline), look.unitText);
            }
        }
        // From here the width includes the unit, so the original price starts beyond both. In the
        // same example it begins 86 from the reading start with a gap of 6: at 94 left to right,
        // or at 66 right to left when it is 40 wide.
        used += unitWidth;
        if (look.originalPrice) {
            const QFont listFont = tileFont(14, false);
            const QColor grey = QColor::fromRgba(listPriceGrey);
            const double listWidth = paintAmount(painter, {}, look.originalPriceText, listFont, grey, true);
            const double lx = fromStart(inner, used + DesignUnits::w(6), listWidth, direction);
            paintAmount(painter, QPointF(lx, baseline), look.originalPriceText, listFont, grey);
            const QFontMetricsF listMetrics(listFont);
            // Text is placed by its baseline but the line needs a rectangle, so the top is found
            // by going up one ascent.
            AmountDiagonalCrossLine::paint(
                painter, QRectF(lx, baseline - listMetrics.ascent(), listWidth, listMetrics.height()));
        }
    }
    if (look.stock) {
        StockLabel &stock = stockPainter();
        // The shared label still carries the quantity and size of the tile drawn before, so both
        // are set before it is rendered.
        stock.setQuantity(*look.stock);
        stock.resize(stock.sizeHint());
        const QSizeF size = stock.sizeHint();
        const double x = direction == Qt::RightToLeft ? inner.left() : inner.right() - size.width();
        const QPointF at(x, inner.bottom() - size.height() - DesignUnits::h(2));
        // The translation moves the label to its place and must be undone before the veil is drawn
        // in tile coordinates.
        painter.save();
        painter.translate(at);
        // Without the window background flag the label's own background is not filled in, and the
        // white of the tile stays behind it.
        stock.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
    }

    // Drawn after everything else, so that it fades the picture, the price and the stock together.
    // The band and its text come after the veil and keep their full colour.
    if (look.unavailable) {
        QColor veil(Qt::white);
        veil.setAlphaF(float(veilOpacity));
        painter.fillPath(tile, veil);
        const QFont bandFont = tileFont(12, true);
        const double bandHeight = DesignUnits::h(34);
        const QRectF band(box.left(), box.center().y() - bandHeight / 2, box.width(), bandHeight);
        painter.fillRect(band, QColor::fromRgba(veilBand));
        const double icon = DesignUnits::r(18);
        const double textWidth = QFontMetricsF(bandFont).horizontalAdvance(look.unavailableText);
        const double total = icon + DesignUnits::w(6) + textWidth;
        // Icon, gap and text are centred as one group. With a text 40 wide the group is 64, so
        // around a centre of 100 it starts at 68: left to right the icon is at 68 and the text at
        // 92, right to left the text is at 68 and the icon at 114.
        const double startX = band.center().x() - total / 2;
        const bool rtl = direction == Qt::RightToLeft;
        const QRectF iconBox(rtl ? startX + total - icon : startX, band.center().y() - icon / 2, icon, icon);
        AppIcons::productUnavailable().paint(painter, iconBox);
        painter.setFont(bandFont);
        painter.setPen(QColor::fromRgba(veilText));
        const QRectF textBox(
            rtl ? startX : startX + icon + DesignUnits::w(6), band.top(), textWidth, band.height());
        painter.drawText(textBox, Qt::AlignCenter, look.unavailableText);
    }
    painter.restore();
}

// A title widget, when given, becomes a child of the tile, is deleted with it and takes the place
// of the painted name. Without one the tile paints the name itself.
MenuProductItem::MenuProductItem(
    std::shared_ptr<Product> product, std::optional<qint64> salesChannelId, QWidget *title, QWidget *parent)
    : QWidget(parent)
    , m_product(std::move(product))
    , m_salesChannelId(salesChannelId)
    , m_title(title)
{
    setObjectName(QStringLiteral("menuProductItem"));
    if (m_title) {
        m_title->setParent(this);
    }
    // Requested once, for the image the product has at this moment.
    loadPicture();
}

MenuProductItem::Look MenuProductItem::look() const
{
    // Not cached: each call reads the product again. Without a product the result is a default
    // look.
    return m_product ? lookOf(*m_product, m_salesChannelId) : Look {};
}

void MenuProductItem::loadPicture()
{
    if (!m_product || m_product->image.isEmpty()) {
        return;
    }
    // The picture may arrive after the tile has been destroyed; the guarded pointer is then null
    // and the picture is dropped. A null image leaves the placeholder in place.
    QPointer<MenuProductItem> self(this);
    NetworkImageLoader::instance().load(QUrl(m_product->image), this, [self](const QImage &image) {
        if (self) {
            self->m_picture = image;
            self->update();
        }
    });
}

void MenuProductItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_title) {
        const QRectF area = pictureArea(QRectF(rect()));
        const double pad = DesignUnits::r(padding);
        // The same left edge and gap as the painted name, but 44 units high instead of one line of
        // text.
        m_title->setGeometry(
            QRectF(pad, area.bottom() + DesignUnits::h(8), width() - 2 * pad, DesignUnits::h(44)).toRect());
    }
}

void MenuProductItem::changeEvent(QEvent *event)
{
    // A repaint is enough, since no text is stored: paintEvent fetches the look and the layout
    // direction again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void MenuProductItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTile(painter, QRectF(rect()), look(), m_picture, layoutDirection(), !m_title);
}
