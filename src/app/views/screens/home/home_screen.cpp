#include "views/screens/home/home_screen.h"

#include "views/constants/app_colors.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/receipt/receipt_menu.h"

#include <QFrame>
#include <QHBoxLayout>

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menu = new HomeMenu(this);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("homeDivider"));
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::grey().name()));
    m_receipt = new ReceiptMenu(this);
    // The layout follows the layout direction: in Arabic the menu is on the right.
    row->addWidget(m_menu, 1);
    row->addWidget(divider);
    row->addWidget(m_receipt);
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &HomeScreen::applySizes);
}

void HomeScreen::applySizes()
{
    m_receipt->setFixedWidth(DesignUnits::wi(443));
}
