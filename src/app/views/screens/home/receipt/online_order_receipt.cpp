/*
 * Shows one online order as a receipt with its status buttons, customer, lines and total. It runs
 * in two modes: a new order is held as a copy, while an accepted one is found through its local
 * order's controller. redraw() first calls refreshOrder() to bring m_onlineOrder up to date and
 * then rebuilds the whole content, so the build methods only read state. Changes in the providers,
 * the design size or the language arrive through scheduleRedraw(), which merges them into one
 * later redraw. The click handlers start tasks and leave the receipt's own fields alone.
 */
#include "views/screens/home/receipt/online_order_receipt.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "data/models/supplementary_option.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/online_order_texts.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/text_fit.h"
#include "views/screens/home/receipt/online_order_receipt_logic.h"
#include "views/screens/home/receipt/receipt_details.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/riyal_money_label_with_amount.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor actionGreen(0x19, 0xA0, 0x3F);
const QColor actionRed(0xD2, 0x30, 0x30);
const QColor darkBlue(0x25, 0x2B, 0x5C);
const QColor darkGrey(0x42, 0x42, 0x42);
const QColor lightGrey(0xEE, 0xEE, 0xEE);

BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

bool arabic()
{
    return context().read<AppSettingsProvider>().isCurrentLocalArabic();
}

// The object name may be empty for labels that need none. Wrapping is off by default, so callers
// that show free text of unknown length switch it on themselves.
QLabel *label(const QString &name, const QString &text, double size, QWidget *parent, bool bold = false)
{
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(name);
    QFont font = AppTextStyle::createTextStyle(size);
    if (bold) {
        font.setWeight(QFont::Bold);
    }
    shown->setFont(font);
    return shown;
}

// The buttons have one fixed width, so the font gives way instead: it is shrunk until the text
// fits the width less 8 design units, which lets longer translations fit too.
QPushButton *actionButton(const QString &name, const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    const int width = DesignUnits::wi(110);
    QFont font = AppTextStyle::createTextStyle(14);
    font.setWeight(QFont::Medium);
    button->setFont(shrinkFontToFit(font, text, width - DesignUnits::w(8)));
    button->setText(text);
    button->setFixedSize(width, DesignUnits::hi(40));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: %2px; }")
                              .arg(color.name())
                              .arg(DesignUnits::ri(8)));
    return button;
}

// The pin of the delivery panel: a translucent black disc around a black
// disc around a light-green dot.
class DeliveryPanel : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Replaces the button's own painting, so no text, frame or pressed state is drawn and only the
    // click behaviour is left. The discs are painted from the largest to the smallest because each
    // covers the middle of the one before: for a radius of 22 they measure 22, 11 and 4.84.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), lightGrey);
        // The floating-point rectangle gives the true middle: for 80 pixels it is 40, where the
        // integer rectangle would give 39.
        const QPointF centre = QRectF(rect()).center();
        const double r = DesignUnits::r(22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawEllipse(centre, r, r);
        painter.setBrush(QColor(0, 0, 0));
        painter.drawEllipse(centre, r * 0.5, r * 0.5);
        painter.setBrush(QColor(0x8B, 0xE9, 0x8F));
        painter.drawEllipse(centre, r * 0.22, r * 0.22);
    }
};
} // namespace

// A new order has no local order yet, so everything shown comes from the order passed in.
OnlineOrderReceipt *OnlineOrderReceipt::forNewOnlineOrder(OnlineOrder onlineOrder, QWidget *parent)
{
    return new OnlineOrderReceipt(std::move(onlineOrder), nullptr, true, parent);
}

// Starts without an online order. The first redraw looks it up by the id that the controller
// reports, and the receipt is built without one if it is not found.
OnlineOrderReceipt *OnlineOrderReceipt::forAcceptedOnlineOrder(
    std::shared_ptr<RestaurantOrderController> localOrder, QWidget *parent)
{
    return new OnlineOrderReceipt(std::nullopt, std::move(localOrder), false, parent);
}

