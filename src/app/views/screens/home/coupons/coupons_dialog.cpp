#include "views/screens/home/coupons/coupons_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

CouponsDialog::CouponsDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("couponsDialog"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("CouponsDialog")), 0, Qt::AlignCenter);
}
