#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Tells the cashier that new online orders wait, with a sound. It refuses
// back requests: "Ignore" (or the close button) lets the alert come back
// later, "Open online orders" returns to the home screen and opens the list.
class OnlineOrderAlertDialog : public QWidget
{
    Q_OBJECT

public:
    explicit OnlineOrderAlertDialog(QWidget *parent = nullptr);
    ~OnlineOrderAlertDialog() override;

    void onCancel();
    void onOpenOnlineOrdersDialog();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    bool m_closed = false;
    QLabel *m_text = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_ignore = nullptr;
};
