/*
 * Provides the filters, search hint, column headings and cell values for a list of orders. Some
 * entries share their English wording but play different roles, so an entry has to be chosen by
 * where it appears and not by how it reads in English.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the orders list.
namespace Texts::OrdersDialog {
inline constexpr TextPair all {"All", "الكل"};
inline constexpr TextPair paid {"Paid", "مدفوع"};
inline constexpr TextPair notPaid {"Not paid", "غير مدفوع"};
// Reads the same as canceled in English, but the Arabic here means "cancelled orders" and names
// the whole group, while canceled describes a single order. Swapping them would go unnoticed in
// English and show only in Arabic.
inline constexpr TextPair cancelledChip {"Canceled", "طلبات ملغية"};
inline constexpr TextPair canceled {"Canceled", "ملغي"};
inline constexpr TextPair onlineOrders {"Online Orders", "طلبات أونلاين"};
inline constexpr TextPair orders {"Orders", "الطلبات"};
inline constexpr TextPair searchHint {"Search by Order number or Table", "البحث برقم الطلب أو الطاولة"};
inline constexpr TextPair chooseDelivery {"Choose a delivery", "سائق التوصيل"};
inline constexpr TextPair printDeliveryReport {"Print delivery worker report", "طباعة تقرير عامل التوصيل"};
inline constexpr TextPair orderNumber {"Orders's number", "رقم الطلب"};
inline constexpr TextPair time {"Time", "وقت الطلب"};
inline constexpr TextPair orderType {"Order's type", "نوع الطلب"};
inline constexpr TextPair tableNumber {"Table's number", "رقم الطاولة"};
inline constexpr TextPair orderStatus {"Order's status", "حالة الطلب"};
inline constexpr TextPair amount {"Amount", "المبلغ"};
inline constexpr TextPair takeaway {"Takeaway", "سفري"};
inline constexpr TextPair dineIn {"Dine-In", "محلي"};
inline constexpr TextPair delivery {"Delivery", "توصيل"};
inline constexpr TextPair nonIdentified {"Non identified", "غير محدد"};
} // namespace Texts::OrdersDialog
