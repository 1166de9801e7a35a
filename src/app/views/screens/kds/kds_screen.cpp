#include "views/screens/kds/kds_screen.h"

#include <QLabel>
#include <QVBoxLayout>

KDSScreen::KDSScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kdsScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("KDSScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
