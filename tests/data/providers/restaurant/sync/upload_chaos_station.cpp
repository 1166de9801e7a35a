// A cashier station for the upload chaos tests, run as a child process that
// the test kills. It runs the real order, shift, session and upload services
// over the data folder it is given (kept across its runs), against the
// back-end at the given address. Printers, the kitchen display, the
// customer display and the station network are inert: this station has
// none.
//
//   upload_chaos_station <data folder> <host:port> run <orders>
//       takes and pays that many orders, one after the other, printing
//       "committed <uuid>" once each payment has returned, and sweeps after
//       every third order;
//   upload_chaos_station <data folder> <host:port> pay-and-stop <n>
//       takes one order and pays it, killing itself as the payment's n-th
//       write of the order row begins (before that write is on disk);
//   upload_chaos_station <data folder> <host:port> drain
//       sweeps until nothing is left to send, then prints one "order <json>"
//       line per stored order: its flags and the documents its upload sends.

#include "sync_test_access.h"

#include "data/models/order_insurance.h"
#include "data/models/payment_method.h"
#include "data/models/product.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/app_services.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/printing_context.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/upload_documents.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/runtime_settings.h"
#include "orm/db_connection.h"
#include "orm/db_session.h"
#include "orm/norvane_connection_registry.h"
#include "orm/norvane_provider.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The co_return bodies make these overrides coroutines that finish without doing anything, so a
// caller awaiting a receipt simply goes on.
class InertPrinting : public RestaurantPrintingProvider
{
public:
    QCoro::Task<void> printRestaurantOrder(
        std::shared_ptr<RestaurantOrderController>, std::shared_ptr<RestaurantOrderReturnController>) override
    {
        co_return;
    }
    QCoro::Task<void> printInsuranceReceipt(OrderInsurance) override { co_return; }
};

class InertDisplay : public CashierSideForClientScreenProvider
{
public:
    void sendOrdersToClientScreen(std::shared_ptr<RestaurantOrderController>) override { }
    void sendOrderAfterPaymentToClientScreen(std::shared_ptr<RestaurantOrderController>) override { }
};

class InertKds : public KdsProviderCashierSide
{
public:
    QCoro::Task<void> sendOrderItemsToKdsDevices() override { co_return; }
};

class InertNetwork : public LocalSynchronizationProvider
{
public:
    void sendTablesToDevices() override { }
};

// Answers with the same membership number as the user and shift below, and reports no open shift.
// Drawer records are dropped.
class InertDrawer : public PrintingContext
{
public:
    std::optional<QString> branchMembershipNumber() const override { return QStringLiteral("M-100"); }
    std::optional<qint64> openShiftId() const override { return std::nullopt; }
    void saveDrawerRecord(const DrawerOpening &) override { }
};

// Set on the main thread and counted down on the database worker, hence atomic. It holds how many
// order-row updates are still to come, the last of which is fatal.
std::atomic<int> orderWritesLeft {0};

// On the database worker, as an order row's update begins.
void killAtOrderWrite(void *, int operation, const char *, const char *table, sqlite3_int64)
{
    // Both conditions come first so that only updates of restaurantOrder are counted, not inserts
    // or other tables. SQLite calls the hook once per changed row. With a start value of 2, the
    // first update sees 2 and passes, the second sees 1 and kills.
    if (operation == SQLITE_UPDATE && std::strcmp(table, "restaurantOrder") == 0
        && orderWritesLeft.fetch_sub(1) == 1) {
        // SIGKILL cannot be caught, so no destructor runs, no buffer is flushed and no open
        // transaction is committed. The data folder is left as a sudden crash would leave it.
        std::raise(SIGKILL);
    }
}

