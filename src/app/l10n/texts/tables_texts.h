/*
 * Defines the wording for choosing, moving and closing tables as compile-time pairs, English first
 * and Arabic second. Most entries are whole phrases, but the question about moving orders is kept
 * in pieces, because table numbers stand in the middle of it. The pieces carry their own spaces
 * and punctuation, so they are joined without adding any.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the dining-room map.
namespace Texts::Tables {
inline constexpr TextPair chooseTable {"Choose a table", "اختر رقم الطاولة"};
// This and the next two pairs are three steps of one scale, from the fullest to the emptiest, so
// their wording should change together.
inline constexpr TextPair crowded {"Crowded", "مزدحم"};
inline constexpr TextPair lessCrowded {"Less Crowded", "أقل إزدحاماً"};
inline constexpr TextPair notCrowded {"Not crowded", "غير مزدحم"};
inline constexpr TextPair continueWithoutTable {
    "Continue without specifying a table", "المواصلة بدون تحديد طاولة"};
inline constexpr TextPair next {"Next", "التالي"};
inline constexpr TextPair addOrder {"Add order", "اضف طلب"};
inline constexpr TextPair moveOrder {"Move order", "نقل الطلب"};
inline constexpr TextPair closeTable {"Close the table", "اغلق الطاولة"};
inline constexpr TextPair booked {"Booked", "محجوزة"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair movingCancelled {"The table moving has been cancelled", "تم الغاء نقل الطاولة"};
inline constexpr TextPair tableOccupied {"The table is occupied", "الطاولة مشغولة"};
// Followed by the source's number, then moveToTable, the target's number and moveEnd.
inline constexpr TextPair moveFromTable {
    "Are you sure of moving orders from table ", "هل أنت متأكد من نقل الطلبات من الطاولة "};
// The spaces on both sides keep the numbers apart from the words: with 3 and 7 the joined English
// text is "Are you sure of moving orders from table 3 to table 7."
inline constexpr TextPair moveToTable {" to table ", " الى طاولة "};
// The closing mark differs by language, a full stop in English and a question mark in Arabic,
// which is why it is a pair too.
inline constexpr TextPair moveEnd {".", "؟"};
// Ends the sentence without a target number and brings its own closing mark, so moveEnd must not
// follow it.
inline constexpr TextPair moveToAnotherTable {" to another table.", " الى طاولة اخرى؟"};
inline constexpr TextPair ordersMoved {"Orders moved successfully", "تم تحويل الطلبات بنجاح"};
inline constexpr TextPair closeTableQuestion {
    "Are you sure you want to close the table?", "هل أنت متأكد من اغلاق الطاولة؟"};
inline constexpr TextPair addOrderOnOccupied {
    "This table is occupied. Do you want to close the table and add a new order?",
    "هذه الطاولة مستخدمة هل تريد غلق الطاولة ثم إضافة طلب جديد؟"};
inline constexpr TextPair keepOrder {"Keep order", "إبقاء الطلب"};
inline constexpr TextPair closeTableFirst {"Close table first", "إغلاق الطاولة أولا"};
} // namespace Texts::Tables