OnlineOrderReceipt::OnlineOrderReceipt(std::optional<OnlineOrder> onlineOrder,
    std::shared_ptr<RestaurantOrderController> localOrder, bool isNewOnlineOrder, QWidget *parent)
    : QWidget(parent)
    , m_onlineOrder(std::move(onlineOrder))
    , m_localOrder(std::move(localOrder))
    , m_isNewOnlineOrder(isNewOnlineOrder)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("onlineOrderReceipt"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    BuildContext ctx = context();
    // Each connection names this receipt as the receiver, so Qt drops them all when it is
    // destroyed.
    connect(&ctx.read<RestaurantProvider>(), &RestaurantProvider::changed, this,
        &OnlineOrderReceipt::scheduleRedraw);
    connect(&ctx.read<RestaurantOperationProvider>(), &RestaurantOperationProvider::changed, this,
        &OnlineOrderReceipt::scheduleRedraw);
    connect(&ctx.read<RestaurantOnlineOrdersOperationProvider>(),
        &RestaurantOnlineOrdersOperationProvider::changed, this, &OnlineOrderReceipt::scheduleRedraw);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &OnlineOrderReceipt::scheduleRedraw);
    // Called directly and not scheduled, so the content exists as soon as the constructor returns.
    redraw();
}

// Picks the id according to the mode, searches the provider's current list for it and replaces
// m_onlineOrder with a copy of the match. The two modes differ when there is no match: a new order
// keeps its last copy, an accepted one loses it.
void OnlineOrderReceipt::refreshOrder()
{
    const auto &received = context().read<RestaurantOnlineOrdersOperationProvider>().onlineOrders();
    std::optional<qint64> id;
    if (m_isNewOnlineOrder) {
        // A new order without an id cannot be looked up, so it keeps the copy it came with.
        id = m_onlineOrder ? m_onlineOrder->id : std::nullopt;
    } else if (m_localOrder) {
        id = m_localOrder->onlineOrderId();
        // A local order that no longer names an online order must not go on showing the earlier
        // one, so the copy is dropped.
        if (!id) {
            m_onlineOrder.reset();
        }
    }
    if (!id) {
        return;
    }
    for (const auto &candidate : received) {
        // The id surely has a value here, so entries without an id cannot match.
        if (candidate && candidate->id == id) {
            // The order as last loaded, so the status follows the back-end.
            m_onlineOrder = *candidate;
            return;
        }
    }
    // For an accepted order the parts that depend on the online order then disappear at this
    // redraw. A new order stays readable although it has left the list.
    if (!m_isNewOnlineOrder) {
        m_onlineOrder.reset();
    }
}

// The source follows the mode: the order's own flag for a new order, the local order for an
// accepted one. If that source is absent, the order counts as not paid.
bool OnlineOrderReceipt::isPaid() const
{
    if (m_isNewOnlineOrder) {
        return m_onlineOrder && m_onlineOrder->paid;
    }
    return m_localOrder && m_localOrder->isPaid();
}

void OnlineOrderReceipt::scheduleRedraw()
{
    // A tapped button may be the one a redraw replaces: redraw once its
    // click has returned, and only once for a burst of notifications.
    if (m_redrawPending) {
        return;
    }
    m_redrawPending = true;
    // With this receipt as the timer's context, the call is dropped if the receipt is destroyed
    // before it runs.
    QTimer::singleShot(0, this, [this] {
        // Cleared before redrawing, so a notification raised during the redraw schedules another
        // one and is not lost.
        m_redrawPending = false;
        redraw();
    });
}