// Each line is flushed at once. Output to a pipe is normally buffered, and lines still in the
// buffer would be lost when the process is killed.
void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Owns the services of one run. The constructor goes from storage to services, catalogue, session
// and shift, and each step relies on those before it; the public methods then take orders, sweep
// and report.
class Station
{
public:
    Station()
    {
        // The periods are shortened before any service is registered or read, so that nothing
        // starts with the normal waiting times.
        m_periods.set(QStringLiteral("ordersUploadQueueDelay"), 10ms);
        m_periods.set(QStringLiteral("uploadQueueDelay"), 10ms);
        m_periods.set(QStringLiteral("sendOrderDataTimeout"), 600ms);
        m_periods.set(QStringLiteral("apiCallTimeout"), 600ms);
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 20s);

        registerAppServices(m_registry);
        // The inert services are added after registerAppServices and before the first read from
        // the registry, so they are in place before any order work starts.
        m_registry.add<RestaurantPrintingProvider>([] { return std::make_unique<InertPrinting>(); });
        m_registry.add<CashierSideForClientScreenProvider>([] { return std::make_unique<InertDisplay>(); });
        m_registry.add<KdsProviderCashierSide>([] { return std::make_unique<InertKds>(); });
        m_registry.add<LocalSynchronizationProvider>([] { return std::make_unique<InertNetwork>(); });
        PrintingContext::setCurrent(std::make_shared<InertDrawer>());

