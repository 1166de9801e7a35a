/*
 * Names what the receipt panel shows of an order and what the cashier can add to it, such as
 * notes, insurance, a pager number or a customer's phone. Prompts, success messages and questions
 * about leaving something unfinished are separate entries, so each stage of an addition has its
 * own text.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the cashier's receipt panel, its tabs, header and lines.
namespace Texts::Receipt {
inline constexpr TextPair ordersList {"Order's list", "قائمة الطلبات"};
inline constexpr TextPair addNotes {"Add notes", "إضافة ملاحظات"};
inline constexpr TextPair canceled {"Canceled", "ملغي"};
inline constexpr TextPair delivery {"Delivery", "توصيل"};
inline constexpr TextPair takeaway {"Takeaway", "سفري"};
inline constexpr TextPair dineIn {"Dine-In", "محلي"};
inline constexpr TextPair orderNumber {"Order Number", "طلب رقم"};
inline constexpr TextPair addInsurance {"Add insurance", "اضافة تأمين"};
// The Arabic states the action, adding a device number, where the English only names the pager.
// The entry customerPhone follows the same pattern.
inline constexpr TextPair pager {"Pager", "إضافة رقم جهاز"};
inline constexpr TextPair customerPhone {"Customer's phone", "إضافة رقم العميل"};
inline constexpr TextPair close {"Close", "اغلاق"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
// Agreeing means ignoring the unconfirmed orders, not confirming them, so the positive answer must
// be tied to leaving them aside.
inline constexpr TextPair ignoreUnconfirmed {
    "There are orders that have not been confirmed. Do you want to ignore them?",
    "يوجد طلبات لم يتم تأكيدها, هل تريد تجاهلها؟"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair kilogram {"Kilogram", "كيلو جرام"};
inline constexpr TextPair gram {"Gram", "جرام"};
inline constexpr TextPair addYourNote {"Add your note...", "أضف ملاحظاتك..."};
inline constexpr TextPair done {"Done", "تم"};
inline constexpr TextPair notesAdded {"Notes were added successfully", "تم اضافة الملاحظات"};
inline constexpr TextPair pagerAdded {"Pager was added successfully", "تم اضافة رقم الجهاز بنجاح"};
// The question is about leaving, so a yes exits without a pager number. The Arabic says the number
// was not saved, the English that it was not entered.
inline constexpr TextPair pagerNotSaved {
    "You haven't entered the Pager number, do you want to exit?", "لم تحفظ رقم الجهاز, هل تريد الخروج؟"};
} // namespace Texts::Receipt