void OnlineOrderReceipt::redraw()
{
    // Must come first: the parts built below all read m_onlineOrder and would otherwise show the
    // order as it was at the previous redraw.
    refreshOrder();
    // Deleting the old content destroys its child widgets and also takes it out of m_layout, so
    // the layout holds one content widget at a time.
    delete m_content;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(DesignUnits::wi(10), 0, DesignUnits::wi(10), 0);
    column->setSpacing(DesignUnits::hi(8));
    column->addWidget(buildHeader());
    column->addWidget(buildStatusRow());
    // buildDeliveryPanel() reads the order without a check of its own, so it may be called only
    // when there is one.
    if (m_onlineOrder && m_onlineOrder->deliveryLocation()) {
        column->addWidget(buildDeliveryPanel());
    }
    column->addWidget(buildCustomerBox());
    // The same test keeps the accept button out of the status row, so this warning also tells the
    // user why the order cannot be accepted.
    if (m_onlineOrder && !m_onlineOrder->isValidQuantities()) {
        auto *warning = label(QStringLiteral("onlineOrderStockWarning"),
            QStringLiteral("**") + tx(Texts::OnlineOrder::insufficientQuantities) + QStringLiteral("**"), 14,
            m_content, true);
        warning->setStyleSheet(QStringLiteral("color: %1;").arg(actionRed.name()));
        warning->setWordWrap(true);
        column->addWidget(warning);
    }
    // The lines get all the spare height, which keeps the details and the total bar at the bottom
    // while a long order scrolls.
    column->addWidget(buildLines(), 1);
    if (m_onlineOrder) {
        column->addWidget(ReceiptDetails::forOnlineOrder(*m_onlineOrder, m_content));
    }
    column->addWidget(buildTotalBar());
    m_layout->addWidget(m_content);
}

QWidget *OnlineOrderReceipt::buildHeader()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("onlineOrderHeader"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, DesignUnits::hi(6), 0, DesignUnits::hi(6));
    auto *icon = new AppAssetImageBox(AppIcons::receiptOrderNumber(), box);
    icon->setBoxSize(DesignUnits::r(22), DesignUnits::r(22));
    row->addWidget(icon);
    QString number;
    // The online order's number comes first, then the local order's. If neither has one, the title
    // ends after the colon.
    if (m_onlineOrder && m_onlineOrder->order_number) {
        number = *m_onlineOrder->order_number;
    } else if (m_localOrder && m_localOrder->restaurantOrder().order_number) {
        number = *m_localOrder->restaurantOrder().order_number;
    }
    auto *title = label(QStringLiteral("onlineOrderNumber"),
        tx(Texts::OnlineOrder::orderNumber) + QStringLiteral(" : ") + number, 15, box, true);
    row->addWidget(title, 1);
    // The table is found by its id but shown by its number: number 7 appears as "7#", and a table
    // without a number as "#" alone. If no table matches, nothing is added.
    if (m_onlineOrder && m_onlineOrder->disk_id) {
        for (const auto &table : context().read<RestaurantProvider>().tables()) {
            if (table && table->id == m_onlineOrder->disk_id) {
                const QString text
                    = (table->disk_no ? QString::number(*table->disk_no) : QString()) + QStringLiteral("#");
                row->addWidget(label(QStringLiteral("onlineOrderTable"), text, 15, box, true));
                auto *tableIcon = new AppAssetImageBox(AppIcons::receiptTable(), box);
                tableIcon->setBoxSize(DesignUnits::r(20), DesignUnits::r(20));
                row->addWidget(tableIcon);
                break;
            }
        }
    }
    auto *onlineIcon = new AppAssetImageBox(AppIcons::onlineOrders(), box);
    onlineIcon->setBoxSize(DesignUnits::r(20), DesignUnits::r(20));
    row->addWidget(onlineIcon);
    row->addWidget(label(QStringLiteral("onlineOrderOnline"), tx(Texts::OnlineOrder::online), 14, box));
    return box;
}

