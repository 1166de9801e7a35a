/*
 * Counts the online orders in the sent state and paints the number in a circle that can jump.
 * Signals from the two providers drive it: changes lead to a recount, new orders start the jump
 * and alerts open the dialog, the last two only while the widget is visible. The jump is one
 * animation restarted by its own finished handler, in alternating directions, until the run
 * counter is used up. Without the orders provider the count is 0 and nothing is painted.
 */
#include "views/screens/home/menu/menu_online_orders_count_label.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/online_order.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "logic/named_periods.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/text_fit.h"
#include "views/screens/home/menu/toolbar_logic.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {
constexpr double side = 28;
// A fixed distance, not scaled with the design.
constexpr double jumpHeight = 50;
// An even number, so the last run goes backwards and brings the badge down to its place.
constexpr int runs = 12;
// The rise takes the first 350 of 600 ms; the badge then stays at the top for the remaining 250.
constexpr double riseShare = 350.0 / 600.0;
} // namespace

MenuOnlineOrdersCountLabel::MenuOnlineOrdersCountLabel(QWidget *parent)
    : QWidget(parent)
    , m_controller(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("menuOnlineOrdersCount"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setDuration(
        int(NamedPeriods::get(QStringLiteral("onlineOrdersBadge.jump"), 600ms).count()));
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // At 175 ms of a 600 ms forward run the value is about 0.29, t is 0.5 and the eased lift
        // is 0.875 * 50 = 43.75. A backward run plays this in reverse: first the hold at the top,
        // then the fall.
        const double t = std::min(1.0, value.toDouble() / riseShare);
        m_lift = jumpHeight * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        update();
    });
    connect(m_controller, &QVariantAnimation::finished, this, [this] {
        // The counter includes the run that has just ended: from 12, eleven finishes start another
        // run and the twelfth stops.
        if (--m_runsLeft <= 0) {
            m_lift = 0;
            update();
            return;
        }
        // The direction is set before start(), because a stopped animation begins at its end when
        // it runs backwards.
        m_controller->setDirection(m_controller->direction() == QAbstractAnimation::Forward
                ? QAbstractAnimation::Backward
                : QAbstractAnimation::Forward);
        m_controller->start();
    });
    // The widget is the context of every connection, so they end with it.
    if (auto *alerts = MainApiController::findService<OnlineOrdersAlertProvider>()) {
        connect(alerts, &OnlineOrdersAlertProvider::newOnlineOrdersStream, this,
            &MenuOnlineOrdersCountLabel::startAnimation);
        connect(alerts, &OnlineOrdersAlertProvider::alertOnlineOrdersStream, this,
            &MenuOnlineOrdersCountLabel::showOnlineOrdersAlertDialog);
        connect(alerts, &OnlineOrdersAlertProvider::changed, this, &MenuOnlineOrdersCountLabel::refresh);
    }
    if (auto *orders = MainApiController::findService<RestaurantOnlineOrdersOperationProvider>()) {
        connect(orders, &RestaurantOnlineOrdersOperationProvider::changed, this,
            &MenuOnlineOrdersCountLabel::refresh);
    }
    // Picks up orders that were there before the connections were made.
    refresh();
}

MenuOnlineOrdersCountLabel::~MenuOnlineOrdersCountLabel() = default;

bool MenuOnlineOrdersCountLabel::isJumping() const
{
    return m_controller->state() == QAbstractAnimation::Running;
}

void MenuOnlineOrdersCountLabel::startAnimation()
{
    if (!isVisible()) {
        return;
    }
    m_runsLeft = runs;
    // start() does nothing on a running animation, so it is stopped first; orders arriving in
    // mid-jump begin a full set of runs again.
    m_controller->stop();
    m_controller->setDirection(QAbstractAnimation::Forward);
    m_controller->start();
}

// An alert that comes while the widget is hidden is dropped, not kept for later.
void MenuOnlineOrdersCountLabel::showOnlineOrdersAlertDialog()
{
    if (!isVisible()) {
        return;
    }
    showOnlineOrdersAlertDialogLogic();
}

QSize MenuOnlineOrdersCountLabel::sizeHint() const
{
    // The extra height above the circle is the room for the jump; it is unscaled, like the jump
    // itself.
    return QSize(DesignUnits::ri(side), DesignUnits::ri(side) + int(jumpHeight));
}

void MenuOnlineOrdersCountLabel::refresh()
{
    int count = 0;
    if (auto *orders = MainApiController::findService<RestaurantOnlineOrdersOperationProvider>()) {
        for (const auto &order : orders->onlineOrders()) {
            if (order && order->isOrderStatusSent()) {
                ++count;
            }
        }
    }
    if (count != m_count) {
        m_count = count;
        update();
    }
}

void MenuOnlineOrdersCountLabel::paintEvent(QPaintEvent *)
{
    if (m_count < 1) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double diameter = DesignUnits::r(side);
    // The circle rests on the bottom edge. With a height of 78 and a diameter of 28 its top is at
    // 50, and at 0 under the full lift.
    const QRectF circle(0, height() - diameter - m_lift, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFD23030));
    painter.drawEllipse(circle);
    QFont font = AppTextStyle::createTextStyle(16);
    font.setBold(true);
    const QString text = QString::number(m_count);
    // Longer numbers get a smaller font, so that they keep inside the circle.
    painter.setFont(shrinkFontToFit(font, text, diameter - DesignUnits::r(6)));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, text);
}
