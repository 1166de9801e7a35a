#pragma once

#include "l10n/text_pair.h"

// Texts shared by many screens. Other areas keep their own file next to this
// one; texts used by several areas may be appended at the end here.
namespace Texts::Common {
inline constexpr TextPair appTitle {"Tavrix", "Tavrix"};
inline constexpr TextPair yes {"Yes", "نعم"};
inline constexpr TextPair no {"No", "لا"};
inline constexpr TextPair ok {"Ok", "حسنا"};
inline constexpr TextPair cancel {"Cancel", "إلغاء"};
inline constexpr TextPair close {"Close", "إغلاق"};
inline constexpr TextPair back {"Back", "رجوع"};
inline constexpr TextPair next {"Next", "التالي"};
inline constexpr TextPair save {"Save", "حفظ"};
inline constexpr TextPair pleaseWait {"Please wait", "يرجى الانتظار"};
} // namespace Texts::Common
