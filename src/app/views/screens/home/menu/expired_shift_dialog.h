#pragma once

#include <QWidget>

class QLabel;

// Tells the cashier that the shift is too old to take new orders: a white
// 500 x 350 card with the invalid-time picture and one text. No buttons; a
// tap outside closes it.
class ExpiredShiftDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ExpiredShiftDialog(QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applySizes();

    QWidget *m_picture;
    QLabel *m_text;
};