        RestaurantProvider &catalogue = m_registry.read<RestaurantProvider>();
        // The catalogue is filled in memory on every run and holds the one product that
        // payOneOrder looks up by id 7.
        catalogue.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(Json {{"id", 7},
            {"category_id", 3}, {"en_name", "Platter"}, {"discounted_price", 100}, {"final_price", 100}})));
        catalogue.setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
            RestaurantSettings::fromJson(Json {{"vat_rate", 15}, {"ar_business_name", "مطعم البيت"},
                {"tax_no", "300000000000003"}, {"activate_kitchen_receipt", false}})));
        // The second argument hands the catalogue its own current value, so only the first switch
        // is set by this call.
        catalogue.setStationSwitchesForTest(false, catalogue.ordersNumbersAreIncremental());

        // The result is not used; the call reads the operation provider from the registry before
        // the session and the shift are set.
        operations();
        User user;
        user.id = 7;
        user.membership_no = QStringLiteral("M-100");
        user.first_name = QStringLiteral("Sara");
        user.last_name = QStringLiteral("Ali");
        Auth session;
        session.token = QStringLiteral("token-1");
        session.user = user;
        m_registry.read<AuthorizationProvider>().setAuthForTest(session);
        // Comes last because openShift may read from and write to the database.
        m_registry.read<ShiftProvider>().setActiveShiftForTest(openShift());
    }

    ~Station()
    {
        // The destructor body runs before the members are destroyed, so the preferences are closed
        // while the registry and its services still exist.
        TestWait::waitFor(PreferencesFileStore::close(), 10s);
        PrintingContext::setCurrent(nullptr);
    }

    RestaurantOperationProvider &operations() { return m_registry.read<RestaurantOperationProvider>(); }
    RestaurantSyncProvider &sync() { return m_registry.read<RestaurantSyncProvider>(); }

    // One order of one product, paid by card; with `stopAtWrite` the
    // process dies as that order-row write of the payment begins.
    void payOneOrder(int stopAtWrite = 0)
    {
        RestaurantOperationProvider &service = operations();
        // These service calls return a refusal text, and an empty optional means success. A
        // refusal becomes an exception, which main reports with exit code 1.
        if (auto refused = TestWait::waitFor(
                service.createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt, false), 20s)) {
            throw std::runtime_error(("order not created: " + *refused).toStdString());
        }
        // Must follow the creation above, which makes the new order the active one.
        const auto order = service.activeOrder();
        const auto product = m_registry.read<RestaurantProvider>().productById(7);
        if (auto refused = TestWait::waitFor(service.addProductToOrder(std::nullopt, order, product,
                                                 std::nullopt, 1, std::nullopt, std::nullopt),
                20s)) {
            throw std::runtime_error(("product not added: " + *refused).toStdString());
        }
        PaymentMethod card;
        card.id = 2;
        card.type = 2;
        card.en_name = QStringLiteral("Card");
        // Armed only now, so the updates made while creating the order and adding the product are
        // not counted; n = 1 is the first order-row update from the payment onwards.
        if (stopAtWrite > 0) {
            killAtOrderWrite(stopAtWrite);
        }
        if (auto refused = TestWait::waitFor(service.completePayment({card}, order), 20s)) {
            throw std::runtime_error(("not paid: " + *refused).toStdString());
        }
        // Reached only when completePayment has returned without a refusal, so whoever reads the
        // output can hold the station to every order printed here. A process killed during the
        // payment prints no such line.
        say("committed " + order->restaurantOrder().uuid.value_or(QString()).toUtf8());
    }

    // First waits for the sweeps themselves, then for the provider to become idle, since uploads
    // may still be running when the sweeps return. Not idle after 60 seconds is an error, not a
    // quiet end.
    void sweep()
    {
        TestWait::waitFor(RestaurantSyncTestAccess::allSweeps(sync()), 20s);
        if (!TestWait::waitUntil([this] { return sync().isIdle(); }, 60s)) {
            throw std::runtime_error("the uploads did not end");
        }
    }

    // Counts confirmed orders not yet marked as sent. Unconfirmed orders are left out, so they do
    // not keep drain going. The first row can be read unchecked because a count without grouping
    // returns exactly one row.
    qint64 leftToSend()
    {
        const auto rows = TestWait::waitFor(RestaurantOrder().manager()->execDataTable(QStringLiteral(
            "select count(*) as n from restaurantOrder where is_sent_to_server = 0 and is_confirmed = 1")));
        return rows.first().value(u"n").toLongLong();
    }

    void report()
    {
        // No filter is applied, so orders that are unpaid, unconfirmed or unsent are reported too,
        // each with its flags.
        const QList<RestaurantOrder> rows
            = TestWait::waitFor(RestaurantOrder().select().toList(true, true), 20s);
        for (const RestaurantOrder &row : rows) {
            const auto order = RestaurantOrderController::loadFromOldOrder(row);
            // Stays empty for an order without a loaded shift; orderDocuments is then called
            // without one.
            std::optional<Shift> shift;
            if (row.loadedShift) {
                shift = *row.loadedShift;
            }
            // The documents are built again from the stored rows, so the report shows what the
            // database holds after all kills and restarts, not what earlier runs had in memory.
            const auto documents = TestWait::waitFor(UploadDocuments::orderDocuments(order, shift), 20s);
            const Json line {{"id", row.id.value_or(0)},
                {"uuid", JsonText::toStd(row.uuid.value_or(QString()))},
                {"paid", row.is_paid.value_or(false)}, {"confirmed", row.is_confirmed.value_or(false)},
                {"sent", row.is_sent_to_server.value_or(false)}, {"order", documents.order},
                {"returned_orders", documents.returnedOrders}};
            // dump() without an indent writes everything on one line and escapes line breaks
            // inside strings, which keeps to one output line per order.
            say("order " + QByteArray::fromStdString(line.dump()));
        }
    }

    // Kills this process as the n-th order-row write from now begins.
    void killAtOrderWrite(int n)
    {
        leftToSend(); // the database is open
        // Set before the hook is installed, as the hook starts counting with the next update.
        orderWritesLeft = n;
        auto connection = NorvaneConnectionRegistry::instance().openConnection(
            RestaurantOrder().manager()->databaseName());
        if (!connection) {
            throw std::runtime_error("the database is not open");
        }
        // The connection is handed over as a parameter because the coroutine keeps its parameters
        // in its own frame; captures would live in the lambda object instead.
        TestWait::waitFor(
            [](std::shared_ptr<DbConnection> open) -> QCoro::Task<void> {
                co_await open->call<int>([](DbSession &session) {
                    // The leading :: is needed, since inside the class the plain name means this
                    // member function and not the callback. SQLite keeps one update hook per
                    // connection, so this replaces any set earlier on it.
                    sqlite3_update_hook(session.handle(), &::killAtOrderWrite, nullptr);
                    return 0;
                });
            }(connection),
            20s);
    }

