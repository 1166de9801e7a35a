#pragma once

#include "l10n/text_pair.h"

// Texts of the alerts, the update banner, the wait page, the confirmation
// dialog and the number inputs.
namespace Texts::Feedback {

inline constexpr TextPair loadingPatchToast {"An app update is being downloaded.", "يتم تحميل تحديث للتطبيق"};
inline constexpr TextPair needRestartPatchToast {
    "An update has been downloaded. You must restart the app to activate it.",
    "تم تحميل تحديث, يجب اعادة تشغيل التطبيق لتفعيله"};

// The wait page's error title is Arabic in both languages.
inline constexpr TextPair waitErrorTitle {"خطأ", "خطأ"};

inline constexpr TextPair confirmCancel {"Cancel", "تراجع"};
inline constexpr TextPair confirmConfirm {"Confirm", "تأكيد"};

// The customer display's phone keypad speaks Arabic in both languages.
inline constexpr TextPair phoneEntryHint {"أدخل رقم الجوال", "أدخل رقم الجوال"};
inline constexpr TextPair phoneEntryConfirm {"تأكيد", "تأكيد"};
inline constexpr TextPair phoneEntryMissing {"قم بإدخال رقم الهاتف", "قم بإدخال رقم الهاتف"};
inline constexpr TextPair phoneEntryInvalid {"قم بإدخال رقم هاتف صالح", "قم بإدخال رقم هاتف صالح"};

// The phone field of the customer and order-phone forms.
inline constexpr TextPair phoneFieldHint {"5xxxxxxxx", "5xxxxxxxx"};
inline constexpr TextPair phoneFieldBadge {"+966", "+966"};

} // namespace Texts::Feedback
