/*
 * Offers up to three cards for how an order is served, reports the choice through one of two
 * callbacks and then closes. refresh decides which cards show and ends in applySizes, which fits
 * the dialog to them. It runs at construction and on each change of RestaurantProvider, while a
 * change of DesignUnits needs applySizes alone. The takeaway card is not subject to any condition,
 * so a choice always remains.
 */
#include "views/screens/home/menu/dining_type_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/texts/ordering_texts.h"
#include "views/constants/app_images.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/choice_card.h"

#include <QHBoxLayout>

DiningTypeDialog::DiningTypeDialog(
    std::function<void(OrderDiningType)> onDiningType, std::function<void()> onSalesChannels, QWidget *parent)
    : QWidget(parent)
    , m_onDiningType(std::move(onDiningType))
    , m_onSalesChannels(std::move(onSalesChannels))
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("diningTypeDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_dineIn = new ChoiceCard(
        QStringLiteral("diningTypeDineIn"), Texts::Ordering::dineIn, AppImages::orderTypeDienIn(),
        [this] { onClick(OrderDiningType::inHouse); }, this);
    m_takeaway = new ChoiceCard(
        QStringLiteral("diningTypeTakeaway"), Texts::Ordering::takeaway, AppImages::orderTypeTakeaway(),
        [this] { onClick(OrderDiningType::takeAway); }, this);
    m_deliveryApps = new ChoiceCard(
        QStringLiteral("diningTypeDeliveryApps"), Texts::Ordering::deliveryApps,
        AppImages::orderTypeDeliveryApps(), [this] { onSalesChannelsButton(); }, this);
    for (QWidget *card : {m_dineIn, m_takeaway, m_deliveryApps}) {
        m_row->addWidget(card);
    }
    // This dialog is the receiver of both connections, so Qt drops them when it is destroyed.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &DiningTypeDialog::refresh);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &DiningTypeDialog::applySizes);
    refresh();
}

void DiningTypeDialog::onClick(OrderDiningType type)
{
    // The callback runs first, so the choice has been reported by the time the page closes. It is
    // called without an emptiness test and must hold a target.
    m_onDiningType(type);
    AppNavigationHandler::popPage();
}

void DiningTypeDialog::onSalesChannelsButton()
{
    m_onSalesChannels();
    AppNavigationHandler::popPage();
}

void DiningTypeDialog::refresh()
{
    const auto &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    // Absent settings count as dine-in allowed; the card is hidden only when settings exist and
    // switch it off.
    m_dineIn->setVisible(
        !restaurant.restaurantSettings() || restaurant.restaurantSettings()->activate_dinein);
    m_deliveryApps->setVisible(!restaurant.salesChannels().isEmpty());
    // Needed after every change of visibility, because the dialog's fixed size does not follow its
    // cards by itself.
    applySizes();
}

void DiningTypeDialog::applySizes()
{
    m_row->setSpacing(DesignUnits::wi(32));
    int width = 0;
    int shown = 0;
    for (QWidget *card : {m_dineIn, m_takeaway, m_deliveryApps}) {
        card->setFixedSize(card->sizeHint());
        // isVisible would be false for every card until the dialog itself is shown, and the first
        // call comes from the constructor; isHidden tells only whether the card was hidden on
        // purpose.
        if (!card->isHidden()) {
            width += card->sizeHint().width();
            ++shown;
        }
    }
    // At scale 1 three cards need 3 * 310 + 2 * 32 = 994 and a single one 310. The max keeps the
    // gap from turning negative if no card were counted, and the height comes from the card that
    // is never hidden.
    setFixedSize(width + std::max(0, shown - 1) * DesignUnits::wi(32), m_takeaway->sizeHint().height());
}
