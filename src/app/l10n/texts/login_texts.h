/*
 * Holds the wording for signing in with a membership number and a password, and for downloading
 * and installing an app update. The entries are constant pairs, English first and Arabic second,
 * so reading one needs no set-up or load order. The two instruction texts carry a %s that has to
 * be filled in before display; the others contain no placeholder.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the login screen and of the installer update dialog.
namespace Texts::Login {

inline constexpr TextPair welcome {"Welcome to Tavrix", "أهلا بك في تافريكس"};
// The slogan is split into five fragments, from this one to sloganCafes, which read in order as
// "The best choice for managing Restaurants and Cafes". None has a space at its ends, so the gaps
// between the words must come from the layout or the code that joins them.
inline constexpr TextPair sloganFirstLine {"The best choice for", "الخَيار الأمثَل"};
inline constexpr TextPair sloganManaging {"managing", "لإدارة"};
inline constexpr TextPair sloganRestaurants {"Restaurants", "المطاعم"};
inline constexpr TextPair sloganAnd {"and", "و"};
inline constexpr TextPair sloganCafes {"Cafes", "الكافيهات"};
inline constexpr TextPair switchToClientScreen {"Switch to client screen", "التبديل إلى شاشة العميل"};

inline constexpr TextPair mustLogInAgain {"You must log in again", "يجب تسجيل الدخول مرة أخرى"};
inline constexpr TextPair enterMembershipNumber {"Enter your Membership Number", "أدخل رقم العضوية"};
inline constexpr TextPair cashierOrKds {"Cashier | KDS", "كاشير | KDS"};
inline constexpr TextPair enterPassword {"Enter your Password", "أدخل كلمة المرور"};
// The %s takes the expected length; with 6 the English reads "consisting of 6 numbers". Both
// languages must keep exactly one placeholder, because the same single argument has to fit either
// text. The same holds for passwordInstruction.
inline constexpr TextPair membershipInstruction {
    "Please enter the membership number consisting of %s numbers",
    "نرجو منك ادخال رقم العضوية المكون من %s أرقام"};
inline constexpr TextPair passwordInstruction {
    "Please enter the password consisting of %s numbers", "نرجو منك ادخال كلمة السر المكونة من %s أرقام"};
inline constexpr TextPair showPassword {"Show password", "مشاهدة كلمة السر"};
inline constexpr TextPair hidePassword {"Hide password", "إخفاء كلمة السر"};
inline constexpr TextPair returnButton {"Return", "رجوع"};
inline constexpr TextPair next {"Next", "التالي"};
inline constexpr TextPair restartNeeded {
    "Login is disabled, Restart the app.", "لا يمكن تسجيل الدخول, قم بإعادة تشغيل التطبيق"};
inline constexpr TextPair confirmTitle {"Confirm", "تأكيد"};
inline constexpr TextPair confirmGoBack {
    "Are you sure you want to go back?", "هل أنت متأكد انك تريد الرجوع؟"};

inline constexpr TextPair updateDownloading {"App Update is being downloaded", "جاري تحميل تحديث للتطبيق"};
inline constexpr TextPair downloadFailed {"Download failed", "فشل التحميل"};
inline constexpr TextPair installUpdate {"Install Update", "تثبيت التحديث"};

} // namespace Texts::Login
