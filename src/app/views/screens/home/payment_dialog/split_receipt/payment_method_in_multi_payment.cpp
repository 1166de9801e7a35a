/*
 * Ready needs both a method and an amount that parses above zero.
 */
#include "views/screens/home/payment_dialog/split_receipt/payment_method_in_multi_payment.h"

bool PaymentMethodInMultiPayment::isReady() const
{
    const auto amount = amountOfThisItem();
    return paymentMethod && amount && *amount > 0;
}
