#pragma once

#include <QWidget>

class QHBoxLayout;

// Three radio buttons for the product names printed on receipts (All,
// Arabic Only, English Only); it follows the catalogue service and stores a
// choice at once.
class ReceiptProductsNames : public QWidget
{
    Q_OBJECT

public:
    explicit ReceiptProductsNames(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();

    QHBoxLayout *m_row = nullptr;
    bool m_pending = false;
};
