/*
 * Draws the cashier's current order for the customer and, except on phones, a coupon keypad that
 * slides over it. The provider's change signal leads to redraw(), which reads the order JSON,
 * drops the old content and builds a new widget tree with the free functions below. Those look up
 * names and pictures in the menu snapshot but take amounts from the order. The keypad and its
 * button sit outside the layout, so placeOverlay() positions them by hand from m_slide, which the
 * animation drives. A typed code goes through onDoneInputCoupon(), and success closes the keypad
 * through switchCouponsShow().
 */
#include "views/screens/client_side/orders_tap/orders_tap.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/named_periods.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/design_units.h"
#include "views/screens/client_side/client_side_logic.h"
#include "views/screens/client_side/client_side_theme.h"
#include "views/screens/client_side/frosted_panel.h"
#include "views/screens/client_side/mirrored_record.h"
#include "views/screens/client_side/orders_tap/client_coupons_dialog.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace {
using Theme = ClientSideTheme;

QString english(const TextPair &pair)
{
    return QString::fromUtf8(pair.en);
}

// Looks the provider up again at each call instead of keeping a pointer in the widget.
ClientSideScreenProvider &display()
{
    return AppNavigationHandler::getBuildContext().read<ClientSideScreenProvider>();
}

// Reads an id as an integer. An absent number stays nullopt instead of becoming 0, so the callers
// skip the menu lookup and cannot match an entry whose id happens to be 0.
std::optional<qint64> whole(const Json &object, const char *key)
{
    const auto value = MirroredRecord::number(object, key);
    if (!value) {
        return std::nullopt;
    }
    return qint64(*value);
}

// Turns the quantity into text whatever JSON type it arrives as: 2 gives "2", 1.5 gives "1.5", and
// a string is shown as it stands. A missing, null or otherwise typed value counts as one piece.
QString quantityText(const Json &object)
{
    const auto it = object.find("quantity");
    if (it == object.end() || it->is_null()) {
        return QStringLiteral("1");
    }
    if (it->is_number_integer()) {
        return QString::number(it->get<qint64>());
    }
    if (it->is_number()) {
        return QString::number(it->get<double>());
    }
    if (it->is_string()) {
        return JsonText::toQString(it->get<std::string>());
    }
    return QStringLiteral("1");
}

QFrame *divider(const QColor &colour)
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("invoiceDivider"));
    line->setFixedHeight(1);
    // HexArgb keeps the alpha channel in the style sheet: black with alpha 30 becomes #1e000000.
    // The default name() format would drop it and draw a solid black line.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name(QColor::HexArgb)));
    return line;
}

// Text and riyal icon share one colour, so an amount matches the row it stands in. The widget has
// no parent yet; the layout it is added to gives it one.
RiyalMoneyLabelWithAmount *money(double amount, const QFont &font, const QColor &colour)
{
    RiyalMoneyLabelWithAmount::Options options;
    options.amount = amount;
    options.textStyle = font;
    options.textColor = colour;
    options.iconColor = colour;
    options.shortForm = true;
    return new RiyalMoneyLabelWithAmount(options);
}

// One line of the order: "x" quantity, name and size, gift icon or price.
QWidget *invoiceProductItem(const QString &name, const QString &quantity, std::optional<double> fullPrice,
    std::optional<QString> sizeName, bool isProductRow, bool showDivider, bool isGift, const QColor &colour)
{
    auto *item = new QWidget;
    item->setObjectName(
        isProductRow ? QStringLiteral("invoiceProductItem") : QStringLiteral("invoiceOptionItem"));
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::hi(6));
    auto *row = new QHBoxLayout;
    // Product rows are bold at size 15 in the full colour. Option rows are normal at size 13 with
    // alpha 190 of 255, so they read as details of the product above them.
    const QFont font = Theme::font(isProductRow ? 15 : 13, isProductRow ? QFont::Bold : QFont::Normal);
    const QColor textColour
        = isProductRow ? colour : QColor(colour.red(), colour.green(), colour.blue(), 190);
    auto *count = new QLabel(QStringLiteral("x") + quantity);
    count->setObjectName(QStringLiteral("invoiceItemQuantity"));
    count->setFont(font);
    Theme::setTextColor(count, textColour);
    row->addWidget(count);
    QString text = name;
    // A product with a size reads like "Tea  (Large)"; without one the name stands alone.
    if (sizeName) {
        text += QStringLiteral("  (") + *sizeName + QStringLiteral(")");
    }
    auto *nameLabel = new QLabel(text);
    nameLabel->setObjectName(QStringLiteral("invoiceItemName"));
    nameLabel->setFont(font);
    nameLabel->setWordWrap(true);
    Theme::setTextColor(nameLabel, textColour);
    // The stretch of 1 gives the name the spare width, which pushes the gift icon or price to the
    // far end and lets long names wrap.
    row->addWidget(nameLabel, 1);
    // A gift shows the icon in place of its price, even when the order carries a full_price for
    // it. For other lines a missing price is drawn as 0.
    if (isGift) {
        AppAssetImageBox::Options icon;
        icon.color = AppColors::red();
        icon.width = Theme::w(22);
        icon.height = Theme::w(22);
        auto *gift = new AppAssetImageBox(AppIcons::receiptGift(), icon);
        gift->setObjectName(QStringLiteral("invoiceItemGift"));
        row->addWidget(gift);
    } else {
        auto *price = money(fullPrice.value_or(0), font, Theme::accent());
        price->setObjectName(QStringLiteral("invoiceItemPrice"));
        row->addWidget(price);
    }
    column->addLayout(row);
    if (showDivider) {
        column->addWidget(divider(QColor(0, 0, 0, 30)));
    }
    return item;
}

