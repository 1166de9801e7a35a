#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Tells the cashier that the local clock is wrong; "Retest" closes it and
// runs the manual synchronisation, which re-validates the clock. A tap
// outside closes it.
class InvalidLocalTimeDialog : public QWidget
{
    Q_OBJECT

public:
    explicit InvalidLocalTimeDialog(QWidget *parent = nullptr);

    void onReTest();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applySizes();

    QWidget *m_picture;
    QLabel *m_text;
    QPushButton *m_retest;
};
