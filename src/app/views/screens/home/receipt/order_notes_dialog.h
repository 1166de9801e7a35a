#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class RestaurantOrderController;

// Free-text notes of the order shown in the receipt panel, pre-filled from
// the order. The close button, a back request and "Done" all store.
class OrderNotesDialog : public QWidget
{
    Q_OBJECT

public:
    static OrderNotesDialog *forOrder(std::shared_ptr<RestaurantOrderController> controller);

    void onSend();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit OrderNotesDialog(
        std::shared_ptr<RestaurantOrderController> controller, QWidget *parent = nullptr);

    std::shared_ptr<RestaurantOrderController> m_order;
    QPlainTextEdit *m_text = nullptr;
    bool m_sent = false;
};
