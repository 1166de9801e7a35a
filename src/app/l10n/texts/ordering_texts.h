/*
 * Covers starting an order and filling it: choosing its type, dealing with a table that is
 * occupied, booked or empty, then searching for products and giving their size or weight. The
 * table questions look alike but each asks the user to agree to something different, so they are
 * not interchangeable. The two search texts take a %s; the others are fixed.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of opening orders and putting products on them.
namespace Texts::Ordering {
inline constexpr TextPair dineIn {"Dine-In", "محلي"};
inline constexpr TextPair takeaway {"Takeaway", "سفري"};
inline constexpr TextPair deliveryApps {"Delivery Apps", "تطبيقات التوصيل"};
inline constexpr TextPair chooseDeliveryApp {"Please choose a delivery app", "من فضلك اختر تطبيق التوصيل"};
inline constexpr TextPair done {"Done", "تم"};
inline constexpr TextPair creatingOrderFailed {"Creating order failed", "فشل انشاء الطلب"};
inline constexpr TextPair tableOccupied {"The table is occupied", "الطاولة مشغولة"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
// Agreeing covers two steps in this order: the occupied table is closed, then the new order is
// added. By contrast, tableOccupied only states the fact and asks nothing.
inline constexpr TextPair closeTableQuestion {
    "This table is occupied. Do you want to close the table and add a new order?",
    "هذه الطاولة مستخدمة هل تريد غلق الطاولة ثم إضافة طلب جديد؟"};
inline constexpr TextPair keepOrder {"Keep order", "إبقاء الطلب"};
inline constexpr TextPair closeTableFirst {"Close table first", "إغلاق الطاولة أولا"};
// Asks whether to go on despite another user's booking; it does not offer to close the table, as
// closeTableQuestion does.
inline constexpr TextPair bookedByOtherUser {
    "This table is booked by another user, are you sure you want to proceed?",
    "هذه الطاولة محجوزة من مستخدم اخر, هل أنت متأكد من الاستمرار؟"};
inline constexpr TextPair tableEmpty {
    "This table is empty, do you want to create a new order?", "هذه الطاولة خالية, هل تريد انشاء طلب جديد؟"};
// Differs from tableEmpty in its consequence: the order is created with no table selected. Showing
// the wrong one of the two would make the user agree to something else.
inline constexpr TextPair tableEmptyWithoutTable {
    "This table is empty, do you want to create a new order without selecting a table?",
    "هذه الطاولة خالية, هل تريد انشاء طلب جديد بدون تحديد طاولة؟"};
inline constexpr TextPair createOrder {"Create Order", "إنشاء طلب"};
inline constexpr TextPair newOrderCreated {"New Order was created", "تم انشاء طلب جديد"};
inline constexpr TextPair mustChooseSize {"Must choose a size", "يجب اختيار حجم المنتج"};
inline constexpr TextPair weightRequired {"Product Weight is required", "يجب إضافة وزن المنتج"};
inline constexpr TextPair noActiveOrder {"No active order", "لا يوجد طلب مفعل"};
inline constexpr TextPair localTimeNotSet {"Local time not set", "الوقت المحلي غير مضبوط"};
// The remedy that goes with localTimeNotSet, which only names the problem.
inline constexpr TextPair setTimeAndRetry {"Set the time and try again", "قم بضبط الوقت وحاول مجددا"};
inline constexpr TextPair retest {"Retest", "اعادة اختبار"};
inline constexpr TextPair enterProductWeight {"Enter product weight", "أدخل وزن المنتج"};
inline constexpr TextPair gram {"Gram", "جرام"};
// The English reads "Return" despite the name. Texts::Shift::back reads "Back" and has a different
// Arabic word, so one cannot stand in for the other.
inline constexpr TextPair back {"Return", "رجوع"};
inline constexpr TextPair searchForProduct {"search for a product", "البحث عن منتج"};
// The quotation marks belong to the text, so the search term is passed bare: tea gives "Search
// results for 'tea'". An empty term would leave an empty pair of quotes.
inline constexpr TextPair searchResultsFor {"Search results for '%s'", "نتائج البحث عن '%s'"};
// The placeholder is %s and not %d, so the count is supplied as text; "3" gives "3 results
// available".
inline constexpr TextPair resultsAvailable {"%s results available", "%s عنصر متوفر"};
} // namespace Texts::Ordering
