#pragma once

#include "logic/string_double_builder.h"

#include <memory>
#include <optional>

class PaymentMethod;

// One person's share of a split bill: the method they pay with and the
// amount as typed on the keypad (or written by the equal division).
class PaymentMethodInMultiPayment
{
public:
    explicit PaymentMethodInMultiPayment(std::shared_ptr<PaymentMethod> method)
        : paymentMethod(std::move(method))
    { }

    // Written by the equal division; the first keypad key on this person
    // clears it.
    bool isAutoFilled = true;
    StringDoubleBuilder amountBuilder;
    // The restaurant's own method object; never modified here.
    std::shared_ptr<PaymentMethod> paymentMethod;

    // None when nothing parses (an empty amount).
    std::optional<double> amountOfThisItem() const { return amountBuilder.asDouble(); }
    bool isReady() const;
};
