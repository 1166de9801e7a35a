/*
 * Texts for taking a deposit and for finding and refunding one, in that order. Several entries
 * share their words in one language but differ in the other, so compare both halves before merging
 * any. Entries declared as bare char pointers have a single wording and cannot be passed to tx().
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the deposit menu, the deposit dialog and the deposit refund dialog.
namespace Texts::Insurance {
inline constexpr TextPair addInsuranceCard {"Add Insurance", "إضافة تأمين"};
inline constexpr TextPair refundInsuranceCard {"Refund Insurance", "إرجاع تأمين"};
// Differs from addInsuranceCard in the capital letter in English and in the spelling of the first
// Arabic word, so the two are not interchangeable.
inline constexpr TextPair addInsurance {"Add insurance", "اضافة تأمين"};
inline constexpr TextPair updateInsurance {"Update insurance", "تعديل تأمين"};
inline constexpr TextPair addItemsHint {
    "Add insurance items and customer information.", "قم بإضافة عناصر التأمين وبيانات العميل"};
inline constexpr TextPair ordersNumber {"Order's number", "رقم الطلب"};
inline constexpr TextPair deleteInsurance {"Delete insurance", "مسح التأمين"};
inline constexpr TextPair customersInformation {"Customer's information", "بيانات العميل"};
inline constexpr TextPair customersName {"Customer's name", "اسم العميل"};
inline constexpr TextPair insuranceAmount {"Insurance amount", "مبلغ التأمين"};
inline constexpr TextPair insuranceItems {"Insurance items", "عناصر التأمين"};
inline constexpr TextPair insuranceItem {"Insurance item", "عنصر التأمين"};
inline constexpr TextPair quantity {"Quantity", "الكمية"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair cancel {"Cancel", "إلغاء"};
inline constexpr TextPair fieldCannotBeEmpty {
    "This field cannot be empty", "هذا الحقل لا يمكن ان يكون خاليا"};
inline constexpr TextPair enterNumbersOnly {"Enter numbers only", "ادخل ارقام فقط"};
inline constexpr TextPair mustAddItems {"Must add insurance items", "يجب اضافة عناصر التأمين"};
inline constexpr TextPair insurancePayment {"Insurance Payment", "دفع تأمين"};
inline constexpr TextPair confirmDeleteInsurance {
    "Are you sure you want to delete the insurance?", "هل أنت متأكد من مسح التأمين؟"};
// The Arabic half is more specific than the English one: it asks about cancelling the addition.
inline constexpr TextPair confirmCancel {
    "Are you sure you want to Cancel?", "هل أنت متأكد من الغاء الإضافة؟"};
// One language only: shown unchanged in both.
inline constexpr const char *arabicFieldCannotBeEmpty = "هذا الحقل لا يمكن ان يكون خاليا";
// Arabic whichever table is active, and UTF-8 encoded, so it needs a UTF-8 conversion such as
// QString::fromUtf8().
inline constexpr const char *arabicEnterValidPhone = "الرجاء ادخال رقم هاتف صحيح";
// The wording excludes zero itself, as does the quantity message below.
inline constexpr const char *amountMustBeMoreThanZero = "amount must be more than 0";
inline constexpr const char *quantityMustBeMoreThanZero = "quantity must be more than 0";
inline constexpr const char *insuranceAmountInvalid = "Insurance amount invalid";
inline constexpr const char *failedToAddInsurance = "Failed to add insurance";
inline constexpr const char *noActiveShift = "No active shift";

// Same English as refundInsuranceCard, but the Arabic uses a different word for the refund.
inline constexpr TextPair refundInsurance {"Refund Insurance", "استرداد تأمين"};
inline constexpr TextPair search {"Search", "البحث"};
inline constexpr TextPair searchHint {
    "You can search by any of the following fields", "يمكن البحث بأحد الحقول الآتية"};
inline constexpr TextPair customersPhone {"Customer's phone", "رقم الهاتف"};
inline constexpr TextPair insuranceNumberField {"Insurance number", "الرقم التأميني"};
// Same English as search, but the Arabic here lacks the definite article.
inline constexpr TextPair searchButton {"Search", "بحث"};
inline constexpr TextPair results {"Results", "النتائج"};
inline constexpr TextPair name {"Name", "الاسم"};
// Shares its Arabic with customersPhone; only the English is shorter.
inline constexpr TextPair phone {"Phone", "رقم الهاتف"};
inline constexpr TextPair customersInfo {"Customer's info", "بيانات العميل"};
inline constexpr TextPair orderNumber {"Order number", "رقم الطلب"};
// Same English as insuranceNumberField with a different Arabic phrase, so replacing one with the
// other would change the Arabic interface.
inline constexpr TextPair insuranceNumber {"Insurance number", "رقم التأمين"};
inline constexpr TextPair refunded {"Refunded", "تم الاسترداد"};
// The Arabic says refund amount where the English says only amount, so it does not suit the
// original deposit; insuranceAmount names that.
inline constexpr TextPair refundAmount {"Amount", "مبلغ الاسترداد"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair refund {"Refund", "استرداد"};
inline constexpr TextPair phoneInvalid {"phone number is invalid", "رقم الهاتف غير صحيح"};
inline constexpr const char *mustUseOneOfTheFilters = "Must use one of the filters";
// Worded for a refund above the deposit only: with a deposit of 100, it fits 101 but not 100.
inline constexpr TextPair refundAboveAmount {
    "Refund amount can't be more than insurance amount", "لا يمكن ارجاع مبلغ اكبر من مبلغ التأمين"};
inline constexpr TextPair refundSucceeded {"Refund insurance succeeded", "تم استرداد التأمين بنجاح"};
inline constexpr TextPair refundFailed {"Failed to add insurance Refund", "فشل إسترداد التأمين"};
} // namespace Texts::Insurance
