// The receipt of a large order, as every redraw of the receipt panel
// computes it, and the first-stage QR string made from it.
#include "common_functionality_framework/service_registry.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "common/bench_run.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// These sizes are tied together: line i takes product 300 - 5 * i, so 50 lines reach down to
// product 55, and more than 60 lines would ask for ids below 1. The product list of the first
// coupon is written out for a catalogue of 300 as well.
constexpr int catalogueSize = 300;
constexpr int lineCount = 50;
constexpr int optionsPerLine = 3;

// A catalogue of 300 products and an order of 50 lines (every fifth with
// the tobacco fee), each with three options, under a coupon for ten of its
// products and an order-wide percentage coupon.
struct LargeOrder
{
    ServiceRegistry registry;
    // Declared after the registry, so the order is destroyed first, while the services still
    // exist.
    std::shared_ptr<RestaurantOrderController> order;

    LargeOrder()
    {
        registerAppServices(registry);
        // The settings and the catalogue are put in place before the order is built, and the VAT
        // rate of 15 given here is repeated on the order, its lines and their options.
        auto &restaurant = registry.read<RestaurantProvider>();
        restaurant.setRestaurantSettingsForTest(
            std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(Json {{"vat_rate", 15},
                {"ar_business_name", "مطعم البيت الكبير"}, {"tax_no", "300000000000003"}})));
        for (int i = 1; i <= catalogueSize; ++i) {
            restaurant.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(
                Json {{"id", i}, {"category_id", i % 12}, {"discounted_price", 10 + i % 7}})));
        }

        RestaurantOrder row;
        row.id = 1;
        row.vat_percentage = 15.0;
        row.minimum_tobacco_price = 25.0;
        row.tobacco_tax_percentage = 100.0;
        // A fixed moment, not the current one, so the receipt and the QR string start from the
        // same values in each run.
        row.create_at = QDateTime(QDate(2026, 1, 9), QTime(12, 30, 5), Qt::UTC);
        row.is_confirmed = true;
        order = std::make_shared<RestaurantOrderController>(row);
        for (int i = 0; i < lineCount; ++i) {
            RestaurantOrderItem item;
            item.product_id = catalogueSize - i * 5; // late in the catalogue: the slow lookups
            item.quantity = 1 + i % 3;
            item.price = 10.0 + i % 7;
            item.original_price = 12.0 + i % 7;
            item.tax_value = 15.0;
            item.has_tobacco_tax_enabled = i % 5 == 0;
            auto line = std::make_shared<RestaurantOrderItemController>(item);
            for (int k = 0; k < optionsPerLine; ++k) {
                RestaurantOrderItemSupplementaryOption option;
                // The three options of a line have ids 100 to 102, prices 1.5, 2.5 and 3.5, and
                // quantities 1, 2 and 1.
                option.supplementary_option_id = 100 + k;
                option.price = 1.5 + k;
                option.tax_value = 15.0;
                option.quantity = 1 + k % 2;
                line->supplementaryOptions.append(
                    std::make_shared<RestaurantOrderSupplementaryOptionController>(option));
            }
            order->items.append(line);
        }
        RestaurantOrderCoupon products;
        products.value = 10;
        products.products = QStringLiteral("[300,295,290,285,280,275,270,265,260,255]");
        order->coupons.append(std::make_shared<RestaurantOrderCouponController>(products));
        RestaurantOrderCoupon wholeOrder;
        // No product list is set on this one, which makes it the order-wide coupon.
        wholeOrder.value = 5;
        order->coupons.append(std::make_shared<RestaurantOrderCouponController>(wholeOrder));
    }
};

LargeOrder &largeOrder()
{
    return BenchRun::fixture<LargeOrder>();
}

// The order is fetched before the loop, so building the fixture is not timed. DoNotOptimize keeps
// the compiler from dropping a result that nothing reads.
void calculateReceipt(benchmark::State &state)
{
    const auto &order = *largeOrder().order;
    for (auto _ : state) {
        benchmark::DoNotOptimize(order.calculateReceipt());
    }
}
BENCHMARK(calculateReceipt);

// The same order as above with false passed in place of the default argument, so the two figures
// differ by what that argument changes.
void calculateReceiptAfterReturns(benchmark::State &state)
{
    const auto &order = *largeOrder().order;
    for (auto _ : state) {
        benchmark::DoNotOptimize(order.calculateReceipt(false));
    }
}
BENCHMARK(calculateReceiptAfterReturns);

void qrStringFromTotals(benchmark::State &state)
{
    const auto &order = *largeOrder().order;
    // The receipt is computed once, outside the loop, which leaves the making of the string as the
    // measured work.
    const auto receipt = order.calculateReceipt();
    for (auto _ : state) {
        benchmark::DoNotOptimize(createOrderQrCodeStringOld(receipt, order.restaurantOrder()));
    }
}
BENCHMARK(qrStringFromTotals);

// Computes the receipt anew for each string. Its time less that of qrStringFromTotals is roughly
// the cost of the receipt, which shows what reusing a computed one saves.
void qrStringWithItsReceipt(benchmark::State &state)
{
    const auto &order = *largeOrder().order;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            createOrderQrCodeStringOld(order.calculateReceipt(), order.restaurantOrder()));
    }
}
BENCHMARK(qrStringWithItsReceipt);

} // namespace

int main(int argc, char **argv)
{
    // No widget is used, so the core application is enough. It is made before the benchmarks run
    // and outlives the fixture, which BenchRun deletes before returning.
    QCoreApplication app(argc, argv);
    return BenchRun::benchmarks(argc, argv);
}
