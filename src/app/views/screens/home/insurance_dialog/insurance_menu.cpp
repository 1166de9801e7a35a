/*
 * Lays two choice cards side by side; choosing one leaves the current page and opens the matching
 * deposit dialog. The gap between the cards follows the design units, so it is set at construction
 * and again whenever those units change.
 */
#include "views/screens/home/insurance_dialog/insurance_menu.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/texts/insurance_texts.h"
#include "views/constants/app_images.h"
#include "views/constants/design_units.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/screens/home/menu/choice_card.h"

#include <QHBoxLayout>

InsuranceMenu::InsuranceMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("insuranceMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_add = new ChoiceCard(
        QStringLiteral("insuranceMenuAdd"), Texts::Insurance::addInsuranceCard, AppImages::insuranceBlue(),
        [this] { addInsurance(); }, this);
    m_refund = new ChoiceCard(
        QStringLiteral("insuranceMenuRefund"), Texts::Insurance::refundInsuranceCard,
        AppImages::returnInsurance(), [this] { returnInsurance(); }, this);
    row->addWidget(m_add);
    row->addWidget(m_refund);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &InsuranceMenu::applySizes);
    applySizes();
}

void InsuranceMenu::addInsurance()
{
    // popPage() is not told which page to close, so it has to run while the menu is still the one
    // on top, before a dialog opens.
    AppNavigationHandler::popPage();
    // No order is passed, so the dialog takes a standalone deposit.
    openAddInsuranceDialog();
}

void InsuranceMenu::returnInsurance()
{
    AppNavigationHandler::popPage();
    openReturnInsuranceDialog();
}

void InsuranceMenu::applySizes()
{
    layout()->setSpacing(DesignUnits::wi(30));
    adjustSize();
}
