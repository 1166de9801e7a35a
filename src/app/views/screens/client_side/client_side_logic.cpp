/*
 * Free functions behind the customer display's buttons and dialogs: each looks up a provider
 * through the root build context and passes the work on, keeping no state here. Work that should
 * not be tied to a page starts in the synchronization provider's task scope, while the coupon and
 * decision calls are awaited by whoever asked. The two connect functions must reach the provider
 * before opening the wait dialog, because that dialog reads the pending request in its
 * constructor.
 */
#include "views/screens/client_side/client_side_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/detached_task.h"
#include "logic/runtime_settings.h"
#include "logic/task_scope.h"
#include "views/root/app_main.h"
#include "views/screens/client_side/client_side_wait_connecting.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

namespace {
// Looked up again at each call, so no reference is kept across a suspension; the build context
// must already exist.
template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

QString arabic(const TextPair &pair)
{
    return QString::fromUtf8(pair.ar);
}

void _openConnectingDialog()
{
    auto *dialog = new ClientSideWaitConnecting;
    // The dialog is passed as an argument, not captured: a coroutine's frame copies its
    // parameters, whereas captures would die with this temporary lambda at the first suspension.
    startDetached(
        [](QWidget *shown) -> QCoro::Task<void> { co_await AppNavigationHandler::pushDialog(shown, false); }(
                               dialog),
        QStringLiteral("the pairing wait dialog"));
}
} // namespace

QString productWebAddress()
{
    // A setting, so that a reseller's build can point elsewhere.
    return RuntimeSettings::text(QStringLiteral("productWebAddress"), QStringLiteral("https://tavrix.app"));
}

void syncUpdatesWithConnectedDevicesOnly()
{
    TaskScope::of(&service<LocalSynchronizationProvider>())
        .start(service<LocalSynchronizationProvider>().syncUpdatesWithConnectedDevicesOnly(),
            QStringLiteral("probing the known stations"));
}

QCoro::Task<void> switchBackToTavrix()
{
    const bool confirmed = co_await showConfirmAlertDialog(
        arabic(Texts::ClientSide::confirmBackTitle), arabic(Texts::ClientSide::confirmBackMessage));
    if (!confirmed) {
        co_return;
    }
    co_await setDeviceOrientationsToLandscape();
    // The role is dropped before the probe, so the stations are contacted with the new role
    // already set; the page goes last.
    service<ClientSideScreenProvider>().deactivatedClientSide();
    syncUpdatesWithConnectedDevicesOnly();
    AppNavigationHandler::popPage();
}

void onAutoSearch()
{
    TaskScope::of(&service<LocalSynchronizationProvider>())
        .start(service<LocalSynchronizationProvider>().init(false), QStringLiteral("station search"));
}

void connectWithDevice(const LinkedStation &record)
{
    service<ClientSideScreenProvider>().connectToTavrixWithDevice(record);
    _openConnectingDialog();
}

void connectWithIp(const QString &ip)
{
    service<ClientSideScreenProvider>().connectToTavrixWithIp(ip);
    _openConnectingDialog();
}

void disconnectFromDevice()
{
    service<ClientSideScreenProvider>().disconnectFromCashier();
}

QCoro::Task<void> onDecisionClientConnectionRequest(bool accept)
{
    co_await service<CashierSideForClientScreenProvider>().cashierAcceptOrRejectClientScreenRequest(accept);
}

void onDoneFromPhoneTap(std::optional<QString> phone, std::optional<QString> orderUuid)
{
    if (phone) {
        AppFeedbackHandler::showSuccessAlert(arabic(Texts::ClientSide::phoneReceived), true);
    }
    // Reached without a phone as well: an empty optional is passed on and just the thank-you
    // message is skipped.
    service<ClientSideScreenProvider>().sendPhoneNumberOnPaidOrder(std::move(phone), std::move(orderUuid));
}

// The code is taken by value, so the coroutine owns its text while it waits for the cashier.
QCoro::Task<bool> sendCouponCodeOnOrder(QString code, std::optional<qint64> orderLocalId)
{
    co_return co_await service<ClientSideScreenProvider>().sendCouponCodeToCashierDevice(
        std::move(code), orderLocalId);
}
