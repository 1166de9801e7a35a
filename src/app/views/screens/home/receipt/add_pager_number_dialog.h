#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QLabel;
class RestaurantOrderController;

// The number of the pager handed to the customer, typed on a keypad. A pager
// number never starts with 0; a stored one can be replaced, not removed.
class AddPagerNumberDialog : public QWidget
{
    Q_OBJECT

public:
    explicit AddPagerNumberDialog(
        std::shared_ptr<RestaurantOrderController> controller, QWidget *parent = nullptr);

    void onInputClick(int digit);
    void onDelete();
    void onSend();
    void onExit();
    // A tap outside or a back request: as the close button.
    Q_INVOKABLE void onBackRequest() { onExit(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redraw();

    std::shared_ptr<RestaurantOrderController> m_order;
    QList<int> m_digits;
    bool m_changed = false;
    QLabel *m_shown = nullptr;
};
