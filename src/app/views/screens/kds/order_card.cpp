/*
 * Draws one kitchen ticket and turns taps on it into changes of the line flags. The local widgets
 * in the unnamed namespace paint the parts; build() creates them once and refresh() fills them
 * from m_receipt, so m_receipt is the single source of what is shown. A tap goes through onItem or
 * onCompleteOrder, which change m_receipt, store the flags and then call refresh(). The timer runs
 * apart from that: tick() rewrites only its label and keeps m_timerText and m_late, which
 * refresh() reads back so that a redraw does not lose them.
 */
#include "views/screens/kds/order_card.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/kds/kds_logic.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_network_image_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Colours are written as 0xAARRGGBB. They are turned into a QColor with QColor::fromRgba, because
// the plain QColor(QRgb) constructor drops the alpha part.
constexpr QRgb lightGrey = 0xFFF1F1F1;
constexpr QRgb alertRed = 0xFFE84242;
constexpr QRgb doneGreen = 0xFF2C9A45;
constexpr QRgb idleText = 0xFF8E8E93;
constexpr QRgb idleIcon = 0xFFD1D1D6;
constexpr QRgb checkGreen = 0xFF34C759;
constexpr QRgb lineDone = 0xFFB9F8C9;
// The one translucent colour here: alpha 0x26 is 38 of 255, about 15 percent red over whatever
// lies behind the line.
constexpr QRgb lineReturned = 0x26FA0000;
constexpr QRgb linePlain = 0xFFF2F2F7;
constexpr QRgb badgeReturn = 0xFFD72A2A;
constexpr QRgb badgePreparing = 0xFFED7F34;
constexpr QRgb badgeNew = 0xFF34C759;
constexpr QRgb channelAmber = 0xFFFEAA00;

QFont cardFont(double size, bool bold = false)
{
    QFont f = AppTextStyle::createTextStyle(size);
    f.setBold(bold);
    return f;
}

QLabel *label(const QString &name, double size, bool bold, QWidget *parent)
{
    auto *made = new QLabel(parent);
    made->setObjectName(name);
    made->setFont(cardFont(size, bold));
    return made;
}

// QLabel draws its text with the WindowText role, so changing that role on a copy of the label's
// own palette recolours the text and leaves its other colours alone.
void setInk(QLabel *target, QColor color)
{
    QPalette palette = target->palette();
    palette.setColor(QPalette::WindowText, color);
    target->setPalette(palette);
}

AppAssetImageBox::Options squareImage(double side)
{
    AppAssetImageBox::Options options;
    options.width = DesignUnits::r(side);
    options.height = DesignUnits::r(side);
    return options;
}

// Gives the restaurant data used to look up names, or null while there is no build context.
// Callers must test the result and must not delete it.
RestaurantProvider *catalogue()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return nullptr;
    }
    return &AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

// Looks the product up by id on each call and picks the Arabic or English name by the current
// language, so a refresh after a language change gives the new name. The result is empty when
// there is no provider, the item has no product id or no product matches.
QString productName(const KdsReceiptItem &item)
{
    const RestaurantProvider *restaurant = catalogue();
    if (!restaurant || !item.productId) {
        return {};
    }
    const bool english = AppLocalizations::of().isEnglish();
    for (const auto &product : restaurant->products()) {
        if (!product || product->id != item.productId) {
            continue;
        }
        QString name = (english ? product->en_name : product->ar_name).value_or(QString());
        // A matching size is added in brackets: a product "Tea" with the size "Large" becomes "Tea
        // (Large)". If no size has the item's sizeId, the bare product name is returned.
        if (item.sizeId && product->product_size) {
            for (const ProductSize &size : *product->product_size) {
                if (size.id == item.sizeId) {
                    name += QStringLiteral(" (") + (english ? size.en_size : size.ar_size).value_or(QString())
                        + QLatin1Char(')');
                    break;
                }
            }
        }
        return name;
    }
    return {};
}

// Finds the add-on by two ids together: the option and its product link must both match, so an
// entry that shares just one of them is passed over. Without a match the result is empty.
QString addOnName(const KdsReceiptSupplementaryOption &addOn)
{
    const RestaurantProvider *restaurant = catalogue();
    if (!restaurant) {
        return {};
    }
    const bool english = AppLocalizations::of().isEnglish();
    for (const auto &option : restaurant->supplementaryOptions()) {
        if (option && option->supplementary_option_id == addOn.supplementaryOptionId
            && option->id == addOn.productSupplementaryId) {
            return (english ? option->supplementary_option_en_name : option->supplementary_option_name)
                .value_or(QString());
        }
    }
    return {};
}

