// The receipt panel over an order of 100 lines with 3 options each: a full
// redraw (everything shown before is dropped; the tabs, the header and a
// screenful of lines are built and laid out in one pass of the event loop,
// which stays under one frame, 16 ms), the same redraw carried on until
// every line is built (over several passes), and the update after one
// line's quantity changed, which keeps the other 99 lines as they are.
#include "data/models/product.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_settings.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "common/bench_run.h"
#include "common/screen_bench_world.h"
#include "views/screens/home/receipt/receipt_menu.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int lineCount = 100;
constexpr int optionsPerLine = 3;

struct World : ScreenBenchWorld
{
    std::shared_ptr<RestaurantOrderController> order;
    std::unique_ptr<ReceiptMenu> panel;

    World()
    {
        auto &restaurant = registry.read<RestaurantProvider>();
        restaurant.setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
            RestaurantSettings::fromJson(Json {{"vat_rate", 15}, {"pager_status", true}})));
        for (int i = 1; i <= lineCount; ++i) {
            restaurant.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(
                Json {{"id", i}, {"category_id", 3}, {"ar_name", "منتج " + std::to_string(i)},
                    {"en_name", "Product " + std::to_string(i)}, {"discounted_price", 10 + i % 7}})));
        }
        for (int k = 0; k < optionsPerLine; ++k) {
            restaurant.appendToListForTest<SupplementaryOption>(std::make_shared<SupplementaryOption>(
                SupplementaryOption::fromJson(Json {{"id", 500 + k}, {"supplementary_option_id", 100 + k},
                    {"supplementary_option_name", "إضافة " + std::to_string(k)},
                    {"supplementary_option_en_name", "Extra " + std::to_string(k)}, {"price", 1.5 + k}})));
        }

        RestaurantOrder row;
        row.id = 1;
        row.order_number = QStringLiteral("1042");
        row.vat_percentage = 15.0;
        row.is_take_out = true;
        row.create_at = QDateTime(QDate(2026, 1, 9), QTime(12, 30, 5), Qt::UTC);
        order = std::make_shared<RestaurantOrderController>(row);
        for (int i = 0; i < lineCount; ++i) {
            RestaurantOrderItem item;
            item.product_id = i + 1;
            item.quantity = 1 + i % 3;
            item.price = 10.0 + i % 7;
            item.original_price = 12.0 + i % 7;
            item.tax_value = 15.0;
            item.notes = i % 10 == 0 ? std::optional<QString>(QStringLiteral("no onions")) : std::nullopt;
            auto line = std::make_shared<RestaurantOrderItemController>(item);
            for (int k = 0; k < optionsPerLine; ++k) {
                RestaurantOrderItemSupplementaryOption option;
                option.supplementary_option_id = 100 + k;
                option.product_supplementary_id = 500 + k;
                option.price = 1.5 + k;
                option.tax_value = 15.0;
                option.quantity = 1 + k % 2;
                line->supplementaryOptions.append(
                    std::make_shared<RestaurantOrderSupplementaryOptionController>(option));
            }
            order->items.append(line);
        }
        auto &operations = registry.read<RestaurantOperationProvider>();
        operations.setOpenOrdersForTest({order}, 0);

        panel = std::make_unique<ReceiptMenu>();
        panel->resize(443, 776);
        panel->show();
        QApplication::processEvents();
    }
};

World &world()
{
    return BenchRun::fixture<World>();
}

// Builds everything again (the old widgets deleted) and lays it out, as a
// first showing does.
void fullRedraw(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        w.panel->rebuild();
        // What the event loop does next: polish, lay out, deliver.
        QApplication::sendPostedEvents();
    }
    state.counters["lines"] = lineCount;
}
BENCHMARK(fullRedraw)->Unit(benchmark::kMillisecond);

// The same, until the last line is built and laid out.
void fullRedrawEveryLine(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        w.panel->rebuild();
        while (w.panel->linesShown() < lineCount) {
            QApplication::processEvents();
        }
        QApplication::sendPostedEvents();
    }
}
BENCHMARK(fullRedrawEveryLine)->Unit(benchmark::kMillisecond);

// One line's quantity changes (in turn), the panel follows.
void updateAfterOneLineChanged(benchmark::State &state)
{
    World &w = world();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int index = next++ % lineCount;
        const auto line = w.order->items.at(index);
        RestaurantOrderItem changed = line->restaurantOrderItem();
        changed.quantity = changed.quantity.value_or(1) % 3 + 1;
        auto fresh = std::make_shared<RestaurantOrderItemController>(changed);
        fresh->supplementaryOptions = line->supplementaryOptions;
        w.order->items[index] = fresh;
        state.ResumeTiming();
        w.panel->refresh();
        QApplication::sendPostedEvents();
        state.PauseTiming();
        while (w.panel->linesShown() < lineCount) {
            QApplication::processEvents();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(updateAfterOneLineChanged)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<QApplication>(argc, argv);
}
