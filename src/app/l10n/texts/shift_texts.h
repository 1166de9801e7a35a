/*
 * Follows a shift from the greeting and the working-hours notice, through entering the deposit and
 * unlocking with a password, to closing it and logging out. Questions and their answers are
 * separate entries, so a dialog is put together from several of them. The greeting and the logout
 * failure are completed with a value; the others stand alone.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the start-shift page, the float page, the lock dialog and the end
// of a shift.
namespace Texts::Shift {

// The trailing space lets the user's name be appended directly.
inline constexpr TextPair hello {"Hello ", "مرحبا "};
inline constexpr TextPair welcome {"Welcome to Tavrix", "أهلا بك في تافريكس"};
inline constexpr TextPair startShift {"Start Shift", "فتح الوردية"};
inline constexpr TextPair exit {"Exit", "خروج"};
inline constexpr TextPair outsideWorkingHours {
    "You're outside working hours now", "أنت الآن خارج أوقات الدوام"};
inline constexpr TextPair workingHours {"Working hours", "أوقات الدوام"};
inline constexpr TextPair from {"From", "من"};
inline constexpr TextPair to {"To", "إلى"};

inline constexpr TextPair happyDay {"We wish you a happy day", "نتمنى لك يوم سعيد"};
inline constexpr TextPair enterDepositAmount {"Enter the amount of the deposit", "أدخل مبلغ العهدة"};
// The Arabic here means "agreed", unlike the word used for confirm in the other text groups, so
// this entry is not a plain duplicate of those.
inline constexpr TextPair confirm {"Confirm", "موافق"};
inline constexpr TextPair sureAboutDeposit {
    "Are you sure about the entered deposit amount?", "هل أنت متأكد من مبلغ العهدة المدخل؟"};
inline constexpr TextPair yes {"Yes", "نعم"};
// Sends the user back to correct the deposit, the alternative to yes. The Arabic means "correct",
// which sets it apart from Texts::Settings::edit with the same English.
inline constexpr TextPair edit {"Edit", "تصحيح"};

inline constexpr TextPair enterPassword {"Enter your Password", "أدخل كلمة المرور"};
inline constexpr TextPair showPassword {"Show password", "مشاهدة كلمة السر"};
inline constexpr TextPair hidePassword {"Hide password", "إخفاء كلمة السر"};
inline constexpr TextPair resumeShift {"Resume shift", "استئناف الوردية"};
inline constexpr TextPair invalidPassword {"Invalid Password", "كلمة مرور غير صحيحة"};
// For a failure not put down to the password; invalidPassword covers that case and is the one that
// tells the user to check what was typed.
inline constexpr TextPair resumeFailed {"The shift could not be resumed", "تعذر استئناف الوردية"};

// States a precondition for logging out: even one open order is enough for this message to apply.
inline constexpr TextPair allOrdersMustBeCompleted {
    "All orders must be completed before logging out", "يجب اغلاق جميع الطلبات قبل تسجيل الخروج"};
inline constexpr TextPair completeOrders {"Complete orders", "إغلاق الطلبات"};
inline constexpr TextPair back {"Back", "تراجع"};
inline constexpr TextPair sureToCloseShift {
    "Are you sure you want to close the shift?", "هل أنت متأكد من اغلاق الوردية؟"};
// The %s takes the reason for the failure. With an empty reason the message would end after the
// colon and the space.
inline constexpr TextPair logoutFailed {"Logout failed: %s", "فشل تسجيل الخروج: %s"};

} // namespace Texts::Shift
