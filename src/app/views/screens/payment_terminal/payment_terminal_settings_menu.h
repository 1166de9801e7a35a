#pragma once

#include <QAbstractButton>

// The payment terminal's menu: a menu button that opens "Sync data" and
// "Logout" (the latter without a question).
class PaymentTerminalSettingsMenu : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PaymentTerminalSettingsMenu(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    static void onSync();
    static void onLogout();

protected:
    void paintEvent(QPaintEvent *event) override;
};
