#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

// The coupon keypad of the customer display: a code of 3 to 10 digits typed
// on the keypad (or the keyboard) and handed to `onDone`, whose answer
// clears the code on success; the close button clears it and hides the panel.
class ClientCouponsDialog : public QWidget
{
    Q_OBJECT

public:
    ClientCouponsDialog(double height, std::function<void()> onClose,
        std::function<QCoro::Task<bool>(QString code)> onDone, QWidget *parent = nullptr);
    ~ClientCouponsDialog() override;

    std::optional<QString> code() const { return m_code; }
    bool isLoading() const { return m_isLoading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onDigit(int digit);
    void onDelete();
    QCoro::Task<void> onConfirm();
    void redraw();

    std::function<void()> m_onClose;
    std::function<QCoro::Task<bool>(QString)> m_onDone;
    std::optional<QString> m_code;
    bool m_isLoading = false;
    QLabel *m_codeLabel = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_spinner = nullptr;
};
