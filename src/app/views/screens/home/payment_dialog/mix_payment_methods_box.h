#pragma once

#include "data/models/payment_method.h"
#include "logic/string_double_builder.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace PaymentDialogParts {
class BoxStaticSection;
class Field;
} // namespace PaymentDialogParts

// The amount box of a payment split between cash and card (objectName
// "mixPaymentMethodsBox"): one field per method ("paymentField_0" the cash,
// "paymentField_1" the card); the keypad types into the focused one, and the
// cash change is recomputed on every key, whichever field was typed in.
class MixPaymentMethodsBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QList<std::shared_ptr<PaymentMethod>> multipleMethods;
        bool isNearPayAvailable = false;
        bool useNearPay = false;
        std::function<void()> onToggleNearPayUsage;
        std::function<void()> afterAmountInputtedChanged;
        double amount = 0;
    };

    explicit MixPaymentMethodsBox(Options options, QWidget *parent = nullptr);
    ~MixPaymentMethodsBox() override;

    void onReceiveInput(const QString &key);
    void onChangeAmountInMultipleMethods(
        std::optional<double> value, const std::shared_ptr<PaymentMethod> &method);
    void onPaymentMethod(int index);
    void setUseNearPay(bool useNearPay);

    const QList<std::shared_ptr<PaymentMethod>> &multipleMethods() const { return m_options.multipleMethods; }
    int focusedPaymentMethodIndex() const { return m_focusedPaymentMethodIndex; }

private:
    void refresh();

    Options m_options;
    QList<StringDoubleBuilder> methodsAmountsBuilders;
    int m_focusedPaymentMethodIndex = 0;
    PaymentDialogParts::BoxStaticSection *m_section = nullptr;
    QList<PaymentDialogParts::Field *> m_fields;
};
