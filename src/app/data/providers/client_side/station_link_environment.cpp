#include "data/providers/client_side/station_link_environment.h"

#include "common_functionality_framework/app_shell_hooks.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/station_address_provider.h"
#include "logic/app_sound_controller.h"
#include "logic/detached_task.h"

#include <QDebug>

using namespace std::chrono_literals;

std::shared_ptr<StationLinkEnvironment> StationLinkEnvironment::empty()
{
    auto environment = std::make_shared<StationLinkEnvironment>();
    environment->ownRecord = [] { return std::optional<Json>(); };
    environment->ownAddress = [] { return std::optional<QString>(); };
    environment->knownStations = [] { return QList<LinkedStation>(); };
    environment->loggedInUser = [] { return std::optional<User>(); };
    environment->showToast = [](const QString &) {};
    environment->openAcceptDialog = [] {};
    environment->ring = [] {};
    environment->terminalToken = [](const QString &) { return std::optional<QString>(); };
    environment->loadTerminalTokens = []() -> QCoro::Task<void> { co_return; };
    environment->orderDocument = [](const RestaurantOrderController &) { return std::optional<Json>(); };
    environment->afterPairingDecision = [] {};
    environment->addGiftFromClientScreen
        = [](QString, std::optional<qint64>) -> QCoro::Task<bool> { co_return false; };
    environment->addPhoneNumberOnOrder = [](std::optional<QString>, std::optional<QString>) {};
    environment->receiveOldPaymentOperations = [](QList<NearPayPayment>) -> QCoro::Task<void> { co_return; };
    environment->shiftOrders = [] { return OrderList(); };
    return environment;
}

std::shared_ptr<StationLinkEnvironment> StationLinkEnvironment::standard()
{
    static const std::shared_ptr<StationLinkEnvironment> shared = [] {
        auto environment = empty();
        environment->ownAddress = [] { return StationAddressProvider::current()->wifiIpv4(); };
        environment->loggedInUser = []() -> std::optional<User> {
            const auto *authorization = MainApiController::findService<AuthorizationProvider>();
            if (!authorization || !authorization->auth || !authorization->auth->token
                || authorization->auth->token->isEmpty() || !authorization->auth->user) {
                return std::nullopt;
            }
            return authorization->auth->user;
        };
        environment->showToast = [](const QString &text) {
            AppNotice notice;
            notice.text = text;
            notice.duration = 2000ms;
            AppShellHooks::showNotice(notice);
        };
        environment->openAcceptDialog
            = [] { qInfo().noquote() << "A customer display asks to pair; no accept dialog is installed"; };
        environment->ring = [] {
            startDetached(AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()),
                QStringLiteral("ringing for a kitchen ticket"));
        };
        environment->terminalToken = [](const QString &uniqueId) -> std::optional<QString> {
            const auto *restaurant = MainApiController::findService<RestaurantProvider>();
            if (!restaurant || !restaurant->nearPayTerminalTokens.contains(uniqueId)) {
                return std::nullopt;
            }
            return restaurant->nearPayTerminalTokens.value(uniqueId);
        };
        environment->loadTerminalTokens = []() -> QCoro::Task<void> {
            if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
                co_await restaurant->loadNearPayDevicesTokens();
            }
        };
        environment->afterPairingDecision = [] {
            if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
                restaurant->sendProductsSettingsToClientScreen();
            }
        };
        return environment;
    }();
    return shared;
}
