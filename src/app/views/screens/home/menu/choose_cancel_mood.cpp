/*
 * Shows two hand-painted cards side by side, one for cancelling the whole order and one for
 * return-items mode, each starting a coroutine in the widget's task scope. Whether the partial way
 * is open is worked out once at construction for the card's look and again on each click for its
 * effect. The order passed in serves only that test, since the coroutines fetch the active order
 * themselves.
 */
#include "views/screens/home/menu/choose_cancel_mood.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/cancel_order_logic.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double cardWidth = 310;
constexpr double cardHeight = 278;

// One way of cancelling: the icon, a thin rule and the label; a disabled
// card is grey with "not available" under its label and stays tappable.
class CancelChoiceCard : public QAbstractButton
{
public:
    // Label and icon are kept by reference and must outlive the card. The enabled argument affects
    // only the painting; the button itself is never disabled, so clicks reach the callback in
    // either state.
    CancelChoiceCard(const QString &name, const TextPair &label, const AppImageIcon &icon, bool enabled,
        std::function<void()> onPressed, QWidget *parent)
        : QAbstractButton(parent)
        , m_label(label)
        , m_icon(icon)
        , m_available(enabled)
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(DesignUnits::wi(cardWidth), DesignUnits::hi(cardHeight));
        connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    }

    bool available() const { return m_available; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        QPainterPath path;
        path.addRoundedRect(box, DesignUnits::r(16), DesignUnits::r(16));
        if (m_available) {
            painter.fillPath(path, AppGradients::shiftGradientConfirm(box, layoutDirection()));
        } else {
            // The alpha is applied after the colour, so the opaque grey becomes 60 percent opaque
            // and the background shows through.
            QColor grey = QColor::fromRgba(0xFFEBEBEB);
            grey.setAlphaF(0.6);
            painter.fillPath(path, grey);
        }
        QFont font = AppTextStyle::createTextStyle(32);
        font.setWeight(QFont::Medium);
        QFont noteFont = AppTextStyle::createTextStyle(18);
        noteFont.setBold(true);
        const double icon = DesignUnits::r(100);
        const double space = DesignUnits::h(20);
        const double textHeight = QFontMetricsF(font).height();
        // Zero on an available card, so the note drops out of the sum below and the rest is
        // centred without a gap for it.
        const double noteHeight = m_available ? 0 : QFontMetricsF(noteFont).height();
        // At scale 1 with a label 40 high, an available card has a block of 100 + 40 + 1 + 40 =
        // 181 and starts at (278 - 181) / 2 = 48.5. A note 24 high makes that 205 and moves the
        // start up to 36.5.
        double y = (box.height() - (icon + 2 * space + 1 + textHeight + noteHeight)) / 2;
        m_icon.paint(painter, QRectF((box.width() - icon) / 2, y, icon, icon));
        y += icon + space;
        painter.fillRect(
            QRectF(DesignUnits::w(36), y, box.width() - DesignUnits::w(72), 1), QColor(0xE0, 0xE0, 0xE0));
        y += 1 + space;
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(0xFF373873));
        painter.drawText(QRectF(0, y, box.width(), textHeight), Qt::AlignCenter, tx(m_label));
        if (!m_available) {
            painter.setFont(noteFont);
            painter.setPen(QColor::fromRgba(0xFFE84242));
            // Arabic whatever the interface language.
            painter.drawText(QRectF(0, y + textHeight, box.width(), noteHeight), Qt::AlignCenter,
                QString::fromUtf8(Texts::Toolbar::notAvailable.ar));
        }
    }

private:
    const TextPair &m_label;
    const AppImageIcon &m_icon;
    // Fixed at construction; a later change of the order does not repaint the card in the other
    // style.
    bool m_available;
};

} // namespace

ChooseCancelMood::ChooseCancelMood(std::shared_ptr<RestaurantOrderController> order, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("chooseCancelMood"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(36));
    // Passed as enabled without a test, because onCancelOrder itself deals with a missing or
    // already cancelled order.
    auto *full = new CancelChoiceCard(
        QStringLiteral("cancelFull"), Texts::Toolbar::fullCancellation, AppIcons::receiptClose(), true,
        [this] { onCancel(); }, this);
    auto *partial = new CancelChoiceCard(
        QStringLiteral("cancelPartial"), Texts::Toolbar::partialCancellation, AppImages::returnItemBlue(),
        canCancelPartially(), [this] { onReturn(); }, this);
    row->addWidget(full);
    row->addWidget(partial);
    // Exactly two cards and the gap between them, 310 + 310 + 36 = 656 at scale 1, so the layout
    // has no spare width to distribute.
    setFixedSize(2 * DesignUnits::wi(cardWidth) + DesignUnits::wi(36), DesignUnits::hi(cardHeight));
}

bool ChooseCancelMood::canCancelPartially() const
{
    // The null test has to come first, as the other two conditions call into the order.
    if (!m_order || m_order->isDeliveryAppOrder() || m_order->hasDeliveryFees()) {
        return false;
    }
    for (const auto &coupon : m_order->coupons) {
        // Null entries are skipped and an unset is_fixed_value counts as not fixed. A single
        // fixed-value coupon is enough to rule the partial way out.
        if (coupon && coupon->restaurantOrderCoupon().is_fixed_value.value_or(false)) {
            return false;
        }
    }
    return true;
}

void ChooseCancelMood::onCancel()
{
    // This page stays open here: onCancelOrder puts the confirmation on top and pops this page
    // only after a yes, so a declined confirmation leads back to the choice.
    TaskScope::of(this).start(onCancelOrder(), QStringLiteral("cancelling an order"));
}

void ChooseCancelMood::onReturn()
{
    // The grey card still sends clicks, so the condition is tested again; when it fails, the click
    // does nothing and the page stays open.
    if (!canCancelPartially()) {
        return;
    }
    AppNavigationHandler::popPage();
    TaskScope::of(this).start(activateReturnItemsOnActiveOrder(), QStringLiteral("return-items mode"));
}