private:
    // The station's shift: made on the first run, read back on the others.
    Shift openShift()
    {
        // Looked up by its fixed uuid, so repeated runs over the same data folder share one shift
        // row and the orders of every run belong to the same shift.
        auto query = Shift().select();
        query.uuid().equals(QStringLiteral("chaos-shift"));
        const QList<Shift> stored = TestWait::waitFor(query.toList(), 20s);
        if (!stored.isEmpty()) {
            return stored.first();
        }
        Shift shift;
        shift.uuid = QStringLiteral("chaos-shift");
        shift.server_id = QStringLiteral("501");
        shift.membership_number = QStringLiteral("M-100");
        shift.user_id = 7;
        shift.branch_id = 3;
        shift.status_index = 0;
        shift.start_at = QDateTime(QDate(2026, 1, 9), QTime(8, 0), Qt::UTC);
        // Saved before it is returned, so the next run finds it; a failed save stops the station.
        if (!TestWait::waitFor(shift.save(), 20s)) {
            throw std::runtime_error("the shift could not be saved");
        }
        return shift;
    }

    // Declared before the registry and therefore destroyed after it, so the short periods stay in
    // force until the services are gone.
    ShortPeriods m_periods;
    ServiceRegistry m_registry;
};

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QGuiApplication is constructed, so it has to be set before
    // that. Offscreen lets the station run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so four means folder, host and mode are
    // present. The count after them is optional.
    if (args.size() < 4) {
        std::fputs(
            "usage: upload_chaos_station <data folder> <host:port> run <n> | pay-and-stop <n> | drain\n",
            stderr);
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    // The data folder and the back-end host must be set before the Station is constructed, because
    // its constructor already opens storage.
    RuntimeSettings::set(QStringLiteral("dataFolder"), args.at(1));
    FakeBackend::trustTestCertificateInThisProcess();
    ScopedBackendHost host(args.at(2));
    const QString mode = args.at(3);
    // A missing count or one that is not a number gives 0: run then only sweeps, and pay-and-stop
    // pays without arming the kill.
    const int count = args.size() > 4 ? args.at(4).toInt() : 0;
    try {
        // Lives inside the try block, so after an exception from one of its methods it is closed
        // and destroyed before the error is printed. The host set above outlives it.
        Station station;
        if (mode == QLatin1String("run")) {
            // Sends what an earlier, killed run left behind before any new order is taken.
            station.sweep();
            for (int i = 1; i <= count; ++i) {
                station.payOneOrder();
                // With a count of 7 this sweeps after orders 3 and 6, and the sweep after the loop
                // takes care of order 7.
                if (i % 3 == 0) {
                    station.sweep();
                }
            }
            station.sweep();
        } else if (mode == QLatin1String("pay-and-stop")) {
            // Normally does not return, as the process dies inside. The hook is not removed after
            // the payment. "not stopped" tells the caller that the count was never used up.
            station.payOneOrder(count);
            station.sweep();
            say("not stopped");
        } else if (mode == QLatin1String("drain")) {
            // Limited to 20 rounds so that an order the back-end keeps refusing cannot hold the
            // station forever. The report is printed in either case, and its sent flags show what
            // is left.
            for (int round = 0; round < 20 && station.leftToSend() > 0; ++round) {
                station.sweep();
            }
            station.report();
        } else {
            std::fputs("unknown mode\n", stderr);
            // Exit code 2 stands for wrong usage, here and above, while 1 stands for a station
            // that failed while running.
            return 2;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "station failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
