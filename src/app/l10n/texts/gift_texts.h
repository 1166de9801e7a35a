#pragma once

#include "l10n/text_pair.h"

// Texts of the gift code screen.
namespace Texts::Gift {
inline constexpr TextPair enterRedemptionCode {"Enter redemption code", "أدخل كود الإستبدال"};
inline constexpr TextPair done {"Done", "تم"};
// One language only: shown unchanged in both.
inline constexpr const char *pleaseEnterGiftCode = "Please enter the gift code";
inline constexpr const char *failedToCreateOrder = "Failed to create order";
inline constexpr TextPair mustBeOnline {
    "Must be online to check code", "يجب الاتصال بالسحابة للتحقق من الكود"};
inline constexpr TextPair codeInvalid {"Redemption code is invalid", "رمز الاستبدال غير صالح"};
} // namespace Texts::Gift
