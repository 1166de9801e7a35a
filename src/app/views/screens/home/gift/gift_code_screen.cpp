#include "views/screens/home/gift/gift_code_screen.h"

#include <QLabel>
#include <QVBoxLayout>

GiftCodeScreen::GiftCodeScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("giftCodeScreen"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("GiftCodeScreen")), 0, Qt::AlignCenter);
}
