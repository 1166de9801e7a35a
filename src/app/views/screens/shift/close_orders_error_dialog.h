#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Says that the shift cannot end while orders are open, and offers the list
// of unpaid orders: the online orders when the blocking order came online.
class CloseOrdersErrorDialog : public QWidget
{
    Q_OBJECT

public:
    explicit CloseOrdersErrorDialog(bool isOnline, QWidget *parent = nullptr);

    bool isOnline() const { return m_isOnline; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onOpenOrdersDialog();

    bool m_isOnline;
    QWidget *m_close;
};
