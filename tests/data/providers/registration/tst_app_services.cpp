/*
 * Fills a fresh ServiceRegistry through registerAppServices and checks which services it holds, in
 * what order, and that each object is made at its first lookup and then kept. A list of
 * type-erased entries, one per service class, lets the tests loop over classes that share no base
 * function for this. The tests share no state, since each builds its own registry. The temporary
 * folder is declared ahead of the registry, so it is destroyed after it.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/app_services.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/time/time_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"

#include <QTest>

#include <functional>

namespace {
// One service class: its name, whether it exists yet, and a lookup.
struct Service
{
    // Class name from the meta-object. It is compared as text with the names the registry reports,
    // so the two have to agree exactly.
    QString name;
    // Asks without making the object; making it is left to the lookup.
    std::function<bool(const ServiceRegistry &)> created;
    // Gives the object's address as void * so that entries of unrelated classes fit one list. The
    // address is only compared, never cast back.
    std::function<void *(ServiceRegistry &)> lookUp;
};

// Builds the entry for T. The lambdas capture nothing and carry T in their bodies, which is how
// the type survives in a plain list. T needs its own Q_OBJECT, otherwise staticMetaObject is the
// base class's and the name is wrong.
template<class T> Service service()
{
    return Service {QString::fromLatin1(T::staticMetaObject.className()),
        [](const ServiceRegistry &registry) { return registry.isCreated<T>(); },
        [](ServiceRegistry &registry) -> void * { return &registry.read<T>(); }};
}

// The program's service objects, in the order they are registered.
QList<Service> services()
{
    // The order is itself under test, so a new service belongs at the position where it is
    // registered, not at the end by habit.
    return {service<FoundingDayProvider>(), service<TimeProvider>(), service<ApiReportProvider>(),
        service<ShorebirdProvider>(), service<AppSettingsProvider>(), service<AuthorizationProvider>(),
        service<LocalSynchronizationProvider>(), service<RestaurantProvider>(), service<TablesProvider>(),
        service<RestaurantOperationProvider>(), service<RestaurantOnlineOrdersOperationProvider>(),
        service<OnlineOrdersAlertProvider>(), service<RestaurantSyncProvider>(),
        service<RestaurantPrintingProvider>(), service<ShiftProvider>(), service<USBPrintersProvider>(),
        service<PrintingSyncProvider>(), service<ClientSideScreenProvider>(),
        service<CashierSideForClientScreenProvider>(), service<PaymentTerminalProvider>(),
        service<KdsProvider>(), service<KdsProviderCashierSide>(), service<NearPayProvider>(),
        service<PusherProvider>(), service<InsuranceProvider>(), service<WindowsAutoUpgraderProvider>()};
}
} // namespace

// The class sits in a .cpp file with Q_OBJECT, so the moc output has to be included at the end.
// QTest runs the private slots in the order they are declared.
class AppServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTwentySixAreRegisteredInTheirOrder()
    {
        TempDataFolder folder;
        ServiceRegistry registry;
        registerAppServices(registry);
        QStringList expected;
        for (const Service &each : services()) {
            expected << each.name;
        }
        // Names that are not in the expected list are passed over, so the registry may hold
        // further objects. A missing, misplaced or repeated service still breaks the comparison.
        QStringList registered;
        for (const QString &name : registry.registeredNames()) {
            if (expected.contains(name)) {
                registered << name;
            }
        }
        QCOMPARE(registered, expected);
        // Registering made none of them.
        QVERIFY(registry.createdNames().isEmpty());
    }

    void eachIsMadeOnItsFirstLookupAndOnlyOnce()
    {
        TempDataFolder folder;
        ScopedRecordingSink sink;
        ServiceRegistry registry;
        registerAppServices(registry);
        for (const Service &each : services()) {
            // Absence is not asserted before this lookup, because an earlier service in the loop
            // might already have asked for this one.
            void *first = each.lookUp(registry);
            QVERIFY2(each.created(registry), qPrintable(each.name));
            QCOMPARE(each.lookUp(registry), first);
        }
        // Every one of them was made exactly once.
        QStringList made = registry.createdNames();
        for (const Service &each : services()) {
            // Counting instead of contains() also catches a name that is listed twice.
            QCOMPARE(made.count(each.name), 1);
        }
    }

    void aServiceDoesNotExistBeforeItsLookup()
    {
        TempDataFolder folder;
        ServiceRegistry registry;
        registerAppServices(registry);
        // The result is dropped; the lookup is wanted for its effect of making the service.
        registry.read<TimeProvider>();
        QVERIFY(registry.isCreated<TimeProvider>());
        // TimeProvider is second in the list. One service from further down and the last one show
        // that making it does not pull the others into being.
        QVERIFY(!registry.isCreated<ShiftProvider>());
        QVERIFY(!registry.isCreated<WindowsAutoUpgraderProvider>());
    }
};

QTEST_MAIN(AppServicesTest)
#include "tst_app_services.moc"
