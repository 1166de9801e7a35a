// The upload document of a large order, and what one order costs a sweep
// on the interface thread: its share of the database read, its rebuild as
// an aggregate and its document.
#include "common_functionality_framework/service_registry.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/upload_documents.h"
#include "logic/runtime_settings.h"
#include "orm/norvane_connection_registry.h"
#include "common/bench_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// Lines of the large order step down through the catalogue by fives, so this must stay above 5 *
// (lineCount - 1); beyond 60 lines the product id would reach 0, which Station never creates.
constexpr int catalogueSize = 300;
constexpr int lineCount = 50;
constexpr int optionsPerLine = 3;
// The sweep insists on reading back exactly this number of orders and divides its time by it, so
// the database must hold no other confirmed, unsent ones.
constexpr int storedOrders = 500;
constexpr int storedLines = 4;

// Shared by both benchmarks. The folder is declared first and therefore destroyed last, after the
// registry whose services were set up on it.
struct Station
{
    QTemporaryDir folder;
    ServiceRegistry registry;
    Shift shift;

    Station()
    {
        // Warnings and worse still reach stderr; debug and info messages are dropped, so printing
        // them adds nothing to the timed loops.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg) {
                fprintf(stderr, "%s\n", qPrintable(message));
            }
        });
        // Both folders are set before the services are registered, so whatever reads these
        // settings from here on finds the temporary directory.
        RuntimeSettings::set(QStringLiteral("databaseFolder"), folder.path());
        RuntimeSettings::set(QStringLiteral("dataFolder"), folder.path());
        registerAppServices(registry);
        auto &restaurant = registry.read<RestaurantProvider>();
        restaurant.setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
            RestaurantSettings::fromJson(Json {{"vat_rate", 15}, {"tax_no", "300000000000003"}})));
        for (int i = 1; i <= catalogueSize; ++i) {
            restaurant.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(
                Json {{"id", i}, {"category_id", i % 12}, {"discounted_price", 10 + i % 7}})));
        }
        shift.uuid = QStringLiteral("shift-uuid-1");
        shift.server_id = QStringLiteral("501");
        shift.membership_number = QStringLiteral("M-100");
        shift.user_id = 7;
        shift.branch_id = 3;
        shift.start_at = QDateTime(QDate(2026, 1, 9), QTime(8, 0), Qt::UTC);
    }
    ~Station()
    {
        // The destructor body runs before the members go, so the connections are closed while the
        // database folder still exists. Removing the settings keeps later code from being pointed
        // at a deleted directory.
        NorvaneConnectionRegistry::instance().closeAll();
        RuntimeSettings::remove(QStringLiteral("databaseFolder"));
        RuntimeSettings::remove(QStringLiteral("dataFolder"));
    }
};

Station &station()
{
    return BenchRun::fixture<Station>();
}

// The part common to the in-memory order and the stored ones. It is marked confirmed and paid;
// fillDatabase replaces the id and the uuid, which would otherwise be the same in each row.
RestaurantOrder orderRow(qint64 id)
{
    RestaurantOrder row;
    row.id = id;
    row.uuid = QStringLiteral("7012601091230050");
    row.user_id = 7;
    row.membership_number = QStringLiteral("M-100");
    row.vat_percentage = 15.0;
    row.create_at = QDateTime(QDate(2026, 1, 9), QTime(12, 30, 5), Qt::UTC);
    row.is_confirmed = true;
    row.is_paid = true;
    row.qr_first_stage = QStringLiteral("AQ1...cached...");
    return row;
}

// Builds the order in memory only, nothing is saved: 50 lines with 3 options each make 150
// options, plus one payment.
std::shared_ptr<RestaurantOrderController> largeOrder()
{
    auto order = std::make_shared<RestaurantOrderController>(orderRow(1));
    for (int i = 0; i < lineCount; ++i) {
        RestaurantOrderItem item;
        item.product_id = catalogueSize - i * 5;
        item.quantity = 1 + i % 3;
        item.price = 10.0 + i % 7;
        item.original_price = 12.0 + i % 7;
        item.tax_value = 15.0;
        item.sent_to_kitchen_at = QDateTime(QDate(2026, 1, 9), QTime(12, 31), Qt::UTC);
        auto line = std::make_shared<RestaurantOrderItemController>(item);
        for (int k = 0; k < optionsPerLine; ++k) {
            RestaurantOrderItemSupplementaryOption option;
            option.supplementary_option_id = 100 + k;
            option.product_supplementary_id = 1000 + k;
            option.price = 1.5 + k;
            option.tax_value = 15.0;
            option.quantity = 1 + k % 2;
            line->supplementaryOptions.append(
                std::make_shared<RestaurantOrderSupplementaryOptionController>(option));
        }
        order->items.append(line);
    }
    RestaurantOrderPayment payment;
    payment.payment_id = 1;
    payment.price = 900;
    order->payments.append(RestaurantPaymentOperationController::loadFromOldOItem(payment));
    return order;
}