// The white rounded ground of a notes text with a red border.
QLabel *notesBox(const QString &name, QWidget *parent)
{
    auto *box = label(name, 12, false, parent);
    box->setWordWrap(true);
    // arg() fills the lowest numbered marker first, so the radius must come before the padding.
    box->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid #E84242; border-radius: %1px; padding: %2px; }")
            .arg(DesignUnits::ri(6))
            .arg(DesignUnits::ri(4)));
    return box;
}

// A small painted sign: the person before the cashier's name, and the
// check circle at the end of a line.
class Glyph final : public QWidget
{
public:
    enum class Kind { person, checkCircle };

    Glyph(Kind kind, double side, QWidget *parent)
        : QWidget(parent)
        , m_kind(kind)
    {
        setFixedSize(DesignUnits::ri(side), DesignUnits::ri(side));
    }

    void setColor(QColor color)
    {
        m_color = color;
        // A new colour shows only after a repaint, and update() queues one; several calls before
        // the next paint are merged.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel is kept free on each side so that the smoothed edges are not cut off at the
        // widget's border.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_kind == Kind::person) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x55, 0x55, 0x55));
            // The shape is all in fractions of the box. In a box 16 wide and high the head is 6.72
            // across, the gap 1.28, and the shoulders start at 8 from the top, 11.2 wide and 8
            // high.
            const double head = box.width() * 0.42;
            painter.drawEllipse(QRectF(box.center().x() - head / 2, box.top(), head, head));
            QPainterPath body;
            body.addRoundedRect(
                QRectF(box.left() + box.width() * 0.15, box.top() + head + box.height() * 0.08,
                    box.width() * 0.7, box.height() - head - box.height() * 0.08),
                box.width() * 0.3, box.width() * 0.3);
            painter.drawPath(body);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(box);
        // The stroke grows with the sign but stays at least 1.5 wide: a box of 20 gives 2.4, while
        // below 12.5 the minimum takes over.
        QPen pen(Qt::white, std::max(1.5, box.width() * 0.12));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // drawPath also fills an open path, so the circle's brush is taken away to leave just the
        // stroke of the tick.
        painter.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
        tick.lineTo(box.left() + box.width() * 0.73, box.top() + box.height() * 0.36);
        painter.drawPath(tick);
    }

private:
    Kind m_kind;
    QColor m_color = Qt::gray;
};

// The ground of the header box.
class HeaderBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(lightGrey));
        painter.drawRoundedRect(QRectF(rect()), DesignUnits::r(10), DesignUnits::r(10));
    }
};

// The status badge: white bold text on a rounded box of its colour.
class Badge final : public QLabel
{
public:
    explicit Badge(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("orderCardBadge"));
        setAlignment(Qt::AlignCenter);
        setFont(cardFont(15, true));
        setFixedSize(DesignUnits::wi(95), DesignUnits::hi(50));
        setInk(this, Qt::white);
    }

    // A plain field: setting it repaints nothing, so refresh() calls update() after writing it.
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), DesignUnits::r(10), DesignUnits::r(10));
        painter.setPen(Qt::white);
        painter.setFont(font());
        // The text is drawn here because this paintEvent replaces QLabel's own, which is not
        // called.
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
};

// The round channel logo; an amber circle while it cannot be shown.
class ChannelLogo final : public QWidget
{
public:
    explicit ChannelLogo(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("orderCardChannelLogo"));
        const int side = DesignUnits::ri(25);
        setFixedSize(side, side);
        AppNetworkImageBox::Options options;
        options.width = side;
        options.height = side;
        // A failed image gives an empty widget, which leaves the amber circle painted by this
        // parent visible behind it.
        options.errorBuilder = [] { return new QWidget; };
        m_image = new AppNetworkImageBox(std::nullopt, options, this);
        m_image->setGeometry(rect());
        // The paint depends on the image's state, so the end of a load has to trigger a repaint;
        // otherwise the amber circle could stay behind a loaded logo.
        QObject::connect(m_image, &AppNetworkImageBox::finished, this, [this] { update(); });
    }

    void setLink(const QString &link)
    {
        // refresh() runs after each tap, so an unchanged link is skipped instead of being set
        // again. A missing URL counts as an empty link here, and an empty link is passed on as no
        // URL.
        if (m_image->imageUrl().value_or(QString()) != link) {
            m_image->setImageUrl(link.isEmpty() ? std::nullopt : std::optional<QString>(link));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is painted under a loaded logo, so no amber shows through its transparent parts.
        if (m_image->state() == AppNetworkImageBox::State::loaded) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(channelAmber));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    AppNetworkImageBox *m_image;
};

