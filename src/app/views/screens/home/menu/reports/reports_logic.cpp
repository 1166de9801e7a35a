/*
 * Turns the running shift into report images and carries finished images to the screen or the
 * printers. The two report coroutines read their data from the providers and await the templates.
 * The other two functions take an image, start a task and return at once, so a caller never waits
 * for a dialog to close or a print to end.
 */
#include "views/screens/home/menu/reports/reports_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/orders_report_templates.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "data/providers/shift/shift_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/screens/home/menu/reports/display_report_dialog.h"
#include "views/widgets/toast/app_feedback_handler.h"

QCoro::Task<std::optional<QImage>> getShiftSummaryReceipt()
{
    const std::optional<Shift> shift
        = AppNavigationHandler::getBuildContext().read<ShiftProvider>().activeShift();
    // Without an active shift the answer is nullopt before a template runs.
    if (!shift) {
        co_return std::nullopt;
    }
    ShiftEndingReport report = co_await ShiftReportTemplates::createEndShiftReport(*shift);
    std::optional<QImage> image = co_await ShiftReportTemplates::shiftReport(*shift, report);
    co_return image;
}

QCoro::Task<std::optional<QImage>> getOrdersSummaryReceipt()
{
    // A copy of the list, so it stays valid while the coroutine is suspended below.
    const auto orders
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().shiftOrders();
    std::optional<QImage> image = co_await OrdersReportTemplates::ordersReport(orders);
    co_return image;
}

void displayReportDialog(QImage image)
{
    // The image is a parameter of the lambda, not a capture: the temporary lambda is gone after
    // this statement, while parameters live on in the coroutine frame.
    startDetached(
        [](QImage shown) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(
                new DisplayReportDialog(shown), true, QColor(0, 0, 0, 191));
        }(std::move(image)),
        QStringLiteral("the report display"));
}

void printReceiptImage(QImage image)
{
    auto &printing = AppNavigationHandler::getBuildContext().read<RestaurantPrintingProvider>();
    if (printing.cashierPrinters().isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::noCashierPrinter));
        return;
    }
    // The scope is taken from the printing provider, not from the dialog that asked for the print.
    TaskScope::of(&printing).start(printing.printImageOnCashierPrintersAndUsbPrinter(std::move(image)),
        QStringLiteral("printing a report"));
}