// A receipt row: its title, then the label and the amount.
QWidget *invoiceTotalItem(const QString &name, const QString &title, const QString &labelText,
    std::optional<double> amount, bool showDivider, std::optional<QColor> background, const QColor &colour,
    std::optional<QFont> textStyle = std::nullopt)
{
    auto *item = new QWidget;
    item->setObjectName(name);
    auto *column = new QVBoxLayout(item);
    column->setSpacing(Theme::hi(8));
    if (background) {
        item->setAttribute(Qt::WA_StyledBackground);
        // The name serves as both object name and style sheet selector, so it has to be a valid
        // id. The selector keeps the rounded background on this row and off its labels, which are
        // child widgets.
        item->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                                .arg(name, background->name())
                                .arg(Theme::wi(12)));
        column->setContentsMargins(Theme::wi(16), Theme::hi(12), Theme::wi(16), Theme::hi(12));
    } else {
        column->setContentsMargins(0, 0, 0, 0);
    }
    // The same font is used for title, caption and amount; callers pass one only to depart from
    // the medium size 16.
    QFont font = textStyle.value_or(Theme::font(16, QFont::Medium));
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("invoiceTotalTitle"));
    heading->setFont(font);
    Theme::setTextColor(heading, colour);
    column->addWidget(heading);
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(labelText);
    caption->setFont(font);
    Theme::setTextColor(caption, colour);
    row->addWidget(caption);
    row->addStretch(1);
    auto *value = money(amount.value_or(0), font, colour);
    value->setObjectName(QStringLiteral("invoiceTotalAmount"));
    row->addWidget(value);
    column->addLayout(row);
    if (showDivider) {
        column->addWidget(divider(QColor(colour.red(), colour.green(), colour.blue(), 50)));
    }
    return item;
}

// The rows of the receipt in order; the gift row decides the tax divider.
void receiptRows(QVBoxLayout *into, const Json &receipt, const QColor &colour)
{
    // The subtotal depends on the key being present, not on its value: a receipt_amount of 0 still
    // gets a row, while a receipt without the key gets none. The rows below need a value above 0
    // instead.
    const auto subtotal = receipt.is_object() && receipt.contains("receipt_amount")
        ? std::optional<double>(MirroredRecord::number(receipt, "receipt_amount").value_or(0))
        : std::nullopt;
    const double tobacco = MirroredRecord::number(receipt, "tobacco_tax_value").value_or(0);
    // Two kinds of discount share one row: a coupon_value of 5 and a products discount of 3 show
    // as 8, without a minus sign.
    const double discount = MirroredRecord::number(receipt, "coupon_value").value_or(0)
        + MirroredRecord::number(receipt, "products_discount_from_server_value").value_or(0);
    const double tax = MirroredRecord::number(receipt, "tax_value").value_or(0);
    const double gift = MirroredRecord::number(receipt, "gift_value").value_or(0);
    using namespace Texts::ClientSide;
    if (subtotal) {
        into->addWidget(invoiceTotalItem(QStringLiteral("subtotalRow"), english(Texts::ClientSide::subtotal),
            Theme::arabic(subtotalLabel), subtotal, true, std::nullopt, colour));
    }
    if (tobacco > 0) {
        into->addWidget(invoiceTotalItem(QStringLiteral("tobaccoRow"), english(tobaccoTax),
            Theme::arabic(tobaccoTax), tobacco, true, std::nullopt, colour));
    }
    if (discount > 0) {
        into->addWidget(invoiceTotalItem(QStringLiteral("discountRow"), english(Texts::ClientSide::discount),
            Theme::arabic(Texts::ClientSide::discount), discount, true, std::nullopt, colour));
    }
    if (tax > 0) {
        into->addWidget(invoiceTotalItem(QStringLiteral("taxRow"), english(Texts::ClientSide::tax),
            Theme::arabic(Texts::ClientSide::tax), tax, gift > 0, std::nullopt, colour));
    }
    // The gift amount is green whatever colour the caller chose, on the phone's accent panel as
    // well as on the tablet's grey one.
    if (gift > 0) {
        into->addWidget(invoiceTotalItem(QStringLiteral("giftRow"), english(giftCard),
            Theme::arabic(giftCard), gift, false, std::nullopt, AppColors::green()));
    }
}

