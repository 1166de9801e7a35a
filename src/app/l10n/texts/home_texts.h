/*
 * Constant text pairs for several parts of the home page, grouped by blank lines: scan results,
 * the customer display connection, the customer's phone and the order type. tx() resolves a pair
 * when it is called, so a text already on screen has to be fetched again after a language change.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the home page: the scan search, the connected customer display
// dialog, the customer's phone dialog and the order type switch.
namespace Texts::Home {
inline constexpr TextPair notFound {"Not Found", "العنصر غير موجود"};
inline constexpr TextPair productAdded {"Product was added successfully", "تم إضافة المنتج"};

inline constexpr TextPair connectedToClientScreen {"Connected to Client-screen", "متصل بشاشة العميل"};
inline constexpr TextPair deviceId {"Device Id", "معرف الجهاز"};
inline constexpr TextPair disconnectDevice {"Disconnect device", "فصل الجهاز"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair confirmDisconnect {
    "Are you sure you want to disconnect client's screen?", "هل أنت متأكد من رغبتك في فصل شاشة العميل؟"};

inline constexpr TextPair enterCustomerPhone {"Enter customer's phone number", "إضافة رقم العميل"};
inline constexpr TextPair customerName {"Customer's name", "اسم العميل"};
inline constexpr TextPair optional {"Optional", "اختياري"};
inline constexpr TextPair done {"Done", "تم"};
// Covers leaving with no number entered; phoneNotSaved covers a number that was typed but not
// saved. Both ask whether to exit, so yes means leaving.
inline constexpr TextPair phoneNotEntered {
    "You haven't entered the phone number, do you want to exit?", "لم تدخل رقم الهاتف, هل تريد الخروج؟"};
inline constexpr TextPair phoneNotSaved {
    "You haven't saved the phone number, do you want to exit?", "لم تحفظ رقم الهاتف, هل تريد الخروج؟"};
inline constexpr TextPair phoneAdded {"Phone number was added successfully", "تم اضافة رقم الهاتف"};

// Named after the type the order would change to, not the one it has now; toTakeout is the
// opposite direction.
inline constexpr TextPair toDineIn {
    "Do you want to change the order type to Dien-in?", "هل تريد تغيير نوع الطلب الى محلي؟"};
inline constexpr TextPair toTakeout {
    "Do you want to change the order type to Takeout?", "هل تريد تغيير نوع الطلب الى سفري؟"};
} // namespace Texts::Home
