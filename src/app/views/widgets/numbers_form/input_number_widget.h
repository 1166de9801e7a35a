#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QGridLayout;
class QPushButton;

// The phone-number keypad of the customer display: the typed number above a
// 1-2-3 / 4-5-6 / 7-8-9 / C 0 backspace keypad and a confirm button. It keeps
// the number itself; confirm hands over a checked Saudi mobile number as "0"
// and its nine digits, or shows an alert for an empty or invalid entry. The
// hardware keyboard works too while its page is the current page.
class InputNumberWidget : public QWidget
{
    Q_OBJECT
public:
    InputNumberWidget(std::function<void(const QString &phone)> onDone,
        std::function<void(const QString &digit)> onDigit, QWidget *parent = nullptr);
    ~InputNumberWidget() override;

    // What is typed; none while nothing is.
    std::optional<QString> entry() const { return m_entry; }

private:
    class ItemNumberButton;

    void onNumber(const QString &key);
    void onDone();
    void showEntry();
    void applySizes();

    std::function<void(const QString &)> m_onDoneCallback;
    std::function<void(const QString &)> m_onDigit;
    std::optional<QString> m_entry;
    QWidget *m_entryBox;
    QLabel *m_entryLabel;
    QGridLayout *m_keys;
    QList<ItemNumberButton *> m_buttons;
    QPushButton *m_confirm;
    QLabel *m_confirmText = nullptr;
    QLabel *m_confirmIcon = nullptr;
};
