/*
 * Wording for collecting a bill: picking one method or several, following what is still owed and
 * reporting the result. Amounts are shown beside these labels, since no text here has a
 * placeholder. The entries total and subtotal both read "Total" in English but use different
 * Arabic words, so mixing them up shows only in Arabic.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the payment dialog, its amount boxes and the receipt's totals and
// pay actions.
namespace Texts::Payment {
inline constexpr TextPair orderPayment {"Order Payment", "دفع طلب"};
inline constexpr TextPair paymentMethods {"Payment Methods", "طرق الدفع"};
inline constexpr TextPair nearPay {"NearPay", "نيرباي"};
inline constexpr TextPair laterAndDelivery {"Later & Delivery", "لاحقا & النوصيل"};
inline constexpr TextPair later {"Later", "لاحقا"};
inline constexpr TextPair delivery {"Delivery", "التوصيل"};
inline constexpr TextPair split {"Split", "التقسيم"};
// This split is fixed to cash and card, while splitMultipleMethods leaves the methods open. The
// Arabic keeps them apart too: "double payment" here, "splitting the bill" there.
inline constexpr TextPair splitCashCard {"Split (Cash,Card)", "دفع مزدوج"};
inline constexpr TextPair splitMultipleMethods {"Split (Multiple methods)", "تقسيم الفاتورة"};
inline constexpr TextPair pay {"Pay", "دفع"};
inline constexpr TextPair postponedPayment {"Postponed payment", "تأجيل الدفع"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
// Phrased as a question because a shortage of cash in the drawer is a warning the cashier may
// override, not a refusal.
inline constexpr TextPair notEnoughCashInDrawer {
    "There is no enough cash in the drawer, do you want to continue?",
    "لا يوجد كاش يكفي في الدرج, هل تريد المواصلة؟"};
inline constexpr TextPair paymentSucceeded {"Payment succeeded", "تم الدفع"};
inline constexpr TextPair paymentFailed {"Payment failed", "فشل الدفع"};
// The amount column: the amount to collect and what is still missing.
inline constexpr TextPair total {"Total", "الإجمالي"};
// With a total of 50 and 30 already entered, the amount beside this label is 20.
inline constexpr TextPair remaining {"Remaining", "المتبقي"};
inline constexpr TextPair cash {"Cash", "كاش"};
inline constexpr TextPair card {"Card", "بطاقة"};
inline constexpr TextPair cashRemaining {"Cash Remaining", "المتبقي من الكاش"};
inline constexpr TextPair useNearPay {"Use NearPay", "Use NearPay"};
// The receipt's totals box.
inline constexpr TextPair subtotal {"Total", "المجموع"};
inline constexpr TextPair discount {"Discount", "الخصم"};
inline constexpr TextPair tobaccoTax {"Tobacco tax", "رسم التبغ"};
inline constexpr TextPair deliveryFees {"Delivery fees", "رسوم التوصيل"};
inline constexpr TextPair vat {"VAT", "الضريبة"};
inline constexpr TextPair insurance {"Insurance", "التأمين"};
inline constexpr TextPair giftCard {"Gift card", "بطاقة الإهداء"};
// The receipt's bottom button.
inline constexpr TextPair confirmReturn {"Confirm return", "تأكيد الارجاع"};
inline constexpr TextPair checkoutGift {"Checkout Gift", "استبدال الهدية"};
// Names a state, an order already settled, whereas pay names the action.
inline constexpr TextPair paid {"Paid", "مدفوع"};
// Tells the cashier why there is nothing to collect here: the delivery app takes the money.
inline constexpr TextPair paymentThroughDeliveryApp {
    "Payment will be made through the delivery app", "سيتم الدفع من خلال تطبيق التوصيل"};
} // namespace Texts::Payment