// The status decides the buttons. A sent order can be accepted or rejected; a processing one can
// be completed or cancelled, and in some cases accepted again; a completed one shows a text and
// can still be cancelled. The close button is there in every case, even without an online order.
QWidget *OnlineOrderReceipt::buildStatusRow()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("onlineOrderStatusRow"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(6));
    if (m_onlineOrder) {
        const OnlineOrderStatus status = m_onlineOrder->status();
        if (status == OnlineOrderStatus::completed) {
            auto *done = label(
                QStringLiteral("onlineOrderCompletedText"), tx(Texts::OnlineOrder::completed), 15, box, true);
            done->setStyleSheet(QStringLiteral("color: %1;").arg(actionGreen.name()));
            row->addWidget(done);
        }
        if (status == OnlineOrderStatus::processing) {
            auto *complete = actionButton(QStringLiteral("onlineOrderComplete"),
                tx(Texts::OnlineOrder::completeOrder), actionGreen, box);
            connect(complete, &QPushButton::clicked, this, &OnlineOrderReceipt::onCompleteOrder);
            row->addWidget(complete);
        }
        // A processing order without a local order here was accepted on the
        // back-end while its local order failed: it may be accepted again.
        const bool retry = status == OnlineOrderStatus::processing && !m_onlineOrder->localOrder();
        // A first and a repeated acceptance have the same conditions: the order must be valid and
        // its quantities available. When either fails the button is left out, not disabled.
        if ((status == OnlineOrderStatus::sent || retry) && m_onlineOrder->isValidOrder()
            && m_onlineOrder->isValidQuantities()) {
            auto *accept = actionButton(
                QStringLiteral("onlineOrderAccept"), tx(Texts::OnlineOrder::accept), actionGreen, box);
            connect(accept, &QPushButton::clicked, this, &OnlineOrderReceipt::onAccept);
            row->addWidget(accept);
        }
        row->addSpacing(DesignUnits::wi(10));
        if (status == OnlineOrderStatus::sent || status == OnlineOrderStatus::processing
            || status == OnlineOrderStatus::completed) {
            // The wording depends on the mode and not on the status: a new order is rejected, an
            // accepted one cancelled. Both use the same button and handler.
            const TextPair &text
                = m_isNewOnlineOrder ? Texts::OnlineOrder::reject : Texts::OnlineOrder::cancelOrder;
            auto *cancel = actionButton(QStringLiteral("onlineOrderReject"), tx(text), actionRed, box);
            connect(cancel, &QPushButton::clicked, this, &OnlineOrderReceipt::onCancel);
            row->addWidget(cancel);
        }
    }
    row->addStretch(1);
    auto *close = new QPushButton(tx(Texts::Receipt::close), box);
    close->setObjectName(QStringLiteral("onlineOrderClose"));
    close->setFont(AppTextStyle::createTextStyle(14));
    close->setFixedHeight(DesignUnits::hi(40));
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                        "border-radius: %3px; padding: 0 %4px; }")
                             .arg(lightGrey.name(), actionRed.name())
                             .arg(DesignUnits::ri(8))
                             .arg(DesignUnits::wi(12)));
    connect(close, &QPushButton::clicked, this, &OnlineOrderReceipt::onIgnore);
    row->addWidget(close);
    return box;
}

QWidget *OnlineOrderReceipt::buildDeliveryPanel()
{
    auto *panel = new DeliveryPanel(m_content);
    panel->setObjectName(QStringLiteral("onlineOrderDeliveryPanel"));
    panel->setFixedHeight(DesignUnits::hi(80));
    panel->setCursor(Qt::PointingHandCursor);
    // The click handler keeps its own copy of the order, so it need not check whether
    // m_onlineOrder still holds a value.
    const OnlineOrder order = *m_onlineOrder;
    connect(panel, &QPushButton::clicked, this, [this, order] {
        TaskScope::of(this).start(onOnlineOrderMap(order), QStringLiteral("delivery location"));
    });
    return panel;
}

