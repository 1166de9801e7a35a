// The product search's matching and grouping over a catalogue of 2,000
// products in 20 categories, as one keystroke recomputes it: a text that
// matches a few products, one that matches every product, and one that
// matches none.
#include "data/models/category.h"
#include "data/models/product.h"
#include "views/screens/home/menu/search_products_logic.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int productCount = 2000;

QList<std::shared_ptr<Product>> catalogue()
{
    QList<std::shared_ptr<Product>> products;
    for (int i = 1; i <= productCount; ++i) {
        Json json = {{"id", i}, {"category_id", 1 + i % 20}, {"ar_name", "منتج " + std::to_string(i)},
            {"en_name", "Product " + std::to_string(i)}, {"product_type", "manufactured"},
            {"discounted_price", 10}, {"image", ""}};
        products.append(std::make_shared<Product>(Product::fromJson(json)));
    }
    return products;
}

QList<std::shared_ptr<Category>> categories()
{
    QList<std::shared_ptr<Category>> list;
    for (int i = 1; i <= 20; ++i) {
        Json json
            = {{"id", i}, {"ar_name", "فئة"}, {"en_name", "Category " + std::to_string(i)}, {"image", ""}};
        list.append(std::make_shared<Category>(Category::fromJson(json)));
    }
    return list;
}

void searchKeystroke(benchmark::State &state, const QString &text)
{
    const auto products = catalogue();
    const auto groups = categories();
    for (auto _ : state) {
        ProductSearchResult result = searchProducts(groups, products, text);
        benchmark::DoNotOptimize(result);
    }
}
} // namespace

BENCHMARK_CAPTURE(searchKeystroke, few, QStringLiteral("Product 19"));
BENCHMARK_CAPTURE(searchKeystroke, every, QStringLiteral("e"));
BENCHMARK_CAPTURE(searchKeystroke, none, QStringLiteral("xyz"));
BENCHMARK_MAIN();
