#include "views/screens/home/home_screen.h"

#include <QLabel>
#include <QVBoxLayout>

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("HomeScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
