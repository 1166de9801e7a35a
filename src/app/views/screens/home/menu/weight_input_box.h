#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class NumbersForm;
class QLabel;

// The weight page of a product line: whole grams typed on the keypad. After
// every change the new value (none when the digits are not a signed 64-bit
// integer, or there are none) goes to the callback. "." and Enter do nothing.
class WeightInputBox : public QWidget
{
    Q_OBJECT

public:
    WeightInputBox(std::optional<qint64> initialWeight, std::function<void(std::optional<qint64>)> onChange,
        QWidget *parent = nullptr);

    void onInputClick(int digit);
    void onDelete();
    QString grams() const { return m_digits.join(QString()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    void notify();
    void applySizes();

    std::function<void(std::optional<qint64>)> m_onChange;
    QStringList m_digits;
    QLabel *m_heading;
    QLabel *m_display;
    NumbersForm *m_keypad;
};
