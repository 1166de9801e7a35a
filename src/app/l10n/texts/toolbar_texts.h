/*
 * Gathers the wording of several cashier dialogs and notices in one namespace, grouped by the flow
 * that shows it. In most pairs the first text is English and the second Arabic; the pairs that
 * depart from this are marked where they stand. The values are compile-time constants, so they can
 * be used at any point of the program's start. Two kinds need care when edited: texts with a %s
 * placeholder and texts that state a rule or a number kept by other code.
 */
#pragma once

#include "l10n/text_pair.h"

// Texts of the menu panel's toolbar actions, the cancel, return-code and
// drawer-code dialogs, the menu drop-down, the online-order alert and the
// reports screen.
namespace Texts::Toolbar {
// Kitchen and print.
inline constexpr TextPair noActiveOrder {"No active order", "لا يوجد طلب مفعل"};
inline constexpr TextPair sentToKitchen {"Sent to kitchen", "تم الارسال للمطبخ"};
inline constexpr TextPair refundOrder {"Refund Order", "إرجاع طلب"};
inline constexpr TextPair addItemsToReceipt {"Add items to the receipt", "اضف طلبات للفاتورة"};
// Names an order of steps, kitchen first and receipt second, so the text holds good as long as
// printing depends on the kitchen step.
inline constexpr TextPair mustSendToKitchenBeforePrinting {
    "Must send to kitchen before printing", "يجب ارسال للمطبخ قبل طباعة الفاتورة"};
inline constexpr TextPair sentToPrinter {"Sent to printer", "تم الارسال للطابعة"};
// The 5 seconds are written out in both languages and not filled in, so a change to the waiting
// time has to be made in both texts as well.
inline constexpr TextPair waitBeforePrintingAgain {
    "Wait 5 seconds before printing again", "يجب الانتظار 5 ثواني قبل الطباعة مرة أخرى"};
// Tells the cashier that nothing came out, which sets it apart from sentToPrinter, the notice of
// success.
inline constexpr TextPair noCashierPrinter {
    "No cashier printer is set up, nothing was printed", "لا توجد طابعة كاشير، لم تتم الطباعة"};

// Cancel flow.
inline constexpr TextPair fullCancellation {"Full cancellation", "إلغاء بالكامل"};
inline constexpr TextPair partialCancellation {"Partial cancellation", "إلغاء جزئي"};
// Shown in Arabic whatever the interface language.
inline constexpr TextPair notAvailable {"غير متاح", "غير متاح"};
// Both languages put the number at %s, after the label: 1042 gives "Order number: 1042".
inline constexpr TextPair orderNumber {"Order number: %s", "رقم الطلب: %s"};
inline constexpr TextPair areYouSureToReturnBill {
    "Are you sure you want to return the bill?", "هل أنت متأكد انك تريد ارجاع الفاتورة؟"};
inline constexpr TextPair cancellationReasonOptional {
    "Cancellation reason (optional)", "سبب الإلغاء (اختياري)"};
// Kept apart from refundOrder above, whose Arabic wording differs slightly, so the two can be
// changed separately.
inline constexpr TextPair returnOrder {"Return Order", "إرجاع الطلب"};
inline constexpr TextPair keepIt {"Keep it", "احتفظ به"};
// English in both languages.
inline constexpr TextPair alreadyCanceled {"Already canceled", "Already canceled"};
inline constexpr TextPair orderWasCanceled {"Order was canceled successfully", "تم الغاء الطلب"};
inline constexpr TextPair orderWasNotSent {"Order wasn't sent", "لم يتم  ارسال الطلب"};

// Return code.
inline constexpr TextPair enterAuthenticationCode {"Enter the authentication code", "أدخل كود المصادقة"};
// This pair and the next are the two opposite states of one toggle and should keep matching words.
inline constexpr TextPair showPassword {"Show password", "مشاهدة كلمة السر"};
inline constexpr TextPair hidePassword {"Hide password", "إخفاء كلمة السر"};
inline constexpr TextPair done {"Done", "تم"};
// Speaks of the connection and not of the code, so it must not be swapped with
// returnCodeIsInvalid, which says that the code itself is wrong.
inline constexpr TextPair mustBeOnlineToCheckCode {
    "Must be online to check code", "يجب الاتصال بالسحابة لتفعيل الكود"};
inline constexpr TextPair returnCodeIsInvalid {"Return code is invalid", "رمز الارجاع غير صحيح"};

// Drawer code.
inline constexpr TextPair enterOpenRegisterCode {"Enter open Register code", "ادخل رمز فتح الدرج"};
inline constexpr TextPair notes {"Notes", "ملاحظات"};
inline constexpr TextPair optional {"Optional", "اختياري"};
inline constexpr TextPair fieldCannotBeEmpty {
    "This field cannot be empty", "هذا الحقل لا يمكن ان يكون خاليا"};
inline constexpr TextPair enterNumbersOnly {"Enter numbers only", "ادخل ارقام فقط"};
// Gives the condition to be met first, an open shift, and not just a refusal.
inline constexpr TextPair noShiftForDrawer {
    "Start a shift before opening the drawer", "يجب فتح وردية قبل فتح الدرج"};

// Menu drop-down.
inline constexpr TextPair reports {"Reports", "التقارير"};
inline constexpr TextPair insurance {"Insurance", "التأمينات"};
inline constexpr TextPair openDrawer {"Open drawer", "فتح الدرج"};
// Texts::Kds and Texts::PaymentTerminal have a syncData with the same wording; each is a separate
// constant, so a new wording has to be entered in all three.
inline constexpr TextPair syncData {"Sync data", "مزامنة البيانات"};
inline constexpr TextPair settings {"Settings", "الاعدادات"};
inline constexpr TextPair pauseShift {"Pause shift", "إيقاف الوردية مؤقتا"};
inline constexpr TextPair endShift {"End shift", "إنهاء الوردية"};

// Online-order alert.
inline constexpr TextPair pendingOnlineOrders {
    "You have pending online orders", "لديك طلبات أونلاين بانتظار الرد"};
inline constexpr TextPair openOnlineOrders {"Open online orders", "عرض الطلبات الأونلاين"};
inline constexpr TextPair ignore {"Ignore", "تجاهل"};

// Reports.
inline constexpr TextPair shiftReport {"Shift report", "تقرير الوردية"};
inline constexpr TextPair ordersReport {"Orders report", "نقرير المبيعات"};
inline constexpr TextPair display {"Display", "استعراض"};
inline constexpr TextPair print {"Print", "طباعة"};
inline constexpr TextPair close {"Close", "إغلاق"};
} // namespace Texts::Toolbar
