#include "views/screens/client_side/client_side_first_screen.h"

#include <QLabel>
#include <QVBoxLayout>

ClientSideFirstScreen::ClientSideFirstScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clientSideFirstScreen"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("ClientSideFirstScreen")), 0, Qt::AlignCenter);
}
