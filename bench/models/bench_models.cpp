// Reading the catalogue from its JSON text into models, beside the bare
// parse of the same text with the parser the models use (ordered_json) and
// with Qt's own (QJsonDocument). The paired benchmark alternates the three
// and prints the model read's ratio to each.
#include "data/models/model_list_reader.h"
#include "data/models/product.h"
#include "data/models/supplementary_option.h"
#include "logic/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {
// Two price rows, the second with a null price, so that the readers meet both a number and a null.
// The ids come from the seed: seed 11 gives row 111 for channel 1 at 11.5 and row 112 for channel
// 2 without a price.
Json channelPrices(int seed)
{
    Json prices = Json::array();
    for (int c = 1; c <= 2; ++c) {
        prices.push_back(
            {{"id", seed * 10 + c}, {"membership_no", "1001"}, {"created_at", "2024-05-01T10:00:00.000000Z"},
                {"sales_channel_id", c}, {"discounted_price", c == 1 ? Json(seed % 50 + 0.5) : Json()}});
    }
    return prices;
}

// Builds the products as a JSON array and returns its text. Numbers appear in several forms on
// purpose of variety: plain, as strings and as null. Product 15, for example, has category "15" as
// a string, a null quantity, the type weight_based, a final price of 21.0 and a discounted price
// of "19.25". It carries three sizes with ids 151 to 153, of which the second has a null quantity,
// and each size has its own two channel prices.
std::string catalogueText(int products)
{
    Json list = Json::array();
    for (int i = 1; i <= products; ++i) {
        Json sizes = Json::array();
        for (int s = 1; s <= 3; ++s) {
            sizes.push_back(
                {{"id", i * 10 + s}, {"membership_no", "1001"}, {"created_at", "2024-05-01T10:00:00.000000Z"},
                    {"product_id", i}, {"ar_size", "حجم " + std::to_string(s)},
                    {"en_size", "Size " + std::to_string(s)}, {"final_price", std::to_string(10 + s) + ".50"},
                    {"discounted_price", 10 + s}, {"product_sales_channels", channelPrices(i * 10 + s)},
                    {"quantity", s == 2 ? Json() : Json(std::to_string(s * 7))}});
        }
        list.push_back({{"id", i}, {"membership_no", "1001"}, {"created_at", "2024-05-01T10:00:00.000000Z"},
            {"category_id", std::to_string(i % 40)}, {"ar_name", "منتج رقم " + std::to_string(i)},
            {"en_name", "Product number " + std::to_string(i)}, {"bar_code", 6281000000000 + i},
            {"description", "A product with a description of ordinary length."},
            {"quantity", i % 3 == 0 ? Json() : Json(i % 17)},
            {"product_type", i % 5 == 0 ? "weight_based" : "inventory_based"},
            {"image", "uploads/products/" + std::to_string(i) + ".png"}, {"final_price", 20.0 + i % 7},
            {"discounted_price", std::to_string(18 + i % 7) + ".25"},
            {"product_sales_channels", channelPrices(i)}, {"has_tobacco_fees", i % 11 == 0 ? 1 : 0},
            {"product_size", sizes}});
    }
    return list.dump();
}

// Gives four options to each product, so 2000 products make the 8000 options the benchmarks check
// for. Product 3 has options 31 to 34, priced "1.5" to "4.5" as strings, in supplementary
// categories 2, 1, 2, 1.
std::string optionsText(int products)
{
    Json list = Json::array();
    for (int i = 1; i <= products; ++i) {
        for (int o = 1; o <= 4; ++o) {
            list.push_back({{"id", i * 10 + o}, {"membership_no", "1001"},
                {"created_at", "2024-05-01T10:00:00.000000Z"}, {"supplementary_option_id", o},
                {"product_id", i}, {"supplementary_category_id", o % 2 + 1},
                {"supplementary_option_name", "إضافة " + std::to_string(o)},
                {"supplementary_option_en_name", "Extra " + std::to_string(o)},
                {"price", std::to_string(o) + ".5"}});
        }
    }
    return list.dump();
}

// The text is built on the first call and kept until the program exits, so the benchmarks read the
// same bytes and a view of them stays valid throughout a run. The sizes the benchmarks compare
// with (2000, and 8000 for the options) must change together with the count given here and in
// options().
const std::string &products()
{
    static const std::string text = catalogueText(2000);
    return text;
}

const std::string &options()
{
    static const std::string text = optionsText(2000);
    return text;
}