// Name, phone and notes each appear only when they hold text, so a missing value and an empty one
// look alike. Notes get a red frame and may wrap.
QWidget *OnlineOrderReceipt::buildCustomerBox()
{
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("onlineOrderCustomer"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *person = new AppAssetImageBox(AppIcons::addUserIcon(), box);
    person->setBoxSize(DesignUnits::r(28), DesignUnits::r(28));
    row->addWidget(person, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    if (m_onlineOrder) {
        const QString name = m_onlineOrder->full_name.value_or(QString());
        const QString phone = m_onlineOrder->phone_no.value_or(QString());
        const QString notes = m_onlineOrder->notes.value_or(QString());
        if (!name.isEmpty()) {
            lines->addWidget(label(
                QStringLiteral("onlineOrderClientName"), tx(Texts::OnlineOrder::clientName) + name, 14, box));
        }
        if (!phone.isEmpty()) {
            lines->addWidget(label(QStringLiteral("onlineOrderClientPhone"),
                tx(Texts::OnlineOrder::clientPhone) + phone, 14, box));
        }
        if (!notes.isEmpty()) {
            auto *note = label(QStringLiteral("onlineOrderNotes"), notes, 13, box);
            note->setWordWrap(true);
            note->setStyleSheet(
                QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 4px; }")
                    .arg(actionRed.name()));
            lines->addWidget(note);
        }
    }
    // The stretch pushes the unpaid mark to the far end of the row, even when no customer line was
    // added.
    row->addLayout(lines, 1);
    // In accepted mode this asks the local order, so the mark can appear although the online order
    // was not found.
    if (!isPaid()) {
        auto *alert = new AppAssetImageBox(AppIcons::alert(), box);
        alert->setBoxSize(DesignUnits::r(18), DesignUnits::r(18));
        row->addWidget(alert, 0, Qt::AlignTop);
        auto *notPaid = label(QStringLiteral("onlineOrderNotPaid"), tx(Texts::OnlineOrder::notPaid), 14, box);
        notPaid->setStyleSheet(QStringLiteral("color: %1;").arg(darkGrey.name()));
        row->addWidget(notPaid, 0, Qt::AlignTop);
    }
    return box;
}

// Joins each ordered item to the restaurant's products and options by id to get the names, while
// quantities and prices come from the order itself. An item whose product is not found therefore
// still shows its quantity and price, only without a name.
QWidget *OnlineOrderReceipt::buildLines()
{
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("onlineOrderLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The list follows the width of the scroll area and scrolls only vertically, which is why
    // titles and notes wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(14));
    if (m_onlineOrder && m_onlineOrder->online_order_items) {
        const RestaurantProvider &restaurant = context().read<RestaurantProvider>();
        const bool inArabic = arabic();
        int index = 0;
        for (const OnlineOrderItem &item : *m_onlineOrder->online_order_items) {
            std::shared_ptr<Product> product;
            for (const auto &candidate : restaurant.products()) {
                // Two empty optionals compare equal, so the product must be known to have an id
                // before the ids are compared.
                if (candidate && candidate->id && candidate->id == item.product_id) {
                    product = candidate;
                    break;
                }
            }
            QString title = QString::number(item.quantity) + QStringLiteral(" x ");
            if (product) {
                title
                    += inArabic ? product->ar_name.value_or(QString()) : product->en_name.value_or(QString());
                // The size is added only when the product has sizes and the item names one. The
                // first size with that id ends the search, so a title may read "2 x Tea (Large)",
                // or just "2 x Tea" if the size has no name in the current language.
                if (product->product_size && item.product_size_id) {
                    for (const ProductSize &size : *product->product_size) {
                        if (size.id == item.product_size_id) {
                            const std::optional<QString> &sizeName = inArabic ? size.ar_size : size.en_size;
                            if (sizeName) {
                                title += QStringLiteral(" (") + *sizeName + QLatin1Char(')');
                            }
                            break;
                        }
                    }
                }
            }
            auto *entry = new QWidget(list);
            entry->setObjectName(QStringLiteral("onlineOrderLine_%1").arg(index));
            auto *lines = new QVBoxLayout(entry);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(DesignUnits::hi(1));
            auto *top = new QHBoxLayout;
            auto *name = label(QStringLiteral("onlineOrderLineTitle_%1").arg(index), title, 14, entry, true);
            name->setWordWrap(true);
            top->addWidget(name, 1);
            RiyalMoneyLabelWithAmount::Options money;
            // full_price is taken as the price of one piece: 2 pieces at 7.5 show 15. A missing
            // price counts as 0.
            money.amount = item.full_price.value_or(0) * double(item.quantity);
            money.textStyle = AppTextStyle::createTextStyle(14);
            top->addWidget(new RiyalMoneyLabelWithAmount(money, entry));
            lines->addLayout(top);
            if (item.online_order_item_supplements) {
                for (const OnlineOrderItemSupplementaryOption &option : *item.online_order_item_supplements) {
                    QString optionName;
                    for (const auto &candidate : restaurant.supplementaryOptions()) {
                        // Both ids have to agree; an option that matches on one of them alone is
                        // passed over. If nothing matches, the row still appears with its price
                        // and an empty name.
                        if (candidate && candidate->supplementary_option_id == option.supplementary_option_id
                            && candidate->id == option.product_supplementary_id) {
                            optionName = (inArabic ? candidate->supplementary_option_name
                                                   : candidate->supplementary_option_en_name)
                                             .value_or(QString());
                            break;
                        }
                    }
                    auto *optionRow = new QHBoxLayout;
                    optionRow->setContentsMargins(DesignUnits::wi(15), 0, DesignUnits::wi(15), 0);
                    auto *optionLabel = label(QString(), QStringLiteral("+ ") + optionName, 12, entry);
                    optionLabel->setStyleSheet(QStringLiteral("color: #757575;"));
                    optionRow->addWidget(optionLabel, 1);
                    RiyalMoneyLabelWithAmount::Options optionMoney;
                    // A missing quantity counts as 1, so an option at 1.5 shows 1.5, and 3 when
                    // its quantity is 2.
                    optionMoney.amount = option.full_price.value_or(0) * double(option.quantity.value_or(1));
                    optionMoney.textStyle = AppTextStyle::createTextStyle(12);
                    optionMoney.textColor = QColor(0x75, 0x75, 0x75);
                    optionMoney.iconColor = optionMoney.textColor;
                    optionRow->addWidget(new RiyalMoneyLabelWithAmount(optionMoney, entry));
                    lines->addLayout(optionRow);
                }
            }
            if (item.notes) {
                auto *heading = label(QString(), tx(Texts::OnlineOrder::notes), 12, entry, true);
                heading->setStyleSheet(QStringLiteral("color: %1;").arg(actionRed.name()));
                lines->addWidget(heading);
                auto *note = label(QString(), *item.notes, 12, entry);
                note->setWordWrap(true);
                note->setStyleSheet(QStringLiteral(
                    "QLabel { border: 1px solid #FE5511; border-radius: 6px; padding: 4px; }"));
                lines->addWidget(note);
            }
            column->addWidget(entry);
            // Counts the entries shown, so the object names run from onlineOrderLine_0 upwards in
            // the order of the items.
            ++index;
        }
    }
    // Keeps a few entries together at the top instead of spreading them over the height.
    column->addStretch(1);
    // The list was created without a parent; the scroll area takes ownership of it here, once its
    // layout is in place.
    scroll->setWidget(list);
    return scroll;
}

// The whole bar is one button with labels laid out inside it. Each label lets mouse events
// through, because otherwise a click on a text or icon would not count as a click on the bar.
QWidget *OnlineOrderReceipt::buildTotalBar()
{
    auto *bar = new QPushButton(m_content);
    bar->setObjectName(QStringLiteral("onlineOrderTotalBar"));
    bar->setFixedHeight(DesignUnits::hi(56));
    bar->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                           .arg(darkBlue.name())
                           .arg(DesignUnits::ri(10)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(DesignUnits::wi(14), 0, DesignUnits::wi(14), 0);
    auto *total
        = label(QStringLiteral("onlineOrderTotalLabel"), tx(Texts::OnlineOrder::total), 16, bar, true);
    total->setStyleSheet(QStringLiteral("color: white;"));
    total->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(total);
    row->addStretch(1);
    // Read once, so that the icon and the text beside it cannot disagree.
    const bool paid = isPaid();
    auto *mark = new AppAssetImageBox(paid ? AppIcons::alertSuccess() : AppIcons::alert(), bar);
    mark->setBoxSize(DesignUnits::r(18), DesignUnits::r(18));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark);
    auto *state = label(QStringLiteral("onlineOrderTotalPaid"),
        tx(paid ? Texts::OnlineOrder::paid : Texts::OnlineOrder::notPaid), 14, bar);
    state->setStyleSheet(QStringLiteral("color: white;"));
    state->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(state);
    // Without an online order the bar shows no amount at all, while an order that lacks a final
    // amount shows 0.
    if (m_onlineOrder) {
        RiyalMoneyLabelWithAmount::Options money;
        money.amount = m_onlineOrder->final_amount.value_or(0);
        money.textStyle = AppTextStyle::createTextStyle(18);
        money.textStyle.setWeight(QFont::Bold);
        money.textColor = Qt::white;
        money.iconColor = Qt::white;
        auto *amount = new RiyalMoneyLabelWithAmount(money, bar);
        amount->setObjectName(QStringLiteral("onlineOrderTotalAmount"));
        amount->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addSpacing(DesignUnits::wi(10));
        row->addWidget(amount);
    }
    connect(bar, &QPushButton::clicked, this, &OnlineOrderReceipt::onPaymentButton);
    return bar;
}

// Starts the acceptance straight away, without the confirmation that onCancel() asks for, and does
// nothing when there is no order.
void OnlineOrderReceipt::onAccept()
{
    if (m_onlineOrder) {
        TaskScope::of(this).start(
            onAcceptOnlineOrder(*m_onlineOrder), QStringLiteral("accepting an online order"));
    }
}

void OnlineOrderReceipt::onCancel()
{
    if (!m_onlineOrder) {
        return;
    }
    // The question may stay open for a while, and a redraw in that time can replace or clear
    // m_onlineOrder. These copies make sure that the order cancelled is the one the user was asked
    // about.
    const OnlineOrder order = *m_onlineOrder;
    const bool isNew = m_isNewOnlineOrder;
    // The lambda captures nothing on purpose: captures live in the lambda object, which is gone
    // once this statement ends, while the coroutine is still waiting. Parameters are kept in the
    // coroutine's own frame and last until it finishes.
    TaskScope::of(this).start(
        [](OnlineOrder cancelled, bool rejecting) -> QCoro::Task<> {
            const bool confirmed = co_await showConfirmAlertDialog(tx(Texts::OnlineOrder::confirm),
                tx(rejecting ? Texts::OnlineOrder::rejectQuestion : Texts::OnlineOrder::cancelQuestion));
            if (confirmed) {
                co_await onCancelOnlineOrder(std::move(cancelled));
            }
        }(order, isNew),
        QStringLiteral("cancelling an online order"));
}

void OnlineOrderReceipt::onCompleteOrder()
{
    if (m_onlineOrder) {
        TaskScope::of(this).start(
            onCompleteOnlineOrder(*m_onlineOrder), QStringLiteral("completing an online order"));
    }
}

// For an order in processing, a click on the bar does the same as the complete button. In any
// other status, or without an order, the click has no effect.
void OnlineOrderReceipt::onPaymentButton()
{
    if (m_onlineOrder && m_onlineOrder->isOrderStatusProcessing()) {
        onCompleteOrder();
    }
}

// Needs no online order, so the receipt can be closed even when the lookup found nothing.
void OnlineOrderReceipt::onIgnore()
{
    onIgnoreFromOnlineOrder(m_isNewOnlineOrder, m_localOrder);
}

void OnlineOrderReceipt::changeEvent(QEvent *event)
{
    // The texts are set while the widgets are being built, so a new language needs a full rebuild
    // and not just new label texts.
    if (event->type() == QEvent::LanguageChange) {
        scheduleRedraw();
    }
    QWidget::changeEvent(event);
}
