/*
 * Labels, prompts and result messages of the coupons dialog, mostly as pairs resolved through
 * tx(). enterACouponCode is a bare char pointer instead, which tx() does not accept, so it has to
 * be turned into a QString directly.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the coupons dialog.
namespace Texts::Coupons {
inline constexpr TextPair preAddedCoupons {"Pre-added coupons codes", "أكواد خصم معرفة مسبقا"};
inline constexpr TextPair enteredCode {"Entered discount code", "خصم مدخل"};
inline constexpr TextPair applyCoupon {"Apply Coupon", "استخدم الكود"};
inline constexpr TextPair expired {"Expired", "منتهي الصلاحية"};
// The full sentence, where expired above is only the short label; the Arabic halves differ in the
// same way.
inline constexpr TextPair couponIsExpired {"Coupon is expired", "الكوبون منتهي الصلاحية"};
inline constexpr TextPair enterCouponCode {"Enter coupon code", "أدخل كود الخصم"};
inline constexpr TextPair apply {"Apply", "تطبيق"};
// One language only: shown unchanged in both.
inline constexpr const char *enterACouponCode = "Enter a coupon code";
inline constexpr TextPair noActiveOrder {"No active order", "لا يوجد طلب مفعل"};
inline constexpr TextPair mustChooseCoupon {"Must choose a coupon", "يجب اختيار كود خصم"};
inline constexpr TextPair couponApplied {"Coupon was Applied successfully", "تم تفعيل الكوبون"};
inline constexpr TextPair applyingFailed {"Applying coupon failed", "فشل تفعيل الكوبون"};
} // namespace Texts::Coupons
