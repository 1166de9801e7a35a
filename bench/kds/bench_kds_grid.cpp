// The kitchen display's grid over 60 active tickets of 10 lines: the redraw
// a newly arrived ticket causes (the model's insertion, the grid's relayout
// and the paint of the cards in view), with the view at the top (the new
// ticket out of sight) and at the bottom (the new ticket in view); and one
// tick of the shared order timer with its repaint, which runs once a second.
#include "data/models/product.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/app_clock.h"
#include "common/bench_run.h"
#include "common/screen_bench_world.h"
#include "views/screens/kds/items_cards.h"
#include "views/screens/kds/kds_receipts_model.h"
#include "views/screens/kds/order_card.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {
// This is both the number of tickets the world puts in the provider (0 to 59) and the number the
// redraw benchmark starts its new tickets from, so a new ticket's uuid never repeats one already
// in the grid.
constexpr int ticketCount = 60;
constexpr int linesPerTicket = 10;

KdsReceiptCollection ticketNumber(int n)
{
    // The content follows from n alone, apart from the time, which counts back from now: ticket 49
    // was sent 49 minutes ago, ticket 50 just now and ticket 59 nine minutes ago, so the ages
    // spread over 0 to 49 minutes.
    KdsReceiptCollection ticket;
    ticket.membership_no = QStringLiteral("M-1");
    ticket.uuid = QStringLiteral("batch-%1").arg(n);
    ticket.orderNumber = QString::number(n);
    ticket.cashierName = QStringLiteral("Sara Ali");
    ticket.sentToKitchenAt = AppClock::nowUtc().addSecs(-60 * (n % 50));
    for (int i = 0; i < linesPerTicket; ++i) {
        KdsReceiptItem line;
        line.categoryId = 3;
        // The ids stay within the 200 products the world registers: the last line of ticket 19
        // gives 1 + 199 = 200, and ticket 20 starts again at 1.
        line.productId = 1 + (n * linesPerTicket + i) % 200;
        line.quantity = 1 + i % 3;
        if (i % 4 == 0) {
            line.notesOnItem = QStringLiteral("No onions");
        }
        KdsReceiptSupplementaryOption addOn;
        addOn.supplementaryOptionId = 3;
        addOn.productSupplementaryId = 30;
        line.supplementaryOptions.append(addOn);
        line.isCompletedByKDS = i % 3 == 0;
        ticket.items.append(line);
    }
    return ticket;
}

// The grid is a member of this struct and the registry a member of its base, so on deletion the
// grid's widgets go first and the services after them.
struct World : ScreenBenchWorld
{
    KdsReceiptsModel *model = nullptr;
    std::unique_ptr<ItemsCards> grid;

    World()
    {
        auto &restaurant = registry.read<RestaurantProvider>();
        for (int i = 1; i <= 200; ++i) {
            auto product = std::make_shared<Product>();
            product->id = i;
            product->en_name = QStringLiteral("Product %1").arg(i);
            product->ar_name = QStringLiteral("منتج %1").arg(i);
            restaurant.appendToListForTest<Product>(product);
        }
        auto &kds = registry.read<KdsProvider>();
        for (int n = 0; n < ticketCount; ++n) {
            kds.appendReceiptForTest(ticketNumber(n));
        }
        model = new KdsReceiptsModel(&kds, &kds);
        grid = std::make_unique<ItemsCards>(model);
        // The fixed size settles how many cards fit in view, which keeps the figures comparable
        // between runs.
        grid->resize(1085, 700);
        grid->show();
        // Runs the events that showing the grid has queued, so that the first layout is not
        // charged to a benchmark.
        QApplication::processEvents();
    }
};

World &world()
{
    return BenchRun::fixture<World>();
}

void BM_NewTicketRedraw(benchmark::State &state)
{
    World &w = world();
    auto &kds = w.registry.read<KdsProvider>();
    QScrollBar *bar = w.grid->verticalScrollBar();
    // Argument 0 keeps the view at the top and argument 1 at the bottom. The world is shared, so
    // the position is set here, whatever an earlier benchmark left.
    bar->setValue(state.range(0) ? bar->maximum() : 0);
    QImage frame(w.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int n = ticketCount;
    for (auto _ : state) {
        kds.appendReceiptForTest(ticketNumber(n++));
        kds.notifyListeners();
        if (state.range(0)) {
            // The new ticket can raise the maximum, so the bar is moved again to bring the last
            // card into view before the paint.
            bar->setValue(bar->maximum());
        }
        w.grid->viewport()->render(&frame);
        // Taking the ticket away again is left out of the time. Without it the grid would grow by
        // one ticket an iteration, and later iterations would measure a larger grid than earlier
        // ones.
        state.PauseTiming();
        kds.removeLastReceiptForTest();
        kds.notifyListeners();
        bar->setValue(state.range(0) ? bar->maximum() : 0);
        state.ResumeTiming();
    }
    state.counters["cardsInView"] = double(w.grid->cardsInView().size());
    state.counters["cardWidgets"] = double(w.grid->findChildren<OrderCard *>().size());
}
BENCHMARK(BM_NewTicketRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TimerTickWithRepaint(benchmark::State &state)
{
    World &w = world();
    w.grid->verticalScrollBar()->setValue(0);
    // The timer widgets are looked up once, before the loop, so the search for them is not part of
    // the measured tick.
    QList<QWidget *> timers;
    for (OrderCard *card : w.grid->cardsInView()) {
        timers.append(card->findChild<QWidget *>(QStringLiteral("orderCardTimer")));
    }
    // One image the size of the first timer serves for them all; first() needs at least one card
    // in view.
    QImage frame(timers.first()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        w.grid->tick();
        // What a tick makes the window repaint: the timers' text.
        for (QWidget *timer : std::as_const(timers)) {
            timer->render(&frame);
        }
    }
    state.counters["cardsInView"] = double(w.grid->cardsInView().size());
}
BENCHMARK(BM_TimerTickWithRepaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<QApplication>(argc, argv);
}