// The band is built even without a receipt: redraw() then passes JSON null, and an amount that
// cannot be read shows as 0.
QWidget *totalBand(const Json &receipt)
{
    using namespace Texts::ClientSide;
    return invoiceTotalItem(QStringLiteral("totalRow"), english(total), Theme::arabic(total),
        MirroredRecord::number(receipt, "receipt_final_amount").value_or(0), false, Theme::accent(),
        Qt::white, Theme::font(17, QFont::Bold));
}

// The order's lines with their options, on a frosted panel.
QWidget *itemsBox(const Json &order, double radius)
{
    auto *panel = new FrostedPanel(radius);
    panel->setObjectName(QStringLiteral("itemsBox"));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(Theme::wi(16), Theme::hi(16), Theme::wi(16), Theme::hi(16));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder follows the width of the scroll area, so long names wrap inside it and the list
    // scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *holder = new QWidget;
    auto *list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(Theme::hi(20));
    // product, size and option below point into this snapshot's lists, so they must not outlive
    // this function. The widgets receive the texts as QString values and keep no such pointer.
    const auto snapshot = display().productsSettingsFromCashier();
    Json items = Json::array();
    // The type and key are checked first because reading a missing key from a const Json is
    // undefined. An order without an items array gives an empty panel.
    if (order.is_object() && order.contains("items") && order["items"].is_array()) {
        items = order["items"];
    }
    // The last line of the whole list has no divider.
    int remainingLines = 0;
    // Counts products and options together before any row is built, since a row must know whether
    // another follows. A first product with two options and a second with none make 2 + 2 = 4.
    for (const auto &line : items) {
        ++remainingLines;
        if (line.is_object() && line.contains("supplementary_options")
            && line["supplementary_options"].is_array()) {
            remainingLines += int(line["supplementary_options"].size());
        }
    }
    for (const auto &line : items) {
        if (!line.is_object()) {
            continue;
        }
        const Product *product = nullptr;
        const ProductSize *size = nullptr;
        const auto productId = whole(line, "product_id");
        // Without a snapshot or an id, product stays null and the line is still shown with the
        // quantity and price from the order.
        if (snapshot && productId) {
            for (const auto &candidate : snapshot->products) {
                if (candidate.id == productId) {
                    product = &candidate;
                    break;
                }
            }
        }
        const auto sizeId = whole(line, "product_size_id");
        // Sizes belong to a product, so the search runs only inside the product just found; an
        // unknown product also leaves the size out.
        if (product && sizeId && product->product_size) {
            for (const auto &candidate : *product->product_size) {
                if (candidate.id == sizeId) {
                    size = &candidate;
                    break;
                }
            }
        }
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        AppNetworkImageBox::Options picture;
        picture.width = Theme::w(70);
        picture.height = Theme::h(90);
        picture.fit = Qt::KeepAspectRatioByExpanding;
        // A picture that fails to load leaves an empty widget, so the customer sees a blank space
        // and no error mark.
        picture.errorBuilder = [] { return new QWidget; };
        std::optional<QString> image;
        if (product && !product->image.isEmpty()) {
            image = product->image;
        }
        auto *pictureBox = new AppNetworkImageBox(image, picture);
        // The fixed size holds the column for lines without a picture too, which keeps the texts
        // of different lines aligned.
        pictureBox->setFixedSize(Theme::wi(70), Theme::hi(90));
        rowLayout->addWidget(pictureBox, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(Theme::hi(6));
        // The type is tested before get<bool>() because that call throws on another type. A value
        // such as 1 or "true" therefore does not mark a gift.
        const bool isGift
            = line.contains("is_gift") && line["is_gift"].is_boolean() && line["is_gift"].get<bool>();
        std::optional<QString> sizeName;
        if (size && size->ar_size) {
            sizeName = size->ar_size;
        }
        // Lowered before the row is built, so it tells how many rows come after this one. With the
        // count of 4 from above, the rows see 3, 2, 1 and 0, and the last one gets no divider.
        --remainingLines;
        // An unknown or unnamed product gets a single space as its name.
        texts->addWidget(
            invoiceProductItem(product && product->ar_name ? *product->ar_name : QStringLiteral(" "),
                quantityText(line), MirroredRecord::number(line, "full_price"), sizeName, true,
                remainingLines > 0, isGift, Qt::black));
        if (line.contains("supplementary_options") && line["supplementary_options"].is_array()) {
            for (const auto &entry : line["supplementary_options"]) {
                --remainingLines;
                const SupplementaryOption *option = nullptr;
                const auto optionId = whole(entry, "supplementary_option_id");
                // Options are looked up in the snapshot's own list, not inside the product. One
                // that is not found keeps its row with a blank name, so its price stays visible.
                if (snapshot && optionId) {
                    for (const auto &candidate : snapshot->supplementaryOptions) {
                        if (candidate.supplementary_option_id == optionId) {
                            option = &candidate;
                            break;
                        }
                    }
                }
                const QString name = option && option->supplementary_option_name
                    ? *option->supplementary_option_name
                    : QStringLiteral(" ");
                texts->addWidget(
                    invoiceProductItem(name, entry.is_object() ? quantityText(entry) : QStringLiteral("1"),
                        MirroredRecord::number(entry, "full_price"), std::nullopt, false, remainingLines > 0,
                        false, Qt::black));
            }
        }
        rowLayout->addLayout(texts, 1);
        list->addWidget(row);
    }
    // The stretch takes the free height below the lines, so a short order stays at the top of the
    // panel.
    list->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    return panel;
}
} // namespace

