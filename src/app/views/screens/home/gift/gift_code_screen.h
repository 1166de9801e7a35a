#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

// The keypad dialog of a loyalty gift or redemption code: at most ten
// digits, sent to be checked online and added to the active order.
class GiftCodeScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxDigits = 10;

    explicit GiftCodeScreen(QWidget *parent = nullptr);
    ~GiftCodeScreen() override;

    QString code() const;
    const std::optional<QString> &giftCodeError() const { return m_giftCodeError; }

    void onInputClick(int digit);
    void onDelete();
    void onSend();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void redraw();
    void _pop();
    QCoro::Task<> send();

    QList<int> m_giftCodeDigits;
    std::optional<QString> m_giftCodeError;
    QWidget *m_content = nullptr;
    QLabel *m_codeBox = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    bool m_busy = false;
};
