#include "views/screens/home/insurance_dialog/insurance_menu.h"

#include <QLabel>
#include <QVBoxLayout>

InsuranceMenu::InsuranceMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("insuranceMenu"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("InsuranceMenu")), 0, Qt::AlignCenter);
}
