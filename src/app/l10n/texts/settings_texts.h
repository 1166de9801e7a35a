/*
 * Holds the wording for setting up printers, switching cashier features, choosing categories for
 * the kitchen display and syncing with nearby devices. These are labels only: they describe a
 * setting but hold no value of it. Several pairs carry the same English in both slots and look
 * alike in either language. Others repeat an English text under a second name with different
 * Arabic, so an entry should be picked by its page and role.
 */
#pragma once

#include "l10n/text_pair.h"

// The settings screen, its sections, the printer pages and dialogs.
namespace Texts::Settings {
inline constexpr TextPair settings {"Settings", "الاعدادات"};
// The word return is a C++ keyword and cannot be an identifier, so the name is longer than the
// label.
inline constexpr TextPair returnBack {"Return", "رجوع"};
inline constexpr TextPair cashierSettings {"Cashier Settings", "إعدادات الكاشير"};
inline constexpr TextPair printers {"Printers", "الطابعات"};
inline constexpr TextPair localSync {"Local synchronization", "المزامنة المحلية"};
inline constexpr TextPair kdsCategories {"Categories", "الأصناف"};

// Printer controls and checks.
inline constexpr TextPair cashier {"Cashier", "الكاشير"};
inline constexpr TextPair kitchen {"Kitchen", "المطبخ"};
// As with returnBack, the plain word is reserved in C++, so delete cannot be the name.
inline constexpr TextPair deleteText {"Delete", "حذف"};
inline constexpr TextPair edit {"Edit", "تعديل"};
inline constexpr TextPair testPrinter {"Test printer", "إختبار الطابعة"};
inline constexpr TextPair printerCategory {"printer's category", "تصنيف الطابعة"};
// The condition in brackets is part of the message: the option is meant for a place with no
// kitchen printer, where the kitchen's copy comes out at the cashier.
inline constexpr TextPair printKitchenReceiptOnCashier {
    "Print kitchen receipt (If there is no printer dedicated to the kitchen)",
    "طباعة فاتورة المطبخ (اذا كان لا يوجد طابعة مخصصة للمطبخ)"};
inline constexpr TextPair printerSaved {"Printer was saved successfully", "تم حفظ الطابعة"};
// Claims only that the job was sent, not that paper came out. Its counterpart testPageNotDelivered
// is for a page that never reached the printer.
inline constexpr TextPair sentToPrinter {"Sent to printer", "تم الارسال للطابعة"};
inline constexpr TextPair testPageNotDelivered {
    "The test page did not reach the printer", "لم تصل صفحة الاختبار إلى الطابعة"};
inline constexpr TextPair confirm {"Confirm", "تأكيد"};
inline constexpr TextPair deletePrinterQuestion {
    "Are you sure you want to delete the printer?", "هل أنت متأكد من حذف الطابعة؟"};
// For data left incomplete; ipNotCorrect and portInvalid are for a value that was given but is
// wrong.
inline constexpr TextPair completePrinterData {"Complete printer data", "يجب اكمال بيانات الطابعة"};
inline constexpr TextPair ipNotCorrect {"IP is not correct", "الـ IP غير صحيح"};
// A TCP port is a 16-bit number, so 70000, for example, can never be a valid one.
inline constexpr TextPair portInvalid {"Port is invalid", "الـ Port غير صحيح"};

// Printer settings page.
inline constexpr TextPair printersSettings {"Printers settings", "اعدادات الطابعات"};
inline constexpr TextPair scanForPrinters {"Scan for printers", "بحث عن طابعات"};
inline constexpr TextPair addPrinter {"Add printer", "إضافة طابعة"};
// This heading and the next two keep English in both slots, so the printer sources are named alike
// in either language.
inline constexpr TextPair networkPrinters {"Network Printers", "Network Printers"};
inline constexpr TextPair usbPrinters {"USB Printers", "USB Printers"};
inline constexpr TextPair fromServer {"From Server", "From Server"};
inline constexpr TextPair ipNumber {"IP number", "رقم IP"};
inline constexpr TextPair port {"Port", "Port"};
inline constexpr TextPair activatePrinter {"Activate Printer", "تفعيل الطابعة"};
// Stays English in both languages, whereas printerNameField has the same English with an Arabic
// side. Using the wrong one shows only in Arabic.
inline constexpr TextPair printerName {"Printer name", "Printer name"};
// USB identifies a device model by vendor id and product id together; the product id alone is not
// unique, because each vendor assigns its own.
inline constexpr TextPair vendorId {"Vendor Id", "Vendor Id"};
// Product here means the USB device, not an item on the menu.
inline constexpr TextPair productId {"Product Id", "Product Id"};
// Says where the printer was switched off: in the dashboard, not through the activation switch on
// this page.
inline constexpr TextPair deactivatedFromDashboard {"Deactivated From Dashboard", "غير مفعلة من الداشبورد"};
// The Arabic is the same as in activatePrinter, so only the English tells the two apart.
inline constexpr TextPair printerActivation {"Printer activation", "تفعيل الطابعة"};
inline constexpr TextPair printerBeep {"Printer's beep", "صوت الطابعة"};
inline constexpr TextPair newPrintersFound {"New printers found", "تم العثور على طابعات جديدة"};
inline constexpr TextPair noNewPrintersFound {"No new printers found", "لم يتم العثور على طابعات جديدة"};

// Add or edit printer dialog.
inline constexpr TextPair updatePrinter {"Update printer", "تعديل الطابعة"};
inline constexpr TextPair printerNameField {"Printer name", "أسم الطابعة"};
// A printer that is already there is put to the user and not refused outright, so agreeing means
// having a second entry for the same printer.
inline constexpr TextPair duplicatePrinterQuestion {
    "The printer is already added, do you want to duplicate it?", "الطابعة مضافة بالفعل, هل تريد تكرارها؟"};
// Agreeing leaves without saving, so the positive answer must not be wired to a save.
inline constexpr TextPair unsavedChangesQuestion {
    "The changes have not been saved, do you want to exit?", "لم يتم حفظ التغييرات, هل تريد الخروج؟"};

// Cashier settings page.
inline constexpr TextPair phaseTwo {"Phase two activation", "تفعيل المرحلة الثانية"};
inline constexpr TextPair activateKitchenReceipt {"Activate kitchen receipt", "تفعيل فاتورة المطبخ"};
inline constexpr TextPair activateDineIn {"Activate dine-in orders", "تفعيل الطلبات المحلية"};
inline constexpr TextPair returnCode {
    "Request a password when returning an Order", "طلب كلمة مرور عند ارجاع الطلب"};
inline constexpr TextPair drawerCode {"Request a password for drawer opening", "طلب كلمة مرور لفتح الدرج"};
inline constexpr TextPair withdraw {"Activate withdraw", "تفعيل السحب من الدرج"};
inline constexpr TextPair insurance {"Activate Insurance", "تفعيل التأمينات"};
// The Arabic describes paying from the screen and does not name the service; nearPaySuccess and
// nearPayFailure do the same.
inline constexpr TextPair nearPay {"Activate NearPay", "تفعيل الدفع من الشاشة"};
inline constexpr TextPair nearPaySuccess {
    "Print success receipt for NearPay", "طباعة ايصال نجاح الدفع من الشاشة"};
inline constexpr TextPair nearPayFailure {
    "Print failure receipt for NearPay", "طباعة ايصال فشل الدفع من الشاشة"};
// The Arabic adds a detail the English leaves out: this receipt belongs to the end of the shift.
inline constexpr TextPair nearPayReconciliation {
    "Print reconciliation receipt for NearPay", "طباعة ايصال المصالحة في نهاية الوردية"};
inline constexpr TextPair autoPrintReceipt {
    "Print customer receipt automatically", "طباعة فاتورة العميل تلقائيا"};
// Ascending means each number is higher than the one before, such as 41 followed by 42.
inline constexpr TextPair ascendingNumbers {
    "Use ascending numbers for orders", "استخدام ارقام تصاعدية للطلبات"};
inline constexpr TextPair nationalDayLogo {"Print the National Day logo", "طباعة شعار اليوم الوطني"};
inline constexpr TextPair printProductNames {
    "Print product names on the receipt", "طباعة أسماء المنتجات على الفاتورة"};
// One of three choices for printProductNames. "All" refers to the languages of a name, as against
// Arabic or English alone, and not to all products.
inline constexpr TextPair namesAll {"All", "الجميع"};
inline constexpr TextPair namesArabicOnly {"Arabic Only", "عربي فقط"};
inline constexpr TextPair namesEnglishOnly {"English Only", "انجليزي فقط"};
inline constexpr TextPair pusherState {"Pusher connection state", "حالة اتصال Pusher"};
inline constexpr TextPair reconnectPusher {"Reconnect Pusher", "Reconnect Pusher"};

// Kitchen display categories page.
inline constexpr TextPair customizeKdsCategories {"Customize categories for KDS", "تخصيص أصناف لـ KDS"};
inline constexpr TextPair youCanCustomize {
    "You can customize categories for the KDS screen", "يمكنك تخصيص أقسام لشاشة الـ KDS"};
inline constexpr TextPair clearAll {"Clear All", "Clear All"};
// A chosen category the menu no longer has ("%s" is its id).
inline constexpr TextPair missingCategory {"Not in the menu (%s)", "غير موجود في القائمة (%s)"};

// Local synchronization page.
inline constexpr TextPair localSyncSettings {"Local synchronization settings", "اعدادات المزامنة المحلية"};
inline constexpr TextPair connectWithIp {"Connect with IP", "الاتصال بـ IP"};
inline constexpr TextPair rescan {"Rescan", "بحث عن الاجهزة"};
inline constexpr TextPair thisDeviceId {"This device id", "رقم هذا الجهاز"};
inline constexpr TextPair thisDeviceIp {"This device IP", "الـ IP الخاص بهذا الجهاز"};
// The interval is written into both strings and not passed in. If the scan runs at anything but 8
// minutes the text becomes untrue, so a change of the timer means editing both languages here.
inline constexpr TextPair autoScan {"Auto-scan every 8 minutes", "يتم البحث التلقائي كل 8 دقائق"};
inline constexpr TextPair discoveredDevices {"Discovered devices", "الاجهزة المكتشفة"};
inline constexpr TextPair noUserLoggedIn {"No User logged-in", "No User logged-in"};
// The trailing space lets the time follow directly: 14:05 gives "Last sync 14:05".
inline constexpr TextPair lastSync {"Last sync ", "آخر مزامنة "};
// Same English as connectWithIp, but the Arabic is worded differently, so replacing one with the
// other changes what Arabic users read.
inline constexpr TextPair connectWithIpTitle {"Connect with IP", "الاتصال باستخدام IP"};
inline constexpr TextPair done {"Done", "تم"};
} // namespace Texts::Settings
