#pragma once

#include <QWidget>

// The payment terminal's view while it can take card payments: the picture
// of a wireless payment and "Ready to Accept Payments".
class PaymentTerminalReady : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentTerminalReady(QWidget *parent = nullptr);
};
