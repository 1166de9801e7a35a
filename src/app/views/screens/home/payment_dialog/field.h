#pragma once

#include "data/models/payment_method.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QVariantAnimation;
class RiyalMoneyLabelWithLabel;

namespace PaymentDialogParts {

// The amount field of one method in an amount box: "Cash" or "Card", a
// white cell with the typed amount (objectName "paymentFieldText" on the
// amount) framed by a pulsing brand-coloured border while focused; under a
// cash field the red "Cash Remaining : x" line ("paymentCashRemaining"); under
// a card field, when asked, the "Use NearPay" check box ("paymentUseNearPay").
class Field : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::shared_ptr<PaymentMethod> method;
        QString text;
        std::function<void()> onPressed;
        bool isFocused = false;
        bool showNearPaySwitch = false;
        bool useNearPay = false;
        std::function<void()> onToggleNearPayUsage;
    };

    explicit Field(Options options, QWidget *parent = nullptr);
    ~Field() override;

    void setText(const QString &text);
    void setFocused(bool focused);
    void setUseNearPay(bool useNearPay);
    // Re-reads the method's change for the "Cash Remaining" line.
    void refresh();

    bool isFocused() const { return m_options.isFocused; }
    QString text() const { return m_options.text; }
    QString cashRemainingText() const;
    // The border's current strength (0 to 1) while focused, for the look only.
    double borderStrength() const { return m_borderStrength; }

    void onToggleNearPayUsage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Cell;
    void retranslate();

    Options m_options;
    QLabel *m_label = nullptr;
    Cell *m_cell = nullptr;
    RiyalMoneyLabelWithLabel *m_amount = nullptr;
    QLabel *m_cashRemaining = nullptr;
    QCheckBox *m_nearPay = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    double m_borderStrength = 1;
};

} // namespace PaymentDialogParts