// The constructor reads both periods once, so a changed period affects widgets built later, not
// one that already exists.
std::chrono::milliseconds OrdersTap::couponFadePeriod()
{
    return NamedPeriods::get(QStringLiteral("clientCouponsFade"), 700ms);
}

std::chrono::milliseconds OrdersTap::couponSlidePeriod()
{
    return NamedPeriods::get(QStringLiteral("clientCouponsSlide"), 1000ms);
}

OrdersTap::OrdersTap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ordersTap"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(Theme::wi(20), Theme::hi(10), Theme::wi(20), Theme::hi(10));
    m_column->setSpacing(Theme::hi(10));
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    AppAssetImageBox::Options name;
    name.width = Theme::w(140);
    name.height = Theme::h(40);
    header->addWidget(new AppAssetImageBox(AppImages::appLogoNameBlack(), name));
    AppAssetImageBox::Options emblem;
    emblem.width = Theme::w(40);
    emblem.height = Theme::h(40);
    header->addWidget(new AppAssetImageBox(AppImages::logo(), emblem));
    header->addStretch(1);
    m_column->addLayout(header);

    // On a phone none of this is built and the coupon pointers stay null. The methods that use
    // them test for that, and m_coupons and m_couponButton are set together, so testing the first
    // covers both.
    if (!Theme::isPhone()) {
        // The callbacks are how the keypad reaches back: closing starts the slide out, and
        // confirming returns the coroutine's task. The lambda is a plain function, so the running
        // coroutine depends on its own frame and not on the lambda's capture.
        m_coupons = new ClientCouponsDialog(
            DesignUnits::instance().windowSize().height() * 0.75, [this] { switchCouponsShow(false); },
            [this](QString code) { return onDoneInputCoupon(std::move(code)); }, this);
        // Opacity 0, hidden and m_slide at 1 together match the first frame of the opening
        // animation. Change one without the others and the keypad would jump when it is first
        // opened.
        m_couponsOpacity = new QGraphicsOpacityEffect(m_coupons);
        m_couponsOpacity->setOpacity(0);
        m_coupons->setGraphicsEffect(m_couponsOpacity);
        m_coupons->hide();
        m_slide = 1;
        auto *fade = new QPropertyAnimation(m_couponsOpacity, "opacity", this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(int(couponFadePeriod().count()));
        // m_slide is a plain member and not a Qt property, so a variant animation hands over each
        // value. placeOverlay() adds it to the current width, which keeps the keypad right if the
        // window is resized during the slide.
        auto *slide = new QVariantAnimation(this);
        slide->setStartValue(1.0);
        slide->setEndValue(0.0);
        slide->setDuration(int(couponSlidePeriod().count()));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_slide = value.toDouble();
            placeOverlay();
        });
        // Both animations start together, and the group ends with the longer one. Played backwards
        // with 700 and 1000 ms, the keypad slides for 300 ms at full opacity before it begins to
        // fade.
        m_couponsAnimation = new QParallelAnimationGroup(this);
        m_couponsAnimation->addAnimation(fade);
        m_couponsAnimation->addAnimation(slide);
        // Hiding waits for the end of the group so that the way out is seen. The flag is tested
        // because the same signal also ends an opening, where the keypad must stay.
        connect(m_couponsAnimation, &QAbstractAnimation::finished, this, [this] {
            if (!m_showCoupons) {
                m_coupons->hide();
            }
        });

        m_couponButton = new QPushButton(Theme::arabic(Texts::ClientSide::useCouponNow), this);
        m_couponButton->setObjectName(QStringLiteral("doYouHaveCouponButton"));
        m_couponButton->setFixedSize(Theme::wi(300), Theme::hi(60));
        Theme::styleButton(m_couponButton, Theme::accent(), 14);
        m_couponButton->setFont(Theme::font(16, QFont::Bold));
        m_couponButton->setIcon(
            QIcon(AppIcons::coupon().pixmap(QSize(Theme::wi(28), Theme::wi(28)), Qt::white)));
        m_couponButton->setIconSize(QSize(Theme::wi(28), Theme::wi(28)));
        // Keeps the icon on the left of the text even where the surrounding layout runs right to
        // left.
        m_couponButton->setLayoutDirection(Qt::LeftToRight);
        auto *shadow = new QGraphicsDropShadowEffect(m_couponButton);
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 4);
        shadow->setColor(QColor(0, 0, 0, 60));
        m_couponButton->setGraphicsEffect(shadow);
        connect(m_couponButton, &QPushButton::clicked, this, [this] { switchCouponsShow(true); });
    }
    // With this as context object the connection ends with the widget. The direct redraw() after
    // it shows an order that arrived before the widget existed, for which no signal would come.
    connect(&display(), &MainApiController::changed, this, [this] { redraw(); });
    redraw();
}

