/*
 * Field labels, validation messages and the outcome message for withdrawing cash from the drawer,
 * as constant pairs resolved through tx().
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the expenditures dialog.
namespace Texts::Expenditures {
inline constexpr TextPair registerWithdrawal {"Register Withdrawal", "سحب من الدرج"};
inline constexpr TextPair chooseType {"Choose the withdrawal type", "اختر البند"};
inline constexpr TextPair reason {"Reason for withdrawal", "سبب السحب"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair amount {"Enter the withdrawal amount", "أدخل مبلغ السحب"};
inline constexpr TextPair taxGroup {"Tax Group", "المجموعة الضريبية"};
inline constexpr TextPair done {"Done", "تم"};
// The general message for an empty field; taxGroupRequired and reasonRequired name the missing
// field instead.
inline constexpr TextPair fieldCannotBeEmpty {
    "This field cannot be empty", "هذا الحقل لا يمكن ان يكون خاليا"};
inline constexpr TextPair taxGroupRequired {"Tax group is required", "المجموعة الضريبية مطلوبة"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
// Worded as a question in both languages, unlike the validation messages around it, so it needs an
// answer that either continues or stops.
inline constexpr TextPair notEnoughCash {"There is no enough cash in the drawer, do you want to continue?",
    "لا يوجد كاش يكفي في الدرج, هل تريد المواصلة؟"};
inline constexpr TextPair reasonRequired {"Withdrawal reason is required", "سبب السحب مطلوب"};
inline constexpr TextPair added {"Expenditure was added successfully", "تم اضافة بند السحب بنجاح"};
} // namespace Texts::Expenditures
