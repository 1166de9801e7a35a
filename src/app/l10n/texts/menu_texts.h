/*
 * Constant English and Arabic pairs for the cashier's menu, grouped by where they appear. Most are
 * whole labels or messages, but some are fragments meant to stand beside another value, such as a
 * connection state or a price. None contains a placeholder, so changing values are placed next to
 * a text and not formatted into it.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the cashier's menu panel, its grid and the dialogs it opens.
namespace Texts::Menu {
// Action row.
inline constexpr TextPair newOrder {"New", "جديد"};
inline constexpr TextPair tables {"Tables", "الطاولات"};
inline constexpr TextPair discount {"Discount", "الخصم"};
inline constexpr TextPair sendToKitchen {"Send to kitchen", "ارسال للمطبخ"};
inline constexpr TextPair exchange {"Exchange", "الاستبدال"};
inline constexpr TextPair returnBill {"Return bill", "ارجاع الفاتورة"};
inline constexpr TextPair expenditures {"Expenditures", "سحب"};
// Bottom bar.
inline constexpr TextPair menu {"Menu", "القائمة"};
inline constexpr TextPair orders {"Orders", "الطلبات"};
inline constexpr TextPair onlineOrders {"Online orders", "طلبات أون لاين"};
inline constexpr TextPair print {"Print", "طباعة"};
// Header status lines. "Pusher: " is the same in both languages.
inline constexpr TextPair pusherPrefix {"Pusher: ", "Pusher: "};
// The wording matches Texts::Ordering::localTimeNotSet, but the two are separate constants, so a
// change of wording has to be made in both.
inline constexpr TextPair localTimeNotSet {"Local time not set", "الوقت المحلي غير مضبوط"};
inline constexpr TextPair connectedToClientScreen {"Connected to Client-screen", "متصل بشاشة العميل"};
// Grid.
inline constexpr TextPair categories {"Categories", "التصنيفات"};
inline constexpr TextPair productIsUnavailable {"Product is unavailable", "المنتج غير متوفر"};
// Shorter than productIsUnavailable in English only; the Arabic is identical, so an Arabic reader
// sees no difference between the two.
inline constexpr TextPair unavailable {"Unavailable", "المنتج غير متوفر"};
// A suffix for a figure: the leading space keeps it apart from the number before it. In the
// English literal the doubled backslash is an escape and yields one backslash character.
inline constexpr TextPair perKilogram {" \\ Kilogram", " / ك جرام"};
inline constexpr TextPair noPermissionToUpdateProducts {
    "You don't have permission to update products", "ليس لديك صلاحية تعديل المنتجات"};
// Expired shift.
inline constexpr TextPair shiftExceededAllowedTime {
    "The shift has exceeded the allowed time! You must start a new shift to continue working.",
    "تجاوزت الوردية الوقت المسموح! يجب فتح وردية جديدة لمواصلة العمل"};
// Price update dialog.
inline constexpr TextPair productDetails {"Product details", "تفاصيل المنتج"};
// The price asked for is the gross one. At a rate of 15%, for example, a product with a net price
// of 100 is entered as 115.
inline constexpr TextPair enterPriceIncludingVat {
    "Enter Product price Including VAT", "قم بإدخال سعر المنتج شامل الضريبة"};
// The Arabic says "ordinary product", so the two sides are not literal translations; keep that in
// mind when matching this label to weightProduct and manufacturedProduct.
inline constexpr TextPair inventoryProduct {"Inventory product", "منتج عادي"};
inline constexpr TextPair weightProduct {"Weight product", "منتج وزن"};
inline constexpr TextPair manufacturedProduct {"Manufactured product", "منتج مصنع"};
inline constexpr TextPair hasSizes {"Has sizes", "لديه احجام"};
inline constexpr TextPair availableQuantity {"Available Quantity", "الكمية المتاحة"};
inline constexpr TextPair gram {"Gram", "جرام"};
inline constexpr TextPair kilogram {"Kilogram", "كيلو جرام"};
inline constexpr TextPair tobaccoTaxIsEnabled {"Tobacco tax is enabled", "ضريبة التبغ مفعلة"};
// The tail of a sentence, which is why the English starts in lower case. It has no leading space,
// so whatever stands before it must provide the gap.
inline constexpr TextPair willBeAddedToBasePrice {"will be added to base price", "ستضاف للسعر الأساسي"};
inline constexpr TextPair apply {"Apply", "تطبيق"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair confirmUpdateProductPrice {
    "Are you sure you want to update product's price?", "هل أنت متأكد من تعديل سعر المنتج؟"};
inline constexpr TextPair productPriceUpdated {
    "Product price was updated successfully", "تم تحديث سعر المنتج بنجاح"};
} // namespace Texts::Menu