OrdersTap::~OrdersTap() = default;

void OrdersTap::redraw()
{
    const auto &provider = display();
    // With no order from the cashier, the content shown so far stays as it is.
    if (!provider.ordersFromCashier()) {
        return;
    }
    const Json &order = provider.ordersFromCashier()->order;
    // Redrawn only when the order (or the menu snapshot) changed.
    std::string key = order.dump();
    if (provider.productsSettingsFromCashier()) {
        key += std::to_string(provider.productsSettingsFromCashier()->products.size());
    }
    // The provider's signal is not specific to orders. Returning here for an equal key spares the
    // rebuild, which would also throw away the scroll position.
    if (key == m_shownOrder && m_content) {
        return;
    }
    m_shownOrder = key;
    if (m_content) {
        m_column->removeWidget(m_content);
        // The old tree leaves the layout at once but is deleted from the event loop, so events
        // still in progress for it can finish.
        m_content->deleteLater();
    }
    // A missing receipt becomes JSON null, which the receipt functions take as a receipt without
    // amounts.
    const Json receipt = order.contains("receipt") ? order["receipt"] : Json(nullptr);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ordersContent"));
    // The same 75 percent of the window height is given to the keypad in the constructor, so it
    // matches the items panel it slides over. A window 800 high gives 600 for both.
    const double panelHeight = DesignUnits::instance().windowSize().height() * 0.75;
    if (Theme::isPhone()) {
        auto *column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(itemsBox(order, 28), 1);
        auto *totals = new QWidget;
        totals->setObjectName(QStringLiteral("totalsPanel"));
        totals->setAttribute(Qt::WA_StyledBackground);
        totals->setStyleSheet(QStringLiteral("#totalsPanel { background: %1; border-radius: %2px; }")
                                  .arg(Theme::accent().name())
                                  .arg(Theme::wi(20)));
        auto *rows = new QVBoxLayout(totals);
        rows->setContentsMargins(Theme::wi(16), Theme::hi(12), Theme::wi(16), Theme::hi(12));
        receiptRows(rows, receipt, Qt::white);
        // On a phone the rows and the total share one accent panel at their natural height, and
        // the items above take the rest.
        rows->addWidget(totalBand(receipt));
        column->addWidget(totals);
    } else {
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Theme::wi(10));
        auto *items = itemsBox(order, 28);
        items->setFixedHeight(int(panelHeight));
        row->addWidget(items, 1, Qt::AlignTop);
        auto *totals = new QWidget;
        totals->setObjectName(QStringLiteral("totalsPanel"));
        totals->setAttribute(Qt::WA_StyledBackground);
        totals->setStyleSheet(
            QStringLiteral("#totalsPanel { background: #F2F2F2; border-radius: %1px; }").arg(Theme::wi(28)));
        totals->setFixedSize(Theme::wi(330), int(panelHeight));
        auto *totalsColumn = new QVBoxLayout(totals);
        totalsColumn->setContentsMargins(Theme::wi(16), Theme::hi(16), Theme::wi(16), Theme::hi(16));
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *holder = new QWidget;
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(Theme::hi(10));
        receiptRows(rows, receipt, Qt::black);
        rows->addStretch(1);
        scroll->setWidget(holder);
        totalsColumn->addWidget(scroll, 1);
        // The total is added outside the scroll area, so it stays in view when the receipt rows
        // are too many to fit.
        totalsColumn->addWidget(totalBand(receipt));
        row->addWidget(totals, 0, Qt::AlignTop);
    }
    m_column->addWidget(m_content, 1);
    // The new content was created after the keypad and the button and would be stacked over them,
    // so both are raised again after a rebuild.
    if (m_coupons) {
        m_coupons->raise();
        m_couponButton->raise();
    }
    placeOverlay();
}

