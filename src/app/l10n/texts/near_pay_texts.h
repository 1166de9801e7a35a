#pragma once

#include "l10n/text_pair.h"

// Texts of the card payments through the terminal service.
namespace Texts::NearPay {
// Shown in both languages.
inline constexpr const char *waitingForPayment = "في انتظار الدفع: ";
inline constexpr const char *paymentTokenNotFound = "Payment token not Found!";
inline constexpr TextPair clientScreen {"Client screen", "Client screen"};
inline constexpr TextPair thisStation {"Tavrix", "Tavrix"};
inline constexpr TextPair amountMustBeBiggerThanZero {
    "Amount must be bigger than 0", "يجب أن يكون المبلغ أكبر من 0"};
// The card was charged, but the order's payment could not be stored; the
// cashier needs the terminal's reference to settle it by hand.
inline constexpr TextPair chargedButNotStored {
    "The card was charged but the payment could not be stored. Reference: %s",
    "تم خصم المبلغ من البطاقة ولكن تعذر حفظ الدفع. المرجع: %s"};
inline constexpr TextPair stillWaitingForCard {
    "A card payment is still waiting for its answer", "لا يزال الدفع بالبطاقة بانتظار الرد"};
} // namespace Texts::NearPay
