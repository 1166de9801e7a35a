/*
 * Compile-time wording for payments put off until later or handed to a delivery driver, with
 * English first and Arabic second in each pair. The constants are inline, so the source files that
 * include this header share one definition of each text.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the payment dialog's later and delivery payments.
namespace Texts::LaterPayment {
inline constexpr TextPair willBePostponed {
    "Payment will be postponed to a later time.", "سيتم تأجيل الدفع الى وقت لاحق"};
inline constexpr TextPair preferablyAddClient {"Preferably add a client", "يُفضل اضافة عميل"};
inline constexpr TextPair assignedToDriver {
    "The order will be assigned to a delivery driver and payment will be postponed.",
    "سيتم اسناد الطلب الى سائق وتأجيل الدفع"};
// The Arabic names the delivery driver, while the English says only a delivery.
inline constexpr TextPair chooseDelivery {"Choose a delivery", "سائق التوصيل"};
inline constexpr TextPair mustChooseDriver {"Must choose a delivery driver", "يجب اختيار سائق التوصيل"};
inline constexpr TextPair postponedSuccessfully {
    "Payment was postponed successfully", "تم تأجيل الدفع بنجاح"};
} // namespace Texts::LaterPayment
