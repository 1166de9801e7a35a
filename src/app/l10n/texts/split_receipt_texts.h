/*
 * Wording for dividing one bill into a share for each person and for telling the user whether the
 * shares add up to the total. Separate texts cover shares that fall short, shares that go over and
 * the general mismatch.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the page that splits one bill among several people.
namespace Texts::SplitReceipt {
inline constexpr TextPair back {"Return", "رجوع"};
inline constexpr TextPair title {"Split receipt", "تقسيم الفاتورة"};
inline constexpr TextPair receiptTotal {"Receipt total", "إجمالي الفاتورة"};
inline constexpr TextPair peopleCount {"People count", "عدد الأشخاص"};
inline constexpr TextPair confirmSplit {"Confirm split", "تأكيد التقسيم"};
inline constexpr TextPair amongPeople {"Split the receipt among people", "توزيع المبالغ بين الأشخاص"};
// With a bill of 100, shares adding up to 90 leave 10 as the remaining amount, while shares adding
// up to 110 give 10 as the excessAmount.
inline constexpr TextPair remainingAmount {"Remaining amount", "المبلغ المتبقي"};
inline constexpr TextPair excessAmount {"Excess amount", "المبلغ الزائد"};
inline constexpr TextPair reSplit {"Re-split", "إعادة التقسيم"};
// Marks a share that differs from the others, such as 40 beside two shares of 30.
inline constexpr TextPair unlikeOthers {"Unlike other figures", "مختلف عن القيم الأخرى"};
// Applies in both directions, whether the shares fall short of the bill or exceed it.
inline constexpr TextPair notEqual {
    "The amounts divided are not equal to the invoice", "المبالغ المقسمة غير مساوية للفاتورة"};
} // namespace Texts::SplitReceipt
