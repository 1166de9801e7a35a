/*
 * Supplies the sources through which a station link reaches the rest of the program, in two sets.
 * The inert set answers with nothing, false or an empty list, and the standard set is built on top
 * of it by replacing its sources one by one. The standard sources look up their service at the
 * moment of the call instead of keeping a pointer, so a service that starts later is found and a
 * missing one gives the inert answer again. Callers therefore never have to check whether a
 * service is running.
 */
#include "data/providers/client_side/station_link_environment.h"

#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/near_pay_payment.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/upload_documents.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/station_address_provider.h"
#include "logic/app_sound_controller.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"

// The shell is resolved on each call, so a station without one of its own follows whichever shell
// is installed at that time.
AppShell &StationLinkEnvironment::appShell() const
{
    return shell ? *shell : AppShell::current();
}

// Each call builds a separate object, so replacing a source in one environment leaves the others
// untouched. Every source gets a callable, because calling an empty std::function throws; a source
// added to the class needs its inert version here too.
std::shared_ptr<StationLinkEnvironment> StationLinkEnvironment::empty()
{
    auto environment = std::make_shared<StationLinkEnvironment>();
    environment->ownRecord = [] { return std::optional<Json>(); };
    environment->ownAddress = [] { return std::optional<QString>(); };
    environment->knownStations = [] { return QList<LinkedStation>(); };
    environment->loggedInUser = [] { return std::optional<User>(); };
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

// The static is initialised once, on the first call, and every later call returns the same
// pointer. A source replaced through that pointer is therefore replaced for every holder of the
// standard environment. The shell and the port keep their defaults, since nothing here sets them.
std::shared_ptr<StationLinkEnvironment> StationLinkEnvironment::standard()
{
    static const std::shared_ptr<StationLinkEnvironment> shared = [] {
        auto environment = empty();
        environment->ownRecord = []() -> std::optional<Json> {
            const auto *network = MainApiController::findService<LocalSynchronizationProvider>();
            // A missing network service and a network without a record of this station both end as
            // none, so the caller cannot tell the two apart.
            const auto record = network ? network->tavrixDevice() : std::nullopt;
            return record ? std::optional<Json>(record->toJson()) : std::nullopt;
        };
        environment->ownAddress = []() -> std::optional<QString> {
            if (const auto *network = MainApiController::findService<LocalSynchronizationProvider>()) {
                // The address known to the network service takes precedence. Without that service,
                // or while it has no address, the question goes to the address provider, which may
                // have none either.
                if (network->wifiIp()) {
                    return network->wifiIp();
                }
            }
            return StationAddressProvider::current()->wifiIpv4();
        };
        environment->knownStations = [] {
            QList<LinkedStation> stations;
            if (const auto *network = MainApiController::findService<LocalSynchronizationProvider>()) {
                for (const TavrixDevice &device : network->devices()) {
                    // Devices pass through their JSON form to become link stations. One that
                    // cannot be read as a station is skipped, and the rest keep their order: of
                    // three devices with an unreadable second, the first and third are returned.
                    if (auto station = LinkedStation::fromJson(device.toJson())) {
                        stations.append(*station);
                    }
                }
            }
            return stations;
        };
        // The display reads an order in the form it is uploaded in, with the
        // first-stage QR the order holds.
        environment->orderDocument = [](const RestaurantOrderController &order) -> std::optional<Json> {
            // The shift is held in a local because the document call takes a pointer to it; the
            // pointer is null when no shift is open and must not be kept after this source
            // returns.
            const std::optional<Shift> shift = OrderContext::current().openShift();
            return UploadDocuments::orderDocument(
                order, order.restaurantOrder().qr_first_stage, shift ? &*shift : nullptr);
        };
        environment->shiftOrders = [] {
            const auto *operations = MainApiController::findService<RestaurantOperationProvider>();
            return operations ? operations->shiftOrders() : OrderList();
        };
        // Code and order id are taken by value so that they live in the coroutine's own frame.
        // References to the caller's variables could dangle once the coroutine has suspended.
        environment->addGiftFromClientScreen
            = [](QString code, std::optional<qint64> orderId) -> QCoro::Task<bool> {
            auto *operations = MainApiController::findService<RestaurantOperationProvider>();
            if (!operations) {
                co_return false;
            }
            co_return co_await operations->addGiftFromClientScreen(std::move(code), orderId);
        };
        environment->addPhoneNumberOnOrder = [](std::optional<QString> orderUuid,
                                                 std::optional<QString> phone) {
            auto *operations = MainApiController::findService<RestaurantOperationProvider>();
            // Without an order uuid there is nothing to attach the number to, so the call is
            // dropped. A missing phone is passed on as it is, leaving its meaning to the order
            // operations.
            if (!operations || !orderUuid) {
                return;
            }
            // This source returns nothing to await, so the coroutine is handed to the task scope
            // of the operations service and the caller goes on at once.
            TaskScope::of(operations)
                .start(operations->onAddPhoneNumberOnOrderFromClientScreen(*orderUuid, std::move(phone)),
                    QStringLiteral("adding the customer's phone number"));
        };
        environment->receiveOldPaymentOperations = [](QList<NearPayPayment> payments) -> QCoro::Task<void> {
            if (auto *operations = MainApiController::findService<RestaurantOperationProvider>()) {
                co_await operations->onReceiveOldPaymentOperationsFromClientScreen(std::move(payments));
            }
        };
        environment->loggedInUser = []() -> std::optional<User> {
            const auto *authorization = MainApiController::findService<AuthorizationProvider>();
            // The checks run from left to right, and each one makes the next dereference valid, so
            // their order matters. An empty token counts as no session even if a user is stored,
            // which also makes the kitchen display treat the station as logged out.
            if (!authorization || !authorization->auth() || !authorization->auth()->token
                || authorization->auth()->token->isEmpty() || !authorization->auth()->user) {
                return std::nullopt;
            }
            return authorization->auth()->user;
        };
        environment->ring = [] {
            // A sound belongs to no one: it plays out on its own.
            startDetached(AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()),
                QStringLiteral("ringing for a kitchen ticket"));
        };
        environment->terminalToken = [](const QString &uniqueId) -> std::optional<QString> {
            const auto *restaurant = MainApiController::findService<RestaurantProvider>();
            // Presence is tested before the value is read, because value() on an unknown id would
            // return a default string that looks like a token. An unknown id has to come out as
            // none.
            if (!restaurant || !restaurant->nearPayTerminalTokens().contains(uniqueId)) {
                return std::nullopt;
            }
            return restaurant->nearPayTerminalTokens().value(uniqueId);
        };
        environment->loadTerminalTokens = []() -> QCoro::Task<void> {
            if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
                co_await restaurant->loadNearPayDevicesTokens();
            }
        };
        // The two sends do not depend on each other: if one service is absent, the other one still
        // sends its part.
        environment->afterPairingDecision = [] {
            if (auto *operations = MainApiController::findService<RestaurantOperationProvider>()) {
                operations->sendOrdersToClientScreen();
            }
            if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
                restaurant->sendProductsSettingsToClientScreen();
            }
        };
        return environment;
    }();
    return shared;
}
