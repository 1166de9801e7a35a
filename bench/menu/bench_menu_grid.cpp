// The menu grid over a catalogue of 2,000 products in one category: the
// recomputation of the visible tiles a catalogue or order change causes, and
// one scroll step with the repaint of the visible tiles. The widget count is
// reported beside the scroll: it stays the same whatever is scrolled to, as
// the tiles are painted, not built.
#include "data/models/product.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "common/bench_run.h"
#include "common/screen_bench_world.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/menu_items_model.h"
#include "views/screens/home/menu/selected_category_in_menu.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {
// The recomputation and the scroll both work over this many products, and since they share
// category 3, which the world selects, the category leaves none of them out.
constexpr int productCount = 2000;

QList<std::shared_ptr<Product>> catalogue()
{
    QList<std::shared_ptr<Product>> products;
    for (int i = 1; i <= productCount; ++i) {
        // The fields vary with i so that the tiles differ. Product 14 is sold by weight (14 % 7 is
        // 0), has quantity 4 and a discounted price of 15; product 15 has quantity 0. Each product
        // also has a price of 9 for sales channel 7, the channel the recomputation benchmark asks
        // for.
        Json json = {{"id", i}, {"category_id", 3}, {"ar_name", "منتج " + std::to_string(i)},
            {"en_name", "Product " + std::to_string(i)},
            {"product_type", i % 7 == 0 ? "weight_based" : "inventory_based"}, {"quantity", i % 5},
            {"final_price", 12.5}, {"discounted_price", 10 + i % 9}, {"image", ""},
            {"product_sales_channels", Json::array({{{"sales_channel_id", 7}, {"discounted_price", 9}}})}};
        products.append(std::make_shared<Product>(Product::fromJson(json)));
    }
    return products;
}

struct World : ScreenBenchWorld
{
    World()
    {
        auto &restaurant = registry.read<RestaurantProvider>();
        auto category = std::make_shared<Category>();
        category->id = 3;
        category->en_name = QStringLiteral("All");
        restaurant.setListForTest<Category>({category});
        restaurant.setListForTest<Product>(catalogue());
        // The selection and the view style are set through free functions and not through the
        // registry, so they are shared by whatever reads them in this program.
        selectedCategoryInMenu().setValue(*category);
        homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::menu);
    }
};

World &world()
{
    return BenchRun::fixture<World>();
}

void BM_VisibleTilesRecomputed(benchmark::State &state)
{
    World &w = world();
    // A model of its own, with no view attached, so the time is that of the recomputation without
    // any painting.
    MenuItemsModel model;
    auto &restaurant = w.registry.read<RestaurantProvider>();
    for (auto _ : state) {
        // The inputs are gathered anew in each iteration because setInputs is given them by move;
        // the gathering is therefore part of the time.
        MenuItemsModel::Inputs inputs;
        inputs.categories = restaurant.categories();
        inputs.products = restaurant.products();
        inputs.selectedCategory = selectedCategoryInMenu().value();
        // Argument 1 selects channel 7 and argument 0 leaves the channel unset, so the two figures
        // show what pricing by channel adds.
        inputs.salesChannelId = state.range(0) ? std::optional<qint64>(7) : std::nullopt;
        inputs.style = HomeMenuViewStyle::menu;
        model.setInputs(std::move(inputs));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["tiles"] = model.rowCount();
}
BENCHMARK(BM_VisibleTilesRecomputed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneStepAndPaint(benchmark::State &state)
{
    // The world must be made before the widget below, which is handed neither the catalogue nor
    // the selection.
    World &w = world();
    MenuItems items;
    items.resize(1133, 600);
    items.show();
    // The layout has to be done before the viewport's size is read for the frame and the scroll
    // bar's range is used.
    QApplication::processEvents();
    QListView *view = items.view();
    QScrollBar *bar = view->verticalScrollBar();
    QImage frame(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const qsizetype widgets = items.findChildren<QWidget *>().size();
    int step = 0;
    for (auto _ : state) {
        // The list is crossed in 400 steps and then starts again at the top. With a maximum of
        // 4000, step 1 scrolls to 10 and step 399 to 3990; multiplying before dividing keeps the
        // integer division from giving 0.
        step = (step + 1) % 400;
        bar->setValue(bar->maximum() * step / 400);
        view->viewport()->render(&frame);
    }
    state.counters["tiles"] = items.model()->rowCount();
    // Counted again after the scrolling, to be set against the count taken before it.
    state.counters["widgets"] = double(items.findChildren<QWidget *>().size());
    state.counters["widgetsBefore"] = double(widgets);
    (void)w;
}
BENCHMARK(BM_ScrollOneStepAndPaint)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return BenchRun::offscreen<QApplication>(argc, argv);
}
