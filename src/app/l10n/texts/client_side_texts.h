/*
 * Compile-time text pairs for the customer display and the cashier's side of pairing. Each pair is
 * initialised by position, English first and Arabic second; both halves are plain char pointers,
 * so the compiler does not notice a swap. Being inline, each pair is one object shared by all the
 * sources that include it.
 */
#pragma once

#include "l10n/text_pair.h"

// The customer display and the pairing dialogs. The display's own page is
// Arabic only: its texts carry the Arabic in both halves.
namespace Texts::ClientSide {
// Puts the same literal in both halves, so text() gives Arabic whichever table is active. The
// expansion ends with its own semicolon, so the uses below have none. The macro is undefined after
// the block to keep it from leaking into including files.
#define TAVRIX_ARABIC_ONLY(name, text) inline constexpr TextPair name {text, text};
TAVRIX_ARABIC_ONLY(notConnected, "غير متصل الآن بالنظام")
TAVRIX_ARABIC_ONLY(mustConnectToCashier, "* يجب الاتصال بالكاشير")
TAVRIX_ARABIC_ONLY(autoSearch, "البحث التلقائي")
TAVRIX_ARABIC_ONLY(search, "البحث")
TAVRIX_ARABIC_ONLY(manualConnection, "الاتصال اليدوي")
TAVRIX_ARABIC_ONLY(connect, "الاتصال")
TAVRIX_ARABIC_ONLY(backToTavrix, "الرجوع الى tavrix")
TAVRIX_ARABIC_ONLY(confirmBackTitle, "تأكيد الرجوع")
TAVRIX_ARABIC_ONLY(confirmBackMessage, "هل انت متأكد من الرجوع الى Tavrix")
TAVRIX_ARABIC_ONLY(welcome, "مرحبًا بك")
TAVRIX_ARABIC_ONLY(welcomeIn, " في ")
TAVRIX_ARABIC_ONLY(connectingConfirmFromCashier, "جاري الاتصال: قم بالتأكيد من جهاز الكاشير")
TAVRIX_ARABIC_ONLY(cancelConnection, "الغاء الاتصال")
TAVRIX_ARABIC_ONLY(confirmCancelTitle, "تأكيد")
TAVRIX_ARABIC_ONLY(confirmCancelMessage, "هل أنت متأكد من الغاء الاتصال")
TAVRIX_ARABIC_ONLY(giftCards, "بطاقات اللإهداء")
TAVRIX_ARABIC_ONLY(useCouponNow, "استخدم الكوبون الآن")
TAVRIX_ARABIC_ONLY(enterCoupon, "قم بإدخال الكوبون")
TAVRIX_ARABIC_ONLY(couponFromPelmora, "* يجب ان يكون الكوبون مُصدر من تطبيق بيلمورا")
TAVRIX_ARABIC_ONLY(confirm, "تأكيد")
TAVRIX_ARABIC_ONLY(couponTooShort, "الكود يجب أن يكون 3 ارقام على الاقل")
TAVRIX_ARABIC_ONLY(couponAdded, "تم إضافة الكوبون بنجاح")
TAVRIX_ARABIC_ONLY(couponFailed, "فشل إضافة الكوبون")
TAVRIX_ARABIC_ONLY(orderReceived, "تم استلام طلبك بنجاح!")
TAVRIX_ARABIC_ONLY(enterPhone, "أدخل رقم الجوال")
TAVRIX_ARABIC_ONLY(
    invitation, "قم بإدخال رقم هاتفك للحصول على جوائز مميزة! قم بتحميل تطبيق بيلمورا لإكتشاف المزيد.")
TAVRIX_ARABIC_ONLY(back, "رجوع")
TAVRIX_ARABIC_ONLY(phoneReceived, "تم استلام رقمك. نورتونا")
#undef TAVRIX_ARABIC_ONLY

// Written in English on the Arabic page too.
inline constexpr TextPair phone {"Phone", "Phone"};
inline constexpr TextPair tablet {"Tablet", "Tablet"};
// Ends in a colon and a space in both halves, so a value appended directly after it is already
// separated.
inline constexpr TextPair ipAddress {"Ip Address: ", "Ip Address: "};
inline constexpr TextPair receipt {"Receipt", "Receipt"};
inline constexpr TextPair points {"Points", "Points"};

// Receipt rows of the order view.
inline constexpr TextPair subtotal {"Subtotal", "المجموع الفرعي"};
// Holds the same words as subtotal in both languages; a wording change to one does not reach the
// other.
inline constexpr TextPair subtotalLabel {"Subtotal", "المجموع الفرعي"};
inline constexpr TextPair tobaccoTax {"Tobacco Tax", "ضريبة التبغ"};
inline constexpr TextPair discount {"Discount", "خصم"};
inline constexpr TextPair tax {"Tax", "ضريبة القيمة المضافة"};
// Unlike giftCards above, which is Arabic in both halves, this row follows the interface language;
// the Arabic wording is the same.
inline constexpr TextPair giftCard {"Gift Card", "بطاقات اللإهداء"};
inline constexpr TextPair total {"Total", "المجموع الكلي"};

// The cashier's accept dialog, in the interface language.
inline constexpr TextPair connectionRequest {
    "Connection request From a Client screen", "طلب اتصال من شاشة عميل"};
// Tells the cashier to compare the number with the one on the client's screen before choosing
// accept or reject.
inline constexpr TextPair makeSureNumberMatches {"Make sure the number displayed matches the client's screen",
    "قم بالتأكد من ان الرقم مطابق لشاشة العميل"};
inline constexpr TextPair reject {"Reject", "رفض"};
inline constexpr TextPair accept {"Accept", "قبول"};
inline constexpr TextPair confirmTitle {"Confirm", "تأكيد"};
// The question for confirming a rejection, separate from the reject button's own label.
inline constexpr TextPair confirmRejection {
    "Confirm rejection of the client's screen connection?", "هل أنت متأكد من رفض اتصال شاشة العميل؟"};
} // namespace Texts::ClientSide