// One ticket line: quantity, names, add-ons, notes and the check circle,
// on the ground of its state. A tap runs the card's onItem.
class ItemBox final : public QAbstractButton
{
public:
    // The labels and the check circle are children of the button. With plain text they leave mouse
    // presses unhandled, so a tap on them still reaches the button and counts as a click.
    explicit ItemBox(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(DesignUnits::hi(50));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(
            DesignUnits::wi(6), DesignUnits::hi(6), DesignUnits::wi(6), DesignUnits::hi(6));
        row->setSpacing(DesignUnits::wi(6));
        m_quantity = label(QStringLiteral("orderCardQuantity"), 14, true, this);
        // At least 35 units; a weight in Arabic needs more.
        m_quantity->setMinimumWidth(DesignUnits::wi(35));
        m_quantity->setAlignment(Qt::AlignCenter);
        // Set on the label itself so that it does not inherit a right-to-left direction from the
        // card.
        m_quantity->setLayoutDirection(Qt::LeftToRight);
        row->addWidget(m_quantity, 0, Qt::AlignVCenter);
        auto *names = new QVBoxLayout;
        names->setSpacing(DesignUnits::hi(2));
        m_name = label(QStringLiteral("orderCardProduct"), 14, true, this);
        m_name->setWordWrap(true);
        names->addWidget(m_name);
        m_addOns = label(QStringLiteral("orderCardAddOns"), 13, false, this);
        m_addOns->setWordWrap(true);
        names->addWidget(m_addOns);
        m_notesLabel = label(QStringLiteral("orderCardItemNotesLabel"), 12, true, this);
        names->addWidget(m_notesLabel);
        m_notes = notesBox(QStringLiteral("orderCardItemNotes"), this);
        names->addWidget(m_notes);
        // The names take the width that the quantity and the check circle leave over, and wrap
        // within it.
        row->addLayout(names, 1);
        m_check = new Glyph(Glyph::Kind::checkCircle, 22, this);
        m_check->setObjectName(QStringLiteral("orderCardCheck"));
        row->addWidget(m_check, 0, Qt::AlignVCenter);
    }

    // Rewrites the whole line from the item, so one box can serve another item later. The name
    // hides QWidget::show() for ItemBox; new boxes become visible through the layout they are
    // inserted into.
    void show(const KdsReceiptItem &item)
    {
        m_done = item.isCompletedByKDS;
        // A negative quantity marks a returned line: -2 is a return, while 0, 2 or a missing
        // quantity is not.
        m_returned = item.quantity && *item.quantity < 0;
        m_quantity->setText(kdsQuantityText(item));
        setInk(m_quantity, m_returned ? QColor::fromRgba(alertRed) : QColor(Qt::black));
        m_name->setText(productName(item));
        QStringList addOns;
        for (const auto &addOn : item.supplementaryOptions) {
            addOns.append(QStringLiteral("+ ") + addOnName(addOn));
        }
        m_addOns->setText(addOns.join(QLatin1Char('\n')));
        // Hidden labels take no room in the layout, so a line without add-ons or notes stays low.
        m_addOns->setVisible(!addOns.isEmpty());
        const QString notes = item.notesOnItem.value_or(QString());
        // The heading is translated anew on each call, which lets a language change reach existing
        // lines.
        m_notesLabel->setText(tx(Texts::Kds::notes) + QLatin1Char(':'));
        m_notes->setText(notes);
        m_notesLabel->setVisible(!notes.isEmpty());
        m_notes->setVisible(!notes.isEmpty());
        m_check->setColor(QColor::fromRgba(m_done ? checkGreen : idleIcon));
        update();
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // Wrapped names make the height depend on the width. If the layout needs 30 at a given width
    // and hi(50) gives 50, the answer is 50; if it needs 80, the answer is 80.
    int heightForWidth(int width) const override
    {
        return std::max(DesignUnits::hi(50), layout()->totalHeightForWidth(width));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Done is tested before returned, so a returned line that has been ticked off gets the
        // green ground; its quantity stays red, as that depends on m_returned alone.
        const QRgb ground = m_done ? lineDone : m_returned ? lineReturned : linePlain;
        painter.fillRect(rect(), QColor::fromRgba(ground));
    }

private:
    QLabel *m_quantity;
    QLabel *m_name;
    QLabel *m_addOns;
    QLabel *m_notesLabel;
    QLabel *m_notes;
    Glyph *m_check;
    bool m_done = false;
    bool m_returned = false;
};

// "Complete Order": green with white text once every line is done, light
// grey otherwise; always tappable.
class CompleteButton final : public QAbstractButton
{
public:
    explicit CompleteButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("orderCardComplete"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(DesignUnits::wi(224), DesignUnits::hi(50));
        setText(tx(Texts::Kds::completeOrder));
    }

