/*
 * Builds a cash amount from the shared payment keypad and stores it on the payment method. Each
 * key goes through this box's own string builder; the parsed value is written to the method, then
 * the display is refreshed, and the callback runs last, so it finds both up to date.
 */
#include "views/screens/home/payment_dialog/cash_payment_box.h"

#include "views/screens/home/payment_dialog/box_static_section.h"
#include "views/screens/home/payment_dialog/field.h"
#include "views/screens/home/payment_dialog/payment_keypad_input.h"

#include <QVBoxLayout>

using PaymentDialogParts::BoxStaticSection;
using PaymentDialogParts::Field;

CashPaymentBox::CashPaymentBox(std::shared_ptr<PaymentMethod> method, double amount,
    std::function<void()> afterAmountInputtedChanged, QWidget *parent)
    : QWidget(parent)
    , m_method(std::move(method))
    , m_amount(amount)
    , m_afterAmountInputtedChanged(std::move(afterAmountInputtedChanged))
{
    setObjectName(QStringLiteral("cashPaymentBox"));
    auto *input = new QWidget;
    auto *column = new QVBoxLayout(input);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    Field::Options options;
    options.method = m_method;
    options.isFocused = true;
    m_field = new Field(options, input);
    m_field->setObjectName(QStringLiteral("paymentFieldCash"));
    column->addWidget(m_field);
    column->addStretch(1);
    // The total shows what is still due: for 100 due and 30 already stored it starts at 70.
    m_section = new BoxStaticSection(m_amount, m_amount - m_method->inputtedAmount.value_or(0), input, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_section);
    connect(&paymentKeypadInput(), &PaymentKeypadInput::keyPressed, this, &CashPaymentBox::onReceiveInput);
}

CashPaymentBox::~CashPaymentBox() = default;

void CashPaymentBox::onReceiveInput(const QString &key)
{
    const std::optional<double> value = PaymentDialogParts::_parseInput(key, stringDoubleBuilderInput);
    whenChangeCashInput(value);
}

void CashPaymentBox::whenChangeCashInput(std::optional<double> value)
{
    m_method->inputtedAmount = value;
    // The sign is the reverse of the section's remaining sum: for 80 due, 100 handed over gives 20
    // and 50 gives -30. Without input the change is cleared, not set to -80.
    m_method->remainingAmount = value ? std::optional<double>(*value - m_amount) : std::nullopt;
    refresh();
    if (m_afterAmountInputtedChanged) {
        m_afterAmountInputtedChanged();
    }
}

void CashPaymentBox::refresh()
{
    // setText also re-reads the change from the method, so the method has to be written before
    // this.
    m_field->setText(stringDoubleBuilderInput.asString());
    m_section->setRemaining(m_amount - m_method->inputtedAmount.value_or(0));
}
