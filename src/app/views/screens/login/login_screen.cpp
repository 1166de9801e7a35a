#include "views/screens/login/login_screen.h"

#include <QLabel>
#include <QVBoxLayout>

LoginScreen::LoginScreen(bool showUnauthenticatedMessage, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(showUnauthenticatedMessage);
    setObjectName(QStringLiteral("loginScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("LoginScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
