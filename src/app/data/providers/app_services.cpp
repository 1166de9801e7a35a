/*
 * Fills the service registry with the program's services and with the narrow interfaces through
 * which some of them reach others. Registration only records how to build each object; building
 * waits for the first lookup, so no service runs code here. Most entries name just a type, while
 * the others pass a factory that does the wiring or chooses the implementation. The implementation
 * headers are all needed here because the factories and the registry construct complete types.
 */
#include "data/providers/app_services.h"

#include "common_functionality_framework/native_plugins/system_station_location_services.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/client_side/station_catalogue_links.h"
#include "data/providers/client_side/station_link_routes.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/notifications/service_push_event_targets.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/service_order_context.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_catalogue_reader.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/service_api_controller_links.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shift/standard_shift_ending_links.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/time/time_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"

// Registers the same list for each station, with no condition on user type or platform. As
// creation is lazy, a service that is not looked up costs only its entry. A new service needs a
// line here and a place in the list below.
void registerAppServices(ServiceRegistry &registry)
{
    // The service objects, in this order: FoundingDayProvider, TimeProvider, ApiReportProvider,
    // ShorebirdProvider, AppSettingsProvider, AuthorizationProvider,
    // LocalSynchronizationProvider, RestaurantProvider, TablesProvider,
    // RestaurantOperationProvider, RestaurantOnlineOrdersOperationProvider,
    // OnlineOrdersAlertProvider, RestaurantSyncProvider,
    // RestaurantPrintingProvider, ShiftProvider, USBPrintersProvider,
    // PrintingSyncProvider, ClientSideScreenProvider,
    // CashierSideForClientScreenProvider, PaymentTerminalProvider, KdsProvider,
    // KdsProviderCashierSide, NearPayProvider, PusherProvider,
    // InsuranceProvider, WindowsAutoUpgraderProvider.
    registry.add<FoundingDayProvider>();
    registry.add<TimeProvider>();
    // Built through its default constructor, which picks the linked report store. It stands before
    // AuthorizationProvider although its records name the signed-in user: it looks that service up
    // when it sends and copes with finding none.
    registry.add<ApiReportProvider>();
    registry.add<ShorebirdProvider>();
    // Registering does not load the stored language. Until initSettings() has run, the object
    // reports Arabic and the tablet layout.
    registry.add<AppSettingsProvider>();
    registry.add<AuthorizationProvider>();
    // Passes a factory function instead of relying on the default constructor, so the object comes
    // out of the registry already linked.
    registry.add<LocalSynchronizationProvider>(&makeLinkedLocalSynchronizationProvider);
    registry.add<RestaurantProvider>();
    registry.add<TablesProvider>();
    registry.add<RestaurantOperationProvider>();
    registry.add<RestaurantOnlineOrdersOperationProvider>();
    registry.add<OnlineOrdersAlertProvider>();
    registry.add<RestaurantSyncProvider>();
    registry.add<RestaurantPrintingProvider>();
    registry.add<ShiftProvider>();
    registry.add<USBPrintersProvider>();
    registry.add<PrintingSyncProvider>();
    registry.add<ClientSideScreenProvider>();
    registry.add<CashierSideForClientScreenProvider>();
    registry.add<PaymentTerminalProvider>();
    // This service and the cashier-side one below are separate entries, each found under its own
    // type.
    registry.add<KdsProvider>();
    registry.add<KdsProviderCashierSide>();
    registry.add<NearPayProvider>();
    registry.add<PusherProvider>();
    registry.add<InsuranceProvider>();
    // How services of one part reach those of another: each a narrow
    // interface over the services above, replaced by a double in tests.
    registry.add<OrderContext>([] { return std::make_unique<ServiceOrderContext>(); });
    // The template argument is the lookup key and the lambda picks the class behind it. Callers
    // therefore ask for ShiftEndingLinks, and swapping the implementation changes this line alone.
    // The same holds for the entries below that pass a lambda.
    registry.add<ShiftEndingLinks>([] { return std::make_unique<StandardShiftEndingLinks>(); });
    registry.add<CatalogueLinks>([] { return std::make_unique<StationCatalogueLinks>(); });
    registry.add<PushEventTargets>([] { return std::make_unique<ServicePushEventTargets>(); });
    registry.add<ApiControllerLinks>([] { return std::make_unique<ServiceApiControllerLinks>(); });
    // The reader is an object of its own beside RestaurantProvider; looking up one does not return
    // the other.
    registry.add<CatalogueReader>([] { return std::make_unique<RestaurantCatalogueReader>(); });
    registry.add<StationLocationServices>([] { return std::make_unique<SystemStationLocationServices>(); });
    // Registered on every platform, since nothing here tests for Windows.
    registry.add<WindowsAutoUpgraderProvider>();
}