    // Changes only the look. What a tap does is decided in onCompleteOrder from the ticket itself.
    // Writing this field needs an update() afterwards.
    bool ready = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(ready ? doneGreen : lightGrey));
        painter.drawRoundedRect(QRectF(rect()), DesignUnits::r(10), DesignUnits::r(10));
        const QColor ink = ready ? QColor(Qt::white) : QColor::fromRgba(idleText);
        QFont f = cardFont(15, true);
        painter.setFont(f);
        const QFontMetricsF metrics(f);
        const double side = DesignUnits::r(20);
        const double gap = DesignUnits::w(8);
        const double textWidth = metrics.horizontalAdvance(text());
        // Icon, gap and text are centred as one block. With a width of 224, an icon of 20, a gap
        // of 8 and text of 100, start is 48: left to right puts the icon at 48 and the text at 76,
        // right to left puts the text at 48 and the icon at 156.
        const double start = (width() - side - gap - textWidth) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF iconBox(rtl ? width() - start - side : start, (height() - side) / 2, side, side);
        AppIcons::kdsOrderDone().paint(
            painter, iconBox, ready ? QColor(Qt::white) : QColor::fromRgba(idleIcon));
        painter.setPen(ink);
        // One extra unit of width keeps rounding from clipping the last letter.
        const QRectF textBox(rtl ? start : start + side + gap, 0, textWidth + 1, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The print button at the end of the top row.
class PrintButton final : public QAbstractButton
{
public:
    explicit PrintButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("orderCardPrint"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(DesignUnits::ri(34), DesignUnits::ri(34));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(lightGrey));
        painter.drawRoundedRect(QRectF(rect()), DesignUnits::r(8), DesignUnits::r(8));
        // The icon takes 60 percent of the button and is centred: in a button of 34 it is 20.4
        // wide with 6.8 on each side.
        const double side = width() * 0.6;
        AppIcons::printer().paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

// Puts an optional icon and a label in a row of their own. Adding them to the layout makes the row
// their parent, and refresh() relies on this when it hides the pager's row through parentWidget().
// A null icon gives a row with the label alone.
QWidget *iconWithLabel(AppAssetImageBox *icon, QLabel *text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignUnits::wi(4));
    if (icon) {
        layout->addWidget(icon);
    }
    layout->addWidget(text);
    // The stretch at the end keeps the icon and text together at the leading edge.
    layout->addStretch();
    return row;
}

} // namespace

OrderCard::OrderCard(QWidget *parent)
    : QWidget(parent)
{
    build();
}

// build() has to come first, since setReceipt writes into the widgets that it creates.
OrderCard::OrderCard(const KdsReceiptCollection &receipt, bool isInTheCompletedPage, QWidget *parent)
    : QWidget(parent)
{
    build();
    setReceipt(receipt, isInTheCompletedPage);
}

OrderCard::~OrderCard() = default;

// Runs once per card, from the constructors. It creates every widget that refresh() uses without a
// null check, so a new member used there must be created here. Widgets get their Qt parent here
// and are deleted with the card.
void OrderCard::build()
{
    setObjectName(QStringLiteral("orderCard"));
    auto *column = new QVBoxLayout(this);
    const int pad = DesignUnits::ri(10);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(DesignUnits::hi(8));

    auto *top = new QHBoxLayout;
    top->setSpacing(DesignUnits::wi(6));
    auto *person = new Glyph(Glyph::Kind::person, 18, this);
    top->addWidget(person);
    m_cashier = label(QStringLiteral("orderCardCashier"), 14, false, this);
    // With the Ignored policy and a minimum of 1, a long cashier name cannot widen the card; the
    // label just takes the room left beside the print button.
    m_cashier->setMinimumWidth(1);
    m_cashier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_cashier, 1);
    auto *print = new PrintButton(this);
    m_print = print;
    connect(print, &QAbstractButton::clicked, this, &OrderCard::onPrint);
    top->addWidget(print);
    column->addLayout(top);

