/*
 * Holds compile-time string pairs, the first text English and the second Arabic; where a pair
 * repeats one text, the wording does not change with the language. The two namespaces stand apart,
 * so a name such as syncData exists in both and an edit to one leaves the other as it was. Being
 * inline constexpr, the pairs need no initialisation at start-up and have one definition across
 * the sources that include the header.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the kitchen display and of the payment terminal.
namespace Texts::Kds {
inline constexpr TextPair kds {"KDS", "KDS"};
inline constexpr TextPair completedOrders {"Completed Orders", "الطلبات المكتملة"};
inline constexpr TextPair oldest {"Oldest", "الأقدم"};
inline constexpr TextPair syncData {"Sync data", "مزامنة البيانات"};
inline constexpr TextPair settings {"Settings", "الاعدادات"};
inline constexpr TextPair logout {"Logout", "تسجيل الخروج"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair signOutQuestion {
    "Are you sure you want to sign out?", "هل أنت متأكد من رغبتك بتسجيل الخروج؟"};

inline constexpr TextPair online {"Online", "Online"};
// The trailing space belongs to the text: it parts the label from a value put right after it.
inline constexpr TextPair pager {"Pager: ", "Pager: "};
inline constexpr TextPair takeaway {"Takeaway", "Takeaway"};
inline constexpr TextPair dineIn {"Dien-In", "Dien-In"};
// The %s is the place of the count and has to stay in both texts: with 12 the English reads "12
// Items".
inline constexpr TextPair items {"%s Items", "%s عنصر"};
inline constexpr TextPair statusNew {"New", "New"};
inline constexpr TextPair statusPreparing {"Preparing", "Preparing"};
inline constexpr TextPair statusCompleted {"Completed", "Completed"};
inline constexpr TextPair statusReturn {"Return", "Return"};
// The unit is part of the text, so the value put in for %s is the bare number, as in "250 g".
inline constexpr TextPair grams {"%s g", "%s جرام"};
inline constexpr TextPair kilograms {"%s Kg", "%s ك.ج"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair notesOnOrder {"Notes on order", "ملاحظات على الطلب"};
inline constexpr TextPair completeOrder {"Complete Order", "Complete Order"};
inline constexpr TextPair sentToPrinters {"Sent To Printers", "Sent To Printers"};
inline constexpr TextPair noPrinters {"No Printers found", "No Printers found"};
} // namespace Texts::Kds

namespace Texts::PaymentTerminal {
inline constexpr TextPair title {"Payment Terminal", "Payment Terminal"};
inline constexpr TextPair ready {"Ready to Accept Payments", "جاهز لقبول المدفوعات"};
inline constexpr TextPair notConfigured {"Not configured", "غير مهيأ"};
inline constexpr TextPair conditions {"Payment terminal activation conditions", "شروط تفعيل بوابة الدفع"};
inline constexpr TextPair android {"Android operating system", "نظام تشغيل اندرويد"};
inline constexpr TextPair sendDeviceId {
    "Send device ID to technical support to activate payment", "ارسال رقم الجهاز للدعم الفني لتفعيل الدفع"};
inline constexpr TextPair check {"Check", "تحديث"};
inline constexpr TextPair syncData {"Sync data", "مزامنة البيانات"};
inline constexpr TextPair logout {"Logout", "تسجيل الخروج"};
} // namespace Texts::PaymentTerminal
