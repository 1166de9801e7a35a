/*
 * Passes the kitchen display's actions on to the providers found through the build context, and
 * turns ticket times and quantities into text. The loading, completing, storing and printing tasks
 * are started without being awaited, so a caller must not take them as finished on return. The
 * text functions keep no state of their own; the late flag belongs to the caller.
 */
#include "views/screens/kds/kds_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/kds_receipt_collection.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/station_texts.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/number_text.h"
#include "logic/task_scope.h"
#include "views/screens/splash/first_loader_after_login.h"
#include "views/widgets/toast/app_feedback_handler.h"

using namespace std::chrono_literals;

void firstCallOnKDS()
{
    // A build context must exist by now; KDSScreen checks for one before it calls this.
    BuildContext context = AppNavigationHandler::getBuildContext();
    TaskScope::of(&context.read<LocalSynchronizationProvider>())
        .start(context.read<LocalSynchronizationProvider>().init(),
            QStringLiteral("starting the station network"));
    TaskScope::of(&context.read<KdsProvider>())
        .start(context.read<KdsProvider>().loadSavedKDSReceiptsFromLocalStorage(),
            QStringLiteral("loading the stored kitchen tickets"));
    startDetached(firstLoaderAfterLogin(), QStringLiteral("loading the restaurant data"));
}

void onCompleteReceipt(const KdsReceiptCollection &receipt)
{
    KdsProvider &kds = AppNavigationHandler::getBuildContext().read<KdsProvider>();
    TaskScope::of(&kds).start(kds.completeReceipt(receipt), QStringLiteral("completing a kitchen ticket"));
}

void onPrintReceipt(const KdsReceiptCollection &receipt)
{
    auto &printing = AppNavigationHandler::getBuildContext().read<RestaurantPrintingProvider>();
    if (printing.cashierPrinters().isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Kds::noPrinters), true);
        return;
    }
    // Shown before the print task starts, so it confirms the hand-over and not a finished print.
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Kds::sentToPrinters), true);
    TaskScope::of(&printing).start(
        printing.printKitchenReceiptForKDS(receipt), QStringLiteral("printing a kitchen ticket"));
}

bool storeKdsLineFlags(const QString &uuid, const QList<bool> &flags)
{
    KdsProvider &kds = AppNavigationHandler::getBuildContext().read<KdsProvider>();
    // An unknown uuid ends here, before anything is written.
    if (!kds.setReceiptLineFlags(uuid, flags)) {
        return false;
    }
    // Without a store function the flags are changed in memory only, and the result is still true.
    if (kds.storeReceipts) {
        // The function is passed as a parameter so that the coroutine keeps its own copy. A
        // capture would belong to the temporary lambda, which is gone after this statement while
        // the coroutine may still be suspended.
        startDetached([](std::function<QCoro::Task<bool>()> store) -> QCoro::Task<> { co_await store(); }(
                                                                       kds.storeReceipts),
            QStringLiteral("storing the kitchen tickets"));
    }
    return true;
}

QString kdsElapsedText(const QDateTime &sentToKitchenAt, const QDateTime &now, bool &late)
{
    const qint64 elapsedMs = std::max<qint64>(0, sentToKitchenAt.msecsTo(now));
    const qint64 totalSeconds = elapsedMs / 1000;
    // For 3,725,000 ms the total is 3725 seconds, split into 1 hour, 2 minutes and 5 seconds:
    // "01:02:05".
    const qint64 hours = (totalSeconds / 3600) % 24;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    // Only the minutes within the hour count: 05:59 leaves the flag alone and 06:00 sets it. At
    // 01:00:00 the part is 0 again, so a caller that wants the ticket to stay late must keep the
    // flag between calls.
    if (minutes > 5) {
        late = true;
    }
    auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString text = two(minutes) + QLatin1Char(':') + two(seconds);
    if (hours > 0) {
        text.prepend(two(hours) + QLatin1Char(':'));
    }
    return text;
}

QString kdsQuantityText(const KdsReceiptItem &item)
{
    // A weight takes precedence: the quantity is read only when no weight is set.
    if (!item.weightInGrams) {
        const QString quantity = item.quantity ? QString::number(*item.quantity) : QString();
        return quantity + QStringLiteral(" x");
    }
    const qint64 grams = *item.weightInGrams;
    if (grams < 1000) {
        return AppLocalizations::of().format(Texts::Kds::grams, grams);
    }
    // Dividing as double keeps the fraction; 1500 grams would otherwise become 1 instead of 1.5.
    return AppLocalizations::of().format(
        Texts::Kds::kilograms, NumberText::fromDouble(double(grams) / 1000.0));
}

std::chrono::milliseconds kdsTimerTick()
{
    return NamedPeriods::get(QStringLiteral("kds.orderTimerTick"), 1000ms);
}
