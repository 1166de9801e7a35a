#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The frame the "Later" and "Delivery" amount areas share: an explanation
// with room for one control under it, a divider, and the total. The text and
// the control are filled in by rebuild(), again on every language change.
class PostponedPaymentBox : public QWidget
{
    Q_OBJECT

public:
    PostponedPaymentBox(
        const QString &objectName, const QString &textObjectName, double amount, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    virtual void rebuild() = 0;

    QLabel *text() const { return m_text; }
    // Where the control under the text lives.
    QWidget *textColumn() const;
    void placeUnderText(QWidget *control);

private:
    QLabel *m_text = nullptr;
    QVBoxLayout *m_left = nullptr;
};
