/*
 * Tells the user that payment is postponed and offers a button for adding a client while the order
 * has no phone number. rebuild() alone brings the text and the button in line with the order; it
 * runs at construction, on each change signal of the operation provider and after the phone dialog
 * ends. The button is made and removed as needed, so a null m_addClient means that none is shown.
 */
#include "views/screens/home/payment_dialog/later_payment_box.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/later_payment_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/payment_dialog_logic.h"
#include "views/widgets/app_asset_image_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

bool hasPhoneNumber(const std::shared_ptr<RestaurantOrderController> &order)
{
    // Without an order there is no number either, so the button is offered then too.
    if (!order) {
        return false;
    }
    const auto &phone = order->restaurantOrder().client_phone_number;
    // An empty string counts as missing, just like an unset number.
    return phone && !phone->isEmpty();
}

} // namespace

LaterPaymentBox::LaterPaymentBox(
    std::shared_ptr<RestaurantOrderController> orderController, double amount, QWidget *parent)
    : PostponedPaymentBox(
        QStringLiteral("laterPaymentBox"), QStringLiteral("laterPaymentText"), amount, parent)
    , m_orderController(std::move(orderController))
{
    if (AppNavigationHandler::hasBuildContext()) {
        // The number is read afresh on each signal, so one that was added elsewhere also makes the
        // button go away.
        connect(&AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>(),
            &MainApiController::changed, this, [this] { rebuild(); });
    }
    rebuild();
}

void LaterPaymentBox::rebuild()
{
    text()->setText(tx(Texts::LaterPayment::willBePostponed));
    const bool offer = !hasPhoneNumber(m_orderController);
    // Acts only when the button is wanted but absent. One that is already there is kept, so
    // repeated rebuilds do not stack up buttons or connections.
    if (offer && !m_addClient) {
        m_addClient = new QPushButton(textColumn());
        m_addClient->setObjectName(QStringLiteral("laterAddClientButton"));
        m_addClient->setFixedSize(DesignUnits::wi(269), DesignUnits::hi(44));
        m_addClient->setCursor(Qt::PointingHandCursor);
        m_addClient->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
                .arg(AppColors::brand().name())
                .arg(DesignUnits::ri(8)));
        auto *content = new QHBoxLayout(m_addClient);
        content->setContentsMargins(DesignUnits::wi(12), 0, DesignUnits::wi(12), 0);
        content->setSpacing(DesignUnits::wi(8));
        content->addStretch(1);
        AppAssetImageBox::Options look;
        look.color = AppColors::white();
        look.width = DesignUnits::r(22);
        look.height = DesignUnits::r(22);
        auto *icon = new AppAssetImageBox(AppIcons::addUserIcon(), look, m_addClient);
        // Icon and caption let the mouse through, so a click on either of them still presses the
        // button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(icon);
        auto *caption = new QLabel(m_addClient);
        caption->setObjectName(QStringLiteral("laterAddClientText"));
        QFont font = AppTextStyle::textStyle15();
        font.setBold(true);
        caption->setFont(font);
        caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(caption);
        content->addStretch(1);
        placeUnderText(m_addClient);
        QPointer<LaterPaymentBox> self(this);
        connect(m_addClient, &QPushButton::clicked, this, [self] {
            // The dialog runs as a coroutine started in the task scope, so the click handler
            // returns while the dialog is still open.
            TaskScope::of(self).start(self->onAddPhone(), QStringLiteral("customer phone dialog"));
        });
    } else if (!offer && m_addClient) {
        m_addClient->hide();
        m_addClient->setParent(nullptr);
        // The button may still be delivering its click when a rebuild removes it, so it is
        // detached now and destroyed from the event loop.
        m_addClient->deleteLater();
        m_addClient = nullptr;
    }
    if (m_addClient) {
        // The caption is found by its object name instead of a member, so this name has to match
        // the one given above. Setting the text on each rebuild covers new and kept buttons alike.
        if (auto *caption = m_addClient->findChild<QLabel *>(QStringLiteral("laterAddClientText"))) {
            caption->setText(tx(Texts::LaterPayment::preferablyAddClient));
        }
    }
}

QCoro::Task<> LaterPaymentBox::onAddPhone()
{
    // The box can be destroyed while the dialog is open, so after the wait it is reached only
    // through this guarded pointer.
    QPointer<LaterPaymentBox> self(this);
    // A copy in the coroutine's own frame keeps the order alive for the dialog even if the box and
    // its member are gone.
    const std::shared_ptr<RestaurantOrderController> order = m_orderController;
    co_await onOpenCustomerPhoneDialog(order);
    if (self) {
        // Updates the button right after the dialog, without depending on a change signal from the
        // provider.
        self->rebuild();
    }
}
