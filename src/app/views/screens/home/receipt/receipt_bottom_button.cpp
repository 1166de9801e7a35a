/*
 * Builds and paints the action button under a receipt and starts the work that fits the order's
 * state. The constructor picks the mode once through modeFor, publishes it as a property and lays
 * out child labels for it; painting and the click handler then read that stored mode. A later
 * change to the order does not alter an existing button, so a new one has to be constructed to
 * show it. Gift checkout and payment are started as tasks on this widget's scope, while confirming
 * a return is handed to the caller's callback.
 */
#include "views/screens/home/receipt/receipt_bottom_button.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/check_done_icon.h"
#include "views/widgets/riyal_money_label_with_amount.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double buttonHeight = 54;
constexpr double radius = 12;
const QColor giftOrange = QColor::fromRgba(0xFFF39C12);
const QColor paidGreenText = QColor::fromRgba(0xFF8FE3A3);
} // namespace

ReceiptBottomButton::Mode ReceiptBottomButton::modeFor(const RestaurantOrderController &order)
{
    // Return mode is tested first, so it wins even when the order is unpaid and holds gift lines
    // alone. The set is searched by the order's address, so the same controller object must be
    // passed, not a copy.
    if (returnItemsActivated().contains(&order)) {
        return Mode::confirmReturn;
    }
    // The empty check matters because allGifts starts as true and would stay true with no lines,
    // turning an empty order into a gift checkout. Two gift lines give checkoutGift; two gift
    // lines and one priced line give pay.
    if (!order.isPaid() && !order.items.isEmpty()) {
        bool allGifts = true;
        for (const auto &line : order.items) {
            allGifts = allGifts && line->isGiftItem();
        }
        if (allGifts) {
            return Mode::checkoutGift;
        }
    }
    return Mode::pay;
}

// The order must not be null. The mode is worked out from m_order because the parameter has
// already been moved from by then; this relies on m_order being declared before m_mode in the
// class.
ReceiptBottomButton::ReceiptBottomButton(std::shared_ptr<RestaurantOrderController> order, double amountToPay,
    std::function<void()> onConfirmReturn, QWidget *parent)
    : QAbstractButton(parent)
    , m_order(std::move(order))
    , m_amountToPay(amountToPay)
    , m_mode(modeFor(*m_order))
{
    setObjectName(QStringLiteral("receiptBottomButton"));
    // Without a focus policy, a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(DesignUnits::hi(buttonHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    switch (m_mode) {
    case Mode::confirmReturn: setProperty("mode", QStringLiteral("confirmReturn")); break;
    case Mode::checkoutGift: setProperty("mode", QStringLiteral("checkoutGift")); break;
    case Mode::pay: setProperty("mode", QStringLiteral("pay")); break;
    }
    setProperty("paid", m_order->isPaid());
    buildContent();
    // Using this as the context object ends the connection together with the button.
    connect(this, &QAbstractButton::clicked, this, [this, onConfirmReturn = std::move(onConfirmReturn)] {
        const std::shared_ptr<RestaurantOrderController> order = m_order;
        switch (m_mode) {
        case Mode::confirmReturn:
            // Calling an empty std::function throws, so a button made without a callback ignores
            // the click in return mode.
            if (onConfirmReturn) {
                onConfirmReturn();
            }
            break;
        case Mode::checkoutGift:
            TaskScope::of(this).start(onGiftsCheckout(order), QStringLiteral("gift checkout"));
            break;
        case Mode::pay: TaskScope::of(this).start(onPay(order), QStringLiteral("pay")); break;
        }
    });
}

QSize ReceiptBottomButton::sizeHint() const
{
    // The width is just a starting wish, since the Expanding policy lets the layout stretch it;
    // the height equals the fixed one.
    return QSize(DesignUnits::wi(400), DesignUnits::hi(buttonHeight));
}

void ReceiptBottomButton::paintEvent(QPaintEvent *)
{
    // QAbstractButton draws nothing itself, so the background is painted here and the child
    // widgets supply the text and icons on top.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(radius), DesignUnits::r(radius));
    const QColor background = m_mode == Mode::checkoutGift ? giftOrange : AppColors::brand();
    // A factor of 115 divides the brightness by 1.15, which is the pressed look.
    painter.fillPath(path, isDown() ? background.darker(115) : background);
}

void ReceiptBottomButton::buildContent()
{
    auto *row = new QHBoxLayout(this);
    const int pad = DesignUnits::wi(18);
    row->setContentsMargins(pad, 0, pad, 0);
    row->setSpacing(DesignUnits::wi(8));
    QFont font = AppTextStyle::textStyle18();
    font.setBold(true);
    const auto label = [this, &font](const QString &name, const QString &text, const QColor &colour) {
        auto *widget = new QLabel(text, this);
        widget->setObjectName(name);
        widget->setFont(font);
        widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        // Lets the mouse pass through the text, so a press on it goes straight to the button.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    };
    const auto icon = [this](const AppImageIcon &image, double side) {
        AppAssetImageBox::Options look;
        look.width = DesignUnits::r(side);
        look.height = DesignUnits::r(side);
        look.color = AppColors::white();
        auto *widget = new AppAssetImageBox(image, look, this);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    };
    // The stretch on either side centres the text. The early return here and in the gift case
    // keeps the total and amount out of those modes.
    if (m_mode == Mode::confirmReturn) {
        row->addStretch(1);
        row->addWidget(label(
            QStringLiteral("receiptBottomText"), tx(Texts::Payment::confirmReturn), AppColors::white()));
        row->addStretch(1);
        return;
    }
    if (m_mode == Mode::checkoutGift) {
        row->addStretch(1);
        row->addWidget(icon(AppIcons::receiptGift(), 24));
        row->addWidget(
            label(QStringLiteral("receiptBottomText"), tx(Texts::Payment::checkoutGift), AppColors::white()));
        row->addStretch(1);
        return;
    }
    row->addWidget(label(QStringLiteral("receiptBottomText"), tx(Texts::Payment::total), AppColors::white()));
    if (m_order->isPaid()) {
        row->addSpacing(DesignUnits::wi(6));
        auto *check = new CheckDoneIcon(DesignUnits::r(20), this);
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(check);
        QLabel *paid = label(QStringLiteral("receiptBottomPaid"), tx(Texts::Payment::paid), paidGreenText);
        QFont small = AppTextStyle::textStyle15();
        small.setBold(true);
        // Replaces the larger font that the label helper has just set.
        paid->setFont(small);
        row->addWidget(paid);
    }
    // Takes up the free width, pushing the amount to the end side.
    row->addStretch(1);
    RiyalMoneyLabelWithAmount::Options options;
    // This is the figure given to the constructor; it is not read again from the order.
    options.amount = m_amountToPay;
    options.textStyle = font;
    options.textColor = AppColors::white();
    options.iconColor = AppColors::white();
    options.shortForm = true;
    auto *amount = new RiyalMoneyLabelWithAmount(options, this);
    amount->setObjectName(QStringLiteral("receiptBottomAmount"));
    amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(amount);
}
