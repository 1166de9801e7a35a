/*
 * Wording for finishing a product line before it is accepted. The first part names the sections
 * and their empty states; the later messages each name one unmet condition, such as a missing
 * weight, a missing size or a wrong number of supplementaries. Limits therefore appear twice, as
 * hints showing the number and as messages for when a limit is not respected.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of completing a product line: sizes, options, weight and notes.
namespace Texts::ProductOptions {
inline constexpr TextPair title {"Extras & Sizes", "الإضافات و التعديلات"};
inline constexpr TextPair updateProduct {"Update Product", "تعديل المنتج"};
inline constexpr TextPair weight {"Weight", "وزن المنتح"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair sizes {"Sizes", "الأحجام"};
inline constexpr TextPair noSizes {"No Sizes available", "لا يوجد أحجام"};
inline constexpr TextPair supplementaries {"Supplementaries", "الإضافات"};
inline constexpr TextPair onEachItem {"On each Item", "على الطلب الواحد"};
// With "2" this reads "Minimum: 2"; maximum takes its limit in the same way. Each language has one
// placeholder, and that count must stay equal.
inline constexpr TextPair minimum {"Minimum: %s", "حد ادنى: %s"};
inline constexpr TextPair maximum {"Maximum: %s", "حد اقصى: %s"};
inline constexpr TextPair noExtras {"No Extras available", "لا يوجد إضافات"};
inline constexpr TextPair addNotes {"Add notes", "إضافة ملاحظات"};
inline constexpr TextPair done {"Done", "تم"};
// As worded, this refuses a step over the limit, while supplementaryExceedsMaximum reports a limit
// already passed. With a maximum of 3, this one fits an attempt to add a fourth, the other a line
// that already holds 4.
inline constexpr TextPair maximumCannotBeExceeded {
    "The maximum limit cannot be exceeded", "لا يمكن تجاوز الحد الأقصى"};
inline constexpr TextPair weightRequired {"Product Weight is required", "يجب إضافة وزن المنتج"};
inline constexpr TextPair mustChooseSize {"Must choose a size", "يجب اختيار حجم المنتج"};
// Concerns the lower limit: with a minimum of 2 and only 1 chosen, one more is still required.
inline constexpr TextPair addRequiredSupplementaries {
    "Add required Supplementaries", "يجب إكمال إضافة الإضافات"};
inline constexpr TextPair supplementaryExceedsMaximum {
    "One Supplementary exceed the maximum allowed", "أحد الإضافات تجاوز الحد الأقصى"};
// English in both languages.
inline constexpr char localTimeIsInvalid[] = "Local Time is Invalid";
} // namespace Texts::ProductOptions
