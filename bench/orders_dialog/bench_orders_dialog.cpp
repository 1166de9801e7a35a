// The orders list over a shift of 1,000 local orders (tables, channels,
// phones, a tenth cancelled, half paid): opening the dialog (built, laid out
// and painted once) and one keystroke of the search with the table's
// repaint. Budgets: under 200 ms to open, under 50 ms a keystroke.
#include "data/models/restaurant_order.h"
#include "data/models/sales_channel.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "common/bench_run.h"
#include "common/screen_bench_world.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"
#include "views/screens/home/orders_dialog/orders_table_model.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// The size of the shift; it is also what the opening benchmark reports as its "orders" counter.
constexpr int orderCount = 1000;

struct World : ScreenBenchWorld
{
    World()
    {
        auto &restaurant = registry.read<RestaurantProvider>();
        for (int i = 1; i <= 60; ++i) {
            auto table = std::make_shared<Table>();
            table->id = i;
            table->disk_no = i;
            restaurant.appendToListForTest<Table>(table);
        }
        auto channel = std::make_shared<SalesChannel>();
        channel->id = 7;
        channel->ar_name = QStringLiteral("هنقرستيشن");
        channel->en_name = QStringLiteral("HungerStation");
        restaurant.setListForTest<SalesChannel>({channel});
        auto &operations = registry.read<RestaurantOperationProvider>();
        // Read once, so the orders lie exactly 30 seconds apart, the last one 30,000 seconds (8
        // hours 20 minutes) back.
        const QDateTime now = TimeProvider::currentUTCMoment();
        for (int i = 1; i <= orderCount; ++i) {
            // The properties follow from divisors of i, so they overlap in a fixed way. Order 70
            // is paid, cancelled, at table 9 (70 % 61) and from channel 7, and was made 35 minutes
            // ago. A cancelled order is also a paid one here, since a multiple of 10 is even.
            RestaurantOrder row;
            row.id = i;
            row.uuid = QStringLiteral("INV-%1").arg(100000 + i);
            row.order_number = QString::number(i);
            row.is_paid = i % 2 == 0;
            row.is_canceled = i % 10 == 0;
            row.is_take_out = i % 3 == 0;
            // A take-out order, every third one, is left without a table.
            if (i % 3 != 0) {
                row.table_id = i % 61;
            }
            if (i % 7 == 0) {
                row.sales_channel_id = 7;
            }
            // The number added stays at eight digits up to order 1000 (10037000), so the phone
            // numbers have ten digits throughout; order 70 gets 0510002590.
            row.client_phone_number = QStringLiteral("05%1").arg(10000000 + i * 37);
            row.create_at = now.addSecs(-30 * i);
            operations.addShiftOrderForTest(std::make_shared<RestaurantOrderController>(row));
        }
    }
};

World &world()
{
    return BenchRun::fixture<World>();
}

void BM_OpenTheList(benchmark::State &state)
{
    // Called for its effect: the dialog is not handed the orders, so they must be in the services
    // before one is opened.
    world();
    QImage frame(1133, 776, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new dialog for each iteration, since opening is what is measured. It is destroyed at
        // the end of the loop's body, so its destruction is in the time too.
        auto dialog = std::make_unique<OrdersDialog>(OrdersDialogType::normalOrders, OrdersDialogFilter::all);
        dialog->show();
        // Runs the queued layout and paint events before the dialog is drawn into the frame.
        QApplication::processEvents();
        dialog->render(&frame);
        benchmark::DoNotOptimize(dialog->model()->rowCount());
    }
    state.counters["orders"] = orderCount;
}
BENCHMARK(BM_OpenTheList)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    world();
    OrdersDialog dialog(OrdersDialogType::normalOrders, OrdersDialogFilter::all);
    dialog.show();
    QApplication::processEvents();
    // Found by object name, so the name set in the dialog and this one must stay the same.
    auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("ordersSearch"));
    // Alternates between a text that keeps many rows and one that keeps few.
    const QStringList texts {QStringLiteral("1"), QStringLiteral("12")};
    int step = 0;
    for (auto _ : state) {
        // QLineEdit announces a change only when the text differs, so setting the same text again
        // would measure nothing; the alternation makes each iteration a real change.
        search->setText(texts.at(step++ % 2));
        QApplication::processEvents();
    }
    // The rows left by the last text set, so the figure depends on whether the number of
    // iterations was odd ("1") or even ("12").
    state.counters["rows"] = dialog.model()->rowCount();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<QApplication>(argc, argv);
}