    m_header = new HeaderBox(this);
    m_header->setObjectName(QStringLiteral("orderCardHeader"));
    m_header->setMinimumHeight(DesignUnits::hi(90));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(
        DesignUnits::wi(8), DesignUnits::hi(8), DesignUnits::wi(8), DesignUnits::hi(8));
    auto *start = new QVBoxLayout;
    start->setSpacing(DesignUnits::hi(3));
    m_diningIcon = new AppAssetImageBox(AppIcons::kdsTakeaway(), squareImage(20), m_header);
    m_number = label(QStringLiteral("orderCardNumber"), 16, true, m_header);
    start->addWidget(iconWithLabel(m_diningIcon, m_number, m_header));
    auto *onlineText = label(QStringLiteral("orderCardOnline"), 13, true, m_header);
    onlineText->setText(tx(Texts::Kds::online));
    m_online = iconWithLabel(
        new AppAssetImageBox(AppIcons::onlineOrders(), squareImage(18), m_header), onlineText, m_header);
    start->addWidget(m_online);
    m_pager = label(QStringLiteral("orderCardPager"), 13, false, m_header);
    m_pager->setLayoutDirection(Qt::LeftToRight);
    start->addWidget(iconWithLabel(nullptr, m_pager, m_header));

    auto *typeRow = new QWidget(m_header);
    auto *typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(DesignUnits::wi(4));
    auto *logo = new ChannelLogo(typeRow);
    m_channelLogo = logo;
    typeLayout->addWidget(logo);
    m_type = label(QStringLiteral("orderCardType"), 13, true, typeRow);
    typeLayout->addWidget(m_type);
    m_table = new QWidget(typeRow);
    m_table->setObjectName(QStringLiteral("orderCardTable"));
    auto *tableLayout = new QHBoxLayout(m_table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(DesignUnits::wi(2));
    // The opening bracket is a label of its own because the table icon stands between it and the
    // number. refresh() adds the closing bracket to the number, so table 7 reads as bracket, icon,
    // "7)".
    tableLayout->addWidget(label(QStringLiteral("orderCardTableOpen"), 13, true, m_table));
    qobject_cast<QLabel *>(tableLayout->itemAt(0)->widget())->setText(QStringLiteral("("));
    tableLayout->addWidget(new AppAssetImageBox(AppIcons::receiptTable(), squareImage(16), m_table));
    m_tableNumber = label(QStringLiteral("orderCardTableNumber"), 13, true, m_table);
    tableLayout->addWidget(m_tableNumber);
    typeLayout->addWidget(m_table);
    typeLayout->addStretch();
    start->addWidget(typeRow);

    m_time = label(QStringLiteral("orderCardTime"), 13, false, m_header);
    m_time->setLayoutDirection(Qt::LeftToRight);
    start->addWidget(iconWithLabel(nullptr, m_time, m_header));
    m_itemsCount = label(QStringLiteral("orderCardItemsCount"), 13, false, m_header);
    start->addWidget(m_itemsCount);
    headerRow->addLayout(start, 1);

    auto *end = new QVBoxLayout;
    end->setSpacing(DesignUnits::hi(6));
    m_badge = new Badge(m_header);
    end->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_timer = label(QStringLiteral("orderCardTimer"), 14, true, m_header);
    m_timer->setAlignment(Qt::AlignCenter);
    // A fixed box: the text changing every second relays nothing out.
    m_timer->setFixedSize(DesignUnits::wi(95), DesignUnits::hi(18));
    end->addWidget(m_timer);
    // Takes the spare height, so the badge and timer stay at the top of the header.
    end->addStretch();
    headerRow->addLayout(end);
    column->addWidget(m_header);

    m_linesArea = new QScrollArea(this);
    m_linesArea->setObjectName(QStringLiteral("orderCardLines"));
    m_linesArea->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, which makes long names wrap; with the horizontal
    // bar off, they could not be scrolled sideways.
    m_linesArea->setWidgetResizable(true);
    m_linesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *linesBody = new QWidget;
    linesBody->setAutoFillBackground(false);
    m_linesColumn = new QVBoxLayout(linesBody);
    m_linesColumn->setContentsMargins(0, 0, 0, 0);
    m_linesColumn->setSpacing(DesignUnits::hi(4));
    // This stretch stays the last entry and pushes the lines to the top. refreshLines inserts each
    // line in front of it.
    m_linesColumn->addStretch();
    m_linesArea->setWidget(linesBody);
    m_linesArea->viewport()->setAutoFillBackground(false);
    // The only stretching part of the column: spare height goes to the lines, and a long ticket
    // scrolls here instead of pushing out the button.
    column->addWidget(m_linesArea, 1);

    m_notes = new QWidget(this);
    m_notes->setObjectName(QStringLiteral("orderCardNotes"));
    auto *notesColumn = new QVBoxLayout(m_notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(DesignUnits::hi(4));
    auto *divider = new QFrame(m_notes);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #E84242;"));
    notesColumn->addWidget(divider);
    // No member keeps this label; refresh() finds it by this object name and uses the result
    // unchecked, so the two names must stay equal.
    notesColumn->addWidget(label(QStringLiteral("orderCardNotesLabel"), 13, true, m_notes));
    m_notesText = notesBox(QStringLiteral("orderCardNotesText"), m_notes);
    notesColumn->addWidget(m_notesText);
    column->addWidget(m_notes);

    auto *complete = new CompleteButton(this);
    // The header knows only the base class, as CompleteButton is local to this source file.
    // refresh() casts back with static_cast, so the object stored here must really be of that
    // type; the badge, channel logo and lines follow the same rule.
    m_complete = complete;
    connect(complete, &QAbstractButton::clicked, this, &OrderCard::onCompleteOrder);
    column->addWidget(complete, 0, Qt::AlignHCenter);
}

// Binds a ticket to the card, replacing the old one whole, including line flags changed by taps.
// The comparison with the old uuid must happen before m_receipt is overwritten.
void OrderCard::setReceipt(const KdsReceiptCollection &receipt, bool isInTheCompletedPage)
{
    // An update of the same ticket keeps its timer text, late mark and scroll position. A ticket
    // without a uuid cannot be recognised again, so it counts as a new one each time.
    if (receipt.uuid != m_receipt.uuid || !receipt.uuid) {
        // Another ticket: its timer starts afresh.
        m_late = false;
        m_timerText.clear();
        m_linesArea->verticalScrollBar()->setValue(0);
    }
    m_receipt = receipt;
    m_isInTheCompletedPage = isInTheCompletedPage;
    // The object name follows the ticket, so a reused card is found under the uuid it shows now.
    setObjectName(QStringLiteral("orderCard_") + uuid());
    refresh();
}

// Also the guard for tick(), which reads sentToKitchenAt without a further check.
bool OrderCard::hasTimer() const
{
    return !m_isInTheCompletedPage && m_receipt.sentToKitchenAt.has_value();
}

bool OrderCard::allDone() const
{
    return m_receipt.isCompletedByKDS();
}

// True only for a ticket that is begun but not finished: of three lines, one or two done give
// true, none or all three give false.
bool OrderCard::someDone() const
{
    if (allDone()) {
        return false;
    }
    for (const auto &item : m_receipt.items) {
        if (item.isCompletedByKDS) {
            return true;
        }
    }
    return false;
}

// One line with a missing, zero or positive quantity is enough to make this false: -1 and -2 give
// true, -1 and 2 give false.
bool OrderCard::allReturned() const
{
    for (const auto &item : m_receipt.items) {
        if (!item.quantity || *item.quantity >= 0) {
            return false;
        }
    }
    return true;
}

// A full return is tested first, so such a ticket keeps the return text even after its lines are
// ticked off.
QString OrderCard::badgeText() const
{
    if (allReturned()) {
        return tx(Texts::Kds::statusReturn);
    }
    if (allDone()) {
        return tx(Texts::Kds::statusCompleted);
    }
    return tx(someDone() ? Texts::Kds::statusPreparing : Texts::Kds::statusNew);
}

// The order differs from badgeText: done comes first here. A fully returned ticket whose lines are
// all ticked off therefore shows the return text on black, and on red before that.
QColor OrderCard::badgeColor() const
{
    if (allDone()) {
        return Qt::black;
    }
    if (allReturned()) {
        return QColor::fromRgba(badgeReturn);
    }
    return QColor::fromRgba(someDone() ? badgePreparing : badgeNew);
}

// m_timerText can still hold the last time when the same ticket moves to the completed view, so
// hasTimer() decides whether it is given out.
QString OrderCard::timerText() const
{
    return hasTimer() ? m_timerText : QString();
}

// Works out the text from the send time and now on each call instead of counting ticks, so a
// missed tick causes no drift.
void OrderCard::tick(const QDateTime &now)
{
    if (!hasTimer()) {
        return;
    }
    // Kept before the call because kdsElapsedText updates m_late; comparing the two limits the
    // palette change to the tick on which the flag flips.
    const bool wasLate = m_late;
    m_timerText = kdsElapsedText(*m_receipt.sentToKitchenAt, now, m_late);
    m_timer->setText(m_timerText);
    if (m_late != wasLate) {
        setInk(m_timer, QColor::fromRgba(alertRed));
    }
}

// Rewrites every part from m_receipt and the current language, so it can be repeated at will. It
// must follow each change to m_receipt that should be seen.
void OrderCard::refresh()
{
    m_cashier->setText(m_receipt.cashierName.value_or(QString()));
    // The table's id decides between dine-in and takeaway, while the number shown further down
    // depends on tableNumber alone.
    const bool dineIn = m_receipt.tableId.has_value();
    m_diningIcon->setIcon(dineIn ? AppIcons::kdsDienIn() : AppIcons::kdsTakeaway());
    m_number->setText(QStringLiteral("#") + m_receipt.orderNumber.value_or(QString()));
    m_online->setVisible(m_receipt.isOnlineOrder);
    const QString pager = m_receipt.pagerNumber.value_or(QString());
    m_pager->setText(tx(Texts::Kds::pager) + pager);
    // Hides the whole row made by iconWithLabel, not just the label, so no empty row is left
    // between its neighbours.
    m_pager->parentWidget()->setVisible(!pager.isEmpty());
    // A sales channel takes the place of the dining type: its logo and name are shown, and the
    // table is hidden even if the ticket has one. The dining icon beside the order number still
    // follows the table id.
    if (m_receipt.salesChannel) {
        static_cast<ChannelLogo *>(m_channelLogo)->setLink(m_receipt.salesChannel->logo);
        m_channelLogo->show();
        const bool english = AppLocalizations::of().isEnglish();
        m_type->setText((english ? m_receipt.salesChannel->en_name : m_receipt.salesChannel->ar_name)
                            .value_or(QString()));
        m_table->hide();
    } else {
        m_channelLogo->hide();
        m_type->setText(tx(dineIn ? Texts::Kds::dineIn : Texts::Kds::takeaway));
        m_table->setVisible(m_receipt.tableNumber.has_value());
        m_tableNumber->setText(QString::number(m_receipt.tableNumber.value_or(0)) + QLatin1Char(')'));
    }
    // The C locale keeps Latin digits and AM/PM in both languages, and the time is converted to
    // the station's local zone first: 13:05 there reads "1:05 PM". Without a send time the label
    // is empty.
    m_time->setText(m_receipt.sentToKitchenAt
            ? QLocale::c().toString(m_receipt.sentToKitchenAt->toLocalTime(), QStringLiteral("h:mm AP"))
            : QString());
    m_itemsCount->setText(AppLocalizations::of().format(Texts::Kds::items, qint64(m_receipt.items.size())));

    auto *badge = static_cast<Badge *>(m_badge);
    badge->color = badgeColor();
    badge->setText(badgeText());
    badge->update();
    m_timer->setVisible(hasTimer());
    // Puts back the text of the last tick, so a redraw between two ticks does not blank a running
    // timer. For a newly bound ticket it is empty until the next tick.
    m_timer->setText(timerText());
    setInk(m_timer, m_late ? QColor::fromRgba(alertRed) : QColor(Qt::black));

    refreshLines();

    const QString notes = m_receipt.notesOnOrder.value_or(QString());
    // The container also holds the red divider and the heading, so all of them vanish with empty
    // notes.
    m_notes->setVisible(!notes.isEmpty());
    m_notes->findChild<QLabel *>(QStringLiteral("orderCardNotesLabel"))
        ->setText(tx(Texts::Kds::notesOnOrder) + QLatin1Char(':'));
    m_notesText->setText(notes);

    auto *complete = static_cast<CompleteButton *>(m_complete);
    // Uses the same test as onCompleteOrder, so the button is green exactly when the next tap
    // would complete the ticket.
    complete->ready = allDone();
    complete->setVisible(!m_isInTheCompletedPage);
    complete->update();
}

// Reuses the line widgets and adds or removes only at the end. Going from five items to three
// deletes boxes 4 and 3; going back to four creates a new box 3. Box i thus stands for item i.
void OrderCard::refreshLines()
{
    const qsizetype count = m_receipt.items.size();
    while (m_lines.size() > count) {
        // Deleting the widget also takes it out of the layout and drops its click connection.
        delete m_lines.takeLast();
    }
    while (m_lines.size() < count) {
        auto *line = new ItemBox(m_linesArea->widget());
        // Captured by value in the click handler. It stays right because boxes are not moved or
        // removed from the middle.
        const int index = int(m_lines.size());
        line->setObjectName(QStringLiteral("orderCardItem_%1").arg(index));
        connect(line, &QAbstractButton::clicked, this, [this, index] { onItem(index); });
        m_linesColumn->insertWidget(index, line);
        m_lines.append(line);
    }
    for (qsizetype i = 0; i < count; ++i) {
        static_cast<ItemBox *>(m_lines.at(i))->show(m_receipt.items.at(i));
    }
}

// Stores one flag per line, in ticket order, under the ticket's uuid: three lines with the middle
// one open give true, false, true. The order matters, since the flags carry no line id.
void OrderCard::storeFlags()
{
    QList<bool> flags;
    flags.reserve(m_receipt.items.size());
    for (const auto &item : m_receipt.items) {
        flags.append(item.isCompletedByKDS);
    }
    storeKdsLineFlags(uuid(), flags);
}

void OrderCard::onItem(int index, bool setToTrue, bool useSetState)
{
    // Nothing changes on the completed view, and the range check keeps the list access below valid
    // for indexes from outside the card.
    if (m_isInTheCompletedPage || index < 0 || index >= m_receipt.items.size()) {
        return;
    }
    KdsReceiptItem &item = m_receipt.items[index];
    // A plain call flips the flag, so a second tap on a line undoes the first. With setToTrue a
    // line that is already done stays done.
    item.isCompletedByKDS = setToTrue ? true : !item.isCompletedByKDS;
    // Passing false changes just the flag in m_receipt; the caller must then store and refresh
    // itself, as onCompleteOrder does.
    if (useSetState) {
        storeFlags();
        refresh();
    }
}

// Works in two taps on an unfinished ticket. With one of three lines done, the first tap ticks off
// the other two and turns the button green; the second finds all done and completes the ticket.
void OrderCard::onCompleteOrder()
{
    if (m_isInTheCompletedPage) {
        return;
    }
    if (allDone()) {
        onCompleteReceipt(m_receipt);
        return;
    }
    // The lines are changed silently, so the flags are stored and the card redrawn once after the
    // loop and not once per line.
    for (int i = 0; i < m_receipt.items.size(); ++i) {
        onItem(i, true, false);
    }
    storeFlags();
    refresh();
}

// Has no check for the completed view, so printing works on both views.
void OrderCard::onPrint()
{
    onPrintReceipt(m_receipt);
}

void OrderCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margins of 2 at the sides, 1 above and 3 below are exactly the reach of the largest
    // shadow layer, so the shadow is not cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(2, 1, -2, -3);
    const double radius = DesignUnits::r(12);
    painter.setPen(Qt::NoPen);
    // Three faint layers, the largest first, form a soft shadow. For i = 3 the card grows by 2 at
    // the sides, 1 above and 3 below; for i = 1 it is only moved down by 1. Where they overlap the
    // black adds up, so the shadow is darkest next to the card.
    for (int i = 3; i > 0; --i) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(card.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    }
    // The white card goes on last and covers the middle of the shadow layers.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, radius, radius);
}

// On a language change refresh() looks up names, badge and headings again; m_receipt and the timer
// state are left as they are. The event then goes on to QWidget.
void OrderCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}
