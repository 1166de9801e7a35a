#pragma once

#include <QWidget>

class HomeMenu;
class ReceiptMenu;

// The cashier station's main page for the whole shift: the menu panel on the
// start side and the receipt panel, 443 units wide, on the end side.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HomeScreen(QWidget *parent = nullptr);

    HomeMenu *homeMenu() const { return m_menu; }
    ReceiptMenu *receiptMenu() const { return m_receipt; }

private:
    void applySizes();

    HomeMenu *m_menu = nullptr;
    ReceiptMenu *m_receipt = nullptr;
};
