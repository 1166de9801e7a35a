/*
 * Lets the keypad fill several payment methods in turn and keeps the cash change in step with what
 * was typed. A key goes to the text builder of the focused method, the parsed value is stored in
 * the shared PaymentMethod object, and then the change, the fields and the remaining amount are
 * brought up to date. The owner is told last, and it sees the new amounts because it holds the
 * same objects.
 */
#include "views/screens/home/payment_dialog/mix_payment_methods_box.h"

#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/box_static_section.h"
#include "views/screens/home/payment_dialog/field.h"
#include "views/screens/home/payment_dialog/payment_keypad_input.h"

#include <QVBoxLayout>

using PaymentDialogParts::BoxStaticSection;
using PaymentDialogParts::Field;

namespace {
double typedSum(const QList<std::shared_ptr<PaymentMethod>> &methods)
{
    // A method without a typed amount counts as 0.
    double sum = 0;
    for (const auto &method : methods) {
        sum += method->inputtedAmount.value_or(0);
    }
    return sum;
}
} // namespace

MixPaymentMethodsBox::MixPaymentMethodsBox(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("mixPaymentMethodsBox"));
    auto *input = new QWidget;
    auto *column = new QVBoxLayout(input);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(24));
    column->addStretch(1);
    for (int index = 0; index < m_options.multipleMethods.size(); ++index) {
        // Methods, builders and fields are appended in the same order, so one index addresses all
        // three; refresh() and onReceiveInput() depend on that.
        methodsAmountsBuilders.append(StringDoubleBuilder());
        Field::Options field;
        field.method = m_options.multipleMethods.at(index);
        field.isFocused = index == 0;
        field.onPressed = [this, index] { onPaymentMethod(index); };
        field.showNearPaySwitch = m_options.isNearPayAvailable;
        field.useNearPay = m_options.useNearPay;
        field.onToggleNearPayUsage = m_options.onToggleNearPayUsage;
        auto *widget = new Field(field, input);
        widget->setObjectName(QStringLiteral("paymentField_%1").arg(index));
        column->addWidget(widget);
        m_fields.append(widget);
    }
    column->addStretch(1);
    m_section = new BoxStaticSection(
        m_options.amount, m_options.amount - typedSum(m_options.multipleMethods), input, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_section);
    connect(
        &paymentKeypadInput(), &PaymentKeypadInput::keyPressed, this, &MixPaymentMethodsBox::onReceiveInput);
}

MixPaymentMethodsBox::~MixPaymentMethodsBox() = default;

void MixPaymentMethodsBox::onReceiveInput(const QString &key)
{
    const int index = m_focusedPaymentMethodIndex;
    // A key that finds no method under the focused index is dropped, as with an empty method list.
    if (index < 0 || index >= methodsAmountsBuilders.size() || index >= m_options.multipleMethods.size()) {
        return;
    }
    // The builder is taken by reference from the list, so it keeps the typed text between keys.
    const std::optional<double> value = PaymentDialogParts::_parseInput(key, methodsAmountsBuilders[index]);
    onChangeAmountInMultipleMethods(value, m_options.multipleMethods.at(index));
}

void MixPaymentMethodsBox::onChangeAmountInMultipleMethods(
    std::optional<double> value, const std::shared_ptr<PaymentMethod> &method)
{
    std::shared_ptr<PaymentMethod> cash;
    std::shared_ptr<PaymentMethod> card;
    for (const auto &candidate : m_options.multipleMethods) {
        // The change is worked out from the first type-1 method and the first method of another
        // type.
        if (candidate->type == 1) {
            if (!cash) {
                cash = candidate;
            }
        } else if (!card) {
            card = candidate;
        }
    }
    method->inputtedAmount = value;
    if (method->type != 1) {
        method->remainingAmount = 0;
    }
    if (cash) {
        if (cash->inputtedAmount) {
            const double cardPart = card ? card->inputtedAmount.value_or(0) : 0;
            // With 50 due, 30 on the card and 30 in cash, the change is 10. With only 10 in cash
            // it is -10, which means that 10 is still missing.
            cash->remainingAmount = *cash->inputtedAmount + cardPart - m_options.amount;
        } else {
            // Without a cash amount there is no change to state, which differs from a change of 0.
            cash->remainingAmount = std::nullopt;
        }
    }
    refresh();
    // Called after the amounts and the display are updated, since the owner reads the amounts from
    // the shared methods.
    if (m_options.afterAmountInputtedChanged) {
        m_options.afterAmountInputtedChanged();
    }
}

void MixPaymentMethodsBox::onPaymentMethod(int index)
{
    if (index == m_focusedPaymentMethodIndex) {
        return;
    }
    // Only the focus moves; each builder keeps its text, so typing goes on where that field was
    // left.
    m_focusedPaymentMethodIndex = index;
    refresh();
}

void MixPaymentMethodsBox::setUseNearPay(bool useNearPay)
{
    m_options.useNearPay = useNearPay;
    for (auto *field : m_fields) {
        field->setUseNearPay(useNearPay);
    }
}

void MixPaymentMethodsBox::refresh()
{
    for (int index = 0; index < m_fields.size(); ++index) {
        m_fields.at(index)->setText(methodsAmountsBuilders.at(index).asString());
        m_fields.at(index)->setFocused(index == m_focusedPaymentMethodIndex);
    }
    m_section->setRemaining(m_options.amount - typedSum(m_options.multipleMethods));
}