// The fixture, the order and the time are prepared ahead of the loop, so only building the
// document, wrapping it in the body and writing it out as text are timed. DoNotOptimize keeps the
// unused text from being optimised away.
void uploadDocumentOf50Lines(benchmark::State &state)
{
    Station &s = station();
    const auto order = largeOrder();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        Json document = UploadDocuments::orderDocument(*order, std::nullopt, &s.shift);
        Json body = UploadDocuments::ordersBody(now, &s.shift, std::move(document), Json::array());
        benchmark::DoNotOptimize(JsonText::dump(body));
    }
}
BENCHMARK(uploadDocumentOf50Lines)->Unit(benchmark::kMicrosecond);

// Blocks until the coroutine finishes by running a nested event loop, which is why main creates a
// QCoreApplication first.
template<class T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Stores 500 orders, each with 4 lines, one option per line and one payment. Parents are saved
// before children because each child row needs the id that its parent's save returned. A second
// call would add another 500 orders and fail the sweep's count check.
void fillDatabase()
{
    Station &s = station();
    // A shift that already has an id is not saved again; the orders below refer to that id.
    if (!s.shift.id && !run(s.shift.save())) {
        throw std::runtime_error("shift not saved");
    }
    for (int n = 0; n < storedOrders; ++n) {
        RestaurantOrder row = orderRow(0);
        // The 0 passed to orderRow is only a placeholder; the row goes to save without an id, and
        // the id returned is the one used below.
        row.id.reset();
        row.shiftId = s.shift.id;
        // The counter is padded to five digits, so each order gets its own uuid of equal length: n
        // = 42 gives 7012601091200042.
        row.uuid = QStringLiteral("70126010912%1").arg(n, 5, 10, QLatin1Char('0'));
        const auto orderId = run(row.save());
        if (!orderId) {
            throw std::runtime_error("order not saved");
        }
        for (int i = 0; i < storedLines; ++i) {
            RestaurantOrderItem item;
            item.restaurantOrderId = orderId;
            // Wraps within the catalogue: n = 299 with i = 1 gives product 1 again, never 301.
            item.product_id = 1 + (n + i) % catalogueSize;
            item.quantity = 1 + i % 2;
            item.price = 10.0 + i;
            item.tax_value = 15.0;
            item.sent_to_kitchen_at = QDateTime(QDate(2026, 1, 9), QTime(12, 31), Qt::UTC);
            const auto itemId = run(item.save());
            RestaurantOrderItemSupplementaryOption option;
            option.restaurantOrderItemId = itemId;
            option.supplementary_option_id = 7;
            option.price = 2.0;
            option.tax_value = 15.0;
            run(option.save());
        }
        RestaurantOrderPayment payment;
        payment.restaurantOrderId = orderId;
        payment.payment_id = 1;
        payment.price = 60.0;
        run(payment.save());
    }
}

// The sweep's read of every unsent order with its rows, then per order the
// rebuild and the document; the figure per item is one order's share.
void sweepCostPerOrder(benchmark::State &state)
{
    // The library may call this function more than once, for instance with repetitions, while the
    // database lives on in the fixture. The flag is set only after filling has succeeded.
    static bool filled = false;
    if (!filled) {
        fillDatabase();
        filled = true;
    }
    Station &s = station();
    double worstInterfaceMs = 0;
    for (auto _ : state) {
        const QList<RestaurantOrder> rows = run(RestaurantOrder::confirmedNotSent({}));
        // Nothing in the loop marks an order as sent, so each pass should read the same 500.
        // Another count would falsify the per-order figure; after SkipWithError the loop has to be
        // left, hence the return.
        if (rows.size() != storedOrders) {
            state.SkipWithError("unexpected number of unsent orders");
            return;
        }
        for (const RestaurantOrder &row : rows) {
            // Times one order's rebuild and document without the database read, to catch the
            // longest single stretch; 2,500,000 ns count as 2.5 ms.
            QElapsedTimer stretch;
            stretch.start();
            const auto order = RestaurantOrderController::loadFromOldOrder(row);
            benchmark::DoNotOptimize(UploadDocuments::orderDocument(*order, std::nullopt, &s.shift));
            worstInterfaceMs = std::max(worstInterfaceMs, stretch.nsecsElapsed() / 1e6);
        }
    }
    // Five passes over 500 orders report 2500 items, so the rate includes each order's share of
    // the read.
    state.SetItemsProcessed(state.iterations() * storedOrders);
    state.counters["worst_order_ms"] = worstInterfaceMs;
}
BENCHMARK(sweepCostPerOrder)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchRun::benchmarks(argc, argv);
}
