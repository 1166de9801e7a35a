#pragma once

#include "views/widgets/rebuilt_dialog.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

// The keypad dialog of a loyalty gift or redemption code: at most ten
// digits, sent to be checked online and added to the active order.
class GiftCodeScreen : public RebuiltDialog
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

private:
    void build() override;
    void redraw();
    void _pop();
    QCoro::Task<> send();

    QList<int> m_giftCodeDigits;
    std::optional<QString> m_giftCodeError;
    QLabel *m_codeBox = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    bool m_busy = false;
};