// On a phone there is no animation, and the answer is false.
bool OrdersTap::isAnimatingCoupons() const
{
    return m_couponsAnimation && m_couponsAnimation->state() == QAbstractAnimation::Running;
}

void OrdersTap::switchCouponsShow(bool show)
{
    if (!m_coupons || show == m_showCoupons) {
        return;
    }
    // Set before the animation is touched, because its finished handler reads this flag to decide
    // whether to hide the keypad.
    m_showCoupons = show;
    m_couponButton->setVisible(!show);
    m_coupons->show();
    m_coupons->raise();
    // Changing the direction of a running group turns it round from where it is: closing halfway
    // through the opening slides back from that point. A new start is needed only when the group
    // is at rest.
    m_couponsAnimation->setDirection(show ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_couponsAnimation->state() != QAbstractAnimation::Running) {
        m_couponsAnimation->start();
    }
}

QCoro::Task<bool> OrdersTap::onDoneInputCoupon(QString code)
{
    // The widget may be destroyed while the coroutine waits for the answer. After the co_await it
    // is reached only through this pointer, which becomes null in that case.
    QPointer<OrdersTap> self(this);
    std::optional<qint64> orderLocalId;
    // The id is copied before the wait, so the code stays tied to the order shown at confirmation
    // even if the cashier sends another one meanwhile. Without an order or a local_id it goes out
    // as nullopt.
    if (const auto &order = display().ordersFromCashier()) {
        orderLocalId = whole(order->order, "local_id");
    }
    auto sending = sendCouponCodeOnOrder(std::move(code), orderLocalId);
    const bool added = co_await std::move(sending);
    if (added) {
        // The toasts do not need the widget, so the customer learns the outcome even if this page
        // has gone.
        AppFeedbackHandler::showSuccessToast(Theme::arabic(Texts::ClientSide::couponAdded));
        if (self) {
            self->switchCouponsShow(false);
        }
    } else {
        // A refused code leaves the keypad open for another try; the returned false tells the
        // dialog not to clear the code.
        toast::showMessageToast(Theme::arabic(Texts::ClientSide::couponFailed));
    }
    co_return added;
}

void OrdersTap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The keypad and button belong to no layout, so a new size has to be applied to them here.
    placeOverlay();
}

void OrdersTap::placeOverlay()
{
    if (!m_coupons) {
        return;
    }
    const int margin = Theme::wi(20);
    // Over the items panel at the page's start side (right), sliding in from
    // further right.
    const int x = width() - m_coupons->width() - margin + int(Theme::w(350) * m_slide);
    // The keypad lines up with the top of the content, or with a fixed offset while no order has
    // been drawn.
    const int top = m_content ? m_content->y() : Theme::hi(60);
    m_coupons->move(x, top);
    m_couponButton->move(
        width() - m_couponButton->width() - margin, height() - m_couponButton->height() - margin);
}
