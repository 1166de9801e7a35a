// The dining-room map over one section of 100 tables, a third of them with
// open orders and a few held by another station: opening the dialog (built,
// laid out and painted once), and one second's tick of the elapsed times
// with the repaint of the tiles it changes. Budgets: under 150 ms to open, under 5 ms a tick.
#include "data/models/restaurant_order.h"
#include "data/models/table.h"
#include "data/models/table_section.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "common/bench_run.h"
#include "common/screen_bench_world.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/screens/home/tables/tables_grid.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int tableCount = 100;

struct World : ScreenBenchWorld
{
    World()
    {
        auto &restaurant = registry.read<RestaurantProvider>();
        auto section = std::make_shared<TableSection>();
        section->id = 1;
        section->ar_name = QStringLiteral("الصالة");
        section->en_name = QStringLiteral("Hall");
        restaurant.setListForTest<TableSection>({section});
        auto &operations = registry.read<RestaurantOperationProvider>();
        auto &tables = registry.read<TablesProvider>();
        const QDateTime now = TimeProvider::currentUTCMoment();
        QList<RestaurantOperationProvider::Order> shiftOrders;
        QMap<qint64, QList<qint64>> tableOrders;
        for (int i = 0; i < tableCount; ++i) {
            auto table = std::make_shared<Table>();
            table->id = 1000 + i;
            table->department_id = 1;
            table->disk_no = i + 1;
            restaurant.appendToListForTest<Table>(table);
            if (i % 3 == 0) {
                RestaurantOrder row;
                row.id = 5000 + i;
                row.is_paid = i % 2 == 0;
                row.create_at = now.addSecs(-60 * i);
                shiftOrders.append(std::make_shared<RestaurantOrderController>(row));
                tableOrders.insert(*table->id, {*row.id});
            } else if (i % 10 == 1) {
                tables.setTableOccupiedByOtherForTest(*table->id, now.addSecs(-30 * i));
            }
        }
        operations.setShiftOrdersForTest(shiftOrders);
        tables.setTableOrdersForTest(tableOrders);
    }
};

World &world()
{
    return BenchRun::fixture<World>();
}

TablesDialog *makeMap()
{
    return TablesDialog::forShow(
        [](Table) -> QCoro::Task<bool> { co_return false; }, []() -> QCoro::Task<bool> { co_return false; });
}

void BM_OpenTheMap(benchmark::State &state)
{
    world();
    QImage frame(1133, 776, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<TablesDialog> dialog(makeMap());
        dialog->show();
        QApplication::processEvents();
        dialog->render(&frame);
        benchmark::DoNotOptimize(dialog->grid()->rowCount());
    }
    state.counters["tables"] = tableCount;
}
BENCHMARK(BM_OpenTheMap)->Unit(benchmark::kMillisecond);

void BM_OneSecondTick(benchmark::State &state)
{
    world();
    std::unique_ptr<TablesDialog> dialog(makeMap());
    dialog->show();
    QApplication::processEvents();
    // Every iteration is one second later, so every timed tile changes its
    // text and repaints, as it does once a second.
    QDateTime now = TimeProvider::currentUTCMoment();
    for (auto _ : state) {
        now = now.addSecs(1);
        dialog->grid()->tickAt(now);
        QApplication::processEvents();
    }
    state.counters["widgets"] = double(dialog->findChildren<QWidget *>().size());
}
BENCHMARK(BM_OneSecondTick)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<QApplication>(argc, argv);
}
