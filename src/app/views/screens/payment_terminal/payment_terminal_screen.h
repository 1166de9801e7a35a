#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class PaymentTerminalScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentTerminalScreen(QWidget *parent = nullptr);
};
