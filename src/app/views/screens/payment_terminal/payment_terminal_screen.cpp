#include "views/screens/payment_terminal/payment_terminal_screen.h"

#include <QLabel>
#include <QVBoxLayout>

PaymentTerminalScreen::PaymentTerminalScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentTerminalScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("PaymentTerminalScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
