#pragma once

#include "data/models/payment_method.h"
#include "logic/string_double_builder.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace PaymentDialogParts {
class BoxStaticSection;
class Field;
} // namespace PaymentDialogParts

// The amount box of a cash payment (objectName "cashPaymentBox"): the keys
// of the payment keypad build the amount handed over, which is stored on the
// cash method with the change (handed over minus the amount due).
class CashPaymentBox : public QWidget
{
    Q_OBJECT

public:
    CashPaymentBox(std::shared_ptr<PaymentMethod> method, double amount,
        std::function<void()> afterAmountInputtedChanged, QWidget *parent = nullptr);
    ~CashPaymentBox() override;

    void onReceiveInput(const QString &key);
    void whenChangeCashInput(std::optional<double> value);

    const std::shared_ptr<PaymentMethod> &method() const { return m_method; }
    QString typedText() const { return stringDoubleBuilderInput.asString(); }

private:
    void refresh();

    std::shared_ptr<PaymentMethod> m_method;
    double m_amount;
    std::function<void()> m_afterAmountInputtedChanged;
    StringDoubleBuilder stringDoubleBuilderInput;
    PaymentDialogParts::BoxStaticSection *m_section = nullptr;
    PaymentDialogParts::Field *m_field = nullptr;
};