void BM_BareParse(benchmark::State &state)
{
    for (auto _ : state) {
        // The view refers to the static text without copying it, so the loop does not pay for a
        // copy.
        Json p = JsonText::parse(QByteArrayView(products().data(), qsizetype(products().size())));
        Json o = JsonText::parse(QByteArrayView(options().data(), qsizetype(options().size())));
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(o);
    }
    // The bytes of both texts times the iterations, from which the library reports a throughput
    // that can be compared with the other two readers'.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(products().size() + options().size()));
}

void BM_ModelRead(benchmark::State &state)
{
    for (auto _ : state) {
        auto p = ModelListReader::parse<Product>(
            QByteArrayView(products().data(), qsizetype(products().size())), QStringLiteral("products"));
        auto o = ModelListReader::parse<SupplementaryOption>(
            QByteArrayView(options().data(), qsizetype(options().size())), QStringLiteral("options"));
        // A reader that dropped rows would look faster than it is, so a short list marks the run
        // as failed. The check costs two comparisons an iteration.
        if (p.items.size() != 2000 || o.items.size() != 8000) {
            state.SkipWithError("catalogue not read in full");
        }
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(products().size() + options().size()));
}
void BM_QJsonDocumentParse(benchmark::State &state)
{
    // QJsonDocument::fromJson takes a QByteArray, so the text is copied into one here, before the
    // loop.
    const QByteArray productBytes = QByteArray::fromStdString(products());
    const QByteArray optionBytes = QByteArray::fromStdString(options());
    for (auto _ : state) {
        QJsonDocument p = QJsonDocument::fromJson(productBytes);
        QJsonDocument o = QJsonDocument::fromJson(optionBytes);
        // A text that fails to parse gives a null document, whose array is empty, so this check
        // catches a parse error as well as a short list.
        if (p.array().size() != 2000 || o.array().size() != 8000) {
            state.SkipWithError("catalogue not parsed in full");
        }
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(products().size() + options().size()));
}

// The three alternated in each iteration, so that the machine's drifting
// load falls on all alike.
void BM_CatalogueReadPaired(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    // The three readers take their input from these same two arrays, so none has an advantage from
    // where its bytes lie.
    const QByteArray productBytes = QByteArray::fromStdString(products());
    const QByteArray optionBytes = QByteArray::fromStdString(options());
    double modelTotal = 0;
    double qtTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        // Four clock readings bound the three parts, each reading but the first and last closing
        // one part and opening the next. The inner blocks destroy the results before the next
        // reading, so the freeing of a large tree or list is charged to the reader that built it.
        const auto modelStart = Clock::now();
        {
            auto p
                = ModelListReader::parse<Product>(QByteArrayView(productBytes), QStringLiteral("products"));
            auto o = ModelListReader::parse<SupplementaryOption>(
                QByteArrayView(optionBytes), QStringLiteral("options"));
            if (p.items.size() != 2000 || o.items.size() != 8000) {
                state.SkipWithError("catalogue not read in full");
            }
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(o);
        }
        const auto qtStart = Clock::now();
        {
            QJsonDocument p = QJsonDocument::fromJson(productBytes);
            QJsonDocument o = QJsonDocument::fromJson(optionBytes);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(o);
        }
        const auto bareStart = Clock::now();
        {
            Json p = JsonText::parse(QByteArrayView(productBytes));
            Json o = JsonText::parse(QByteArrayView(optionBytes));
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(o);
        }
        const auto end = Clock::now();
        modelTotal += std::chrono::duration<double, std::milli>(qtStart - modelStart).count();
        qtTotal += std::chrono::duration<double, std::milli>(bareStart - qtStart).count();
        bareTotal += std::chrono::duration<double, std::milli>(end - bareStart).count();
    }
    // The means are in milliseconds an iteration, whatever unit the benchmark prints its own time
    // in. The ratios come from the totals, where the iteration count cancels out: 90 ms for the
    // models against 30 ms for Qt gives 3, meaning the model read takes three times as long.
    const double n = double(state.iterations());
    state.counters["model_ms"] = modelTotal / n;
    state.counters["qjsondocument_ms"] = qtTotal / n;
    state.counters["ordered_json_ms"] = bareTotal / n;
    state.counters["ratio_to_qjsondocument"] = modelTotal / qtTotal;
    state.counters["ratio_to_ordered_json"] = modelTotal / bareTotal;
}
} // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRead)->Unit(benchmark::kMillisecond);
// The time printed for this one covers the three readers together; the counters hold the separate
// figures.
BENCHMARK(BM_CatalogueReadPaired)->Unit(benchmark::kMillisecond);
// The library's own main is enough here, as no fixture is made through BenchRun and no widget is
// shown.
BENCHMARK_MAIN();
