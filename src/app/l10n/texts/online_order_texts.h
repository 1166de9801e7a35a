/*
 * Wording for accepting, rejecting, completing or cancelling an online order and for showing where
 * it is to be delivered. Labels and questions are complete texts, whereas the client fields, the
 * two partial-failure messages and the distance units are fragments joined to a value. Those
 * fragments carry a space at the joining edge, so a value can be attached directly without adding
 * another.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of online orders: their receipt, the delivery location and the orders list.
namespace Texts::OnlineOrder {
inline constexpr TextPair orderNumber {"Order Number", "طلب رقم"};
inline constexpr TextPair online {"Online", "أونلاين"};
inline constexpr TextPair completed {"Completed", "مكتمل"};
inline constexpr TextPair completeOrder {"Complete order", "اكمال الطلب"};
inline constexpr TextPair accept {"Accept", "قبول"};
inline constexpr TextPair reject {"Reject", "رفض"};
inline constexpr TextPair cancelOrder {"Cancel order", "إلغاء الطلب"};
inline constexpr TextPair clientName {"Client name: ", "اسم العميل: "};
inline constexpr TextPair clientPhone {"Client phone: ", "رقم العميل: "};
inline constexpr TextPair notPaid {"Not paid", "غير مدفوع"};
inline constexpr TextPair paid {"Paid", "مدفوع"};
inline constexpr TextPair insufficientQuantities {
    "Some product quantities are insufficient", "بعض كميات المنتجات غير كافية"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair total {"Total", "الإجمالي"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair rejectQuestion {
    "Are you sure you want to reject the order?", "هل أنت متأكد من رفض الطلب؟"};
inline constexpr TextPair cancelQuestion {
    "Are you sure you want to cancel the order?", "هل أنت متأكد من إلغاء الطلب؟"};
inline constexpr TextPair refundOrder {"Refund Order", "إرجاع طلب"};
// Followed by the order service's refusal.
inline constexpr TextPair acceptedWithoutLocalOrder {
    "The order was accepted, but it could not be opened here; accept it again: ",
    "تم قبول الطلب لكن تعذر فتحه هنا، اقبله مرة أخرى: "};
// Reports a half-finished cancellation: the order is cancelled, but nothing was recorded locally.
// It ends in a colon and a space so that the reason can follow at once. Unlike
// acceptedWithoutLocalOrder, it does not ask the cashier to repeat the action.
inline constexpr TextPair cancelledWithoutLocalRefund {
    "The order was cancelled, but its local cancellation and refund were not recorded: ",
    "تم إلغاء الطلب لكن لم يتم تسجيل إلغائه واسترجاعه محليا: "};

inline constexpr TextPair deliveryLocation {"Delivery location", "بيانات التوصيل"};
inline constexpr TextPair shareInfo {"Share Info", "مشاركة التفاصيل"};
// Both slots hold the English sentence, so it reads the same in either language.
inline constexpr TextPair deliveryLocationNotFound {
    "Delivery location is not found!", "Delivery location is not found!"};
// The leading space separates number and unit: 850 gives "850 m", and 1.2 with kilometres gives
// "1.2 km".
inline constexpr TextPair metres {" m", " م"};
inline constexpr TextPair kilometres {" km", " كم"};
// Completes a distance, as in "850 m away from you". Unlike the units it has no leading space, so
// the gap must come from the join or the layout.
inline constexpr TextPair awayFromYou {"away from you", "يبعد عنك"};
} // namespace Texts::OnlineOrder
