#pragma once

#include "l10n/text_pair.h"

// Texts of the shared controls. The ones quoted in one language only show the
// same in both.
namespace Texts::Controls {
inline constexpr TextPair timeRemaining {"Time Remaining", "Time Remaining"};
inline constexpr TextPair languageArabic {"AR", "AR"};
inline constexpr TextPair languageEnglish {"EN", "EN"};
inline constexpr TextPair poweredBy {"Powered by", "Powered by"};
inline constexpr TextPair productName {"Tavrix", "Tavrix"};
} // namespace Texts::Controls
