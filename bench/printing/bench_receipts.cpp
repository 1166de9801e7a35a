// Rendering the customer tax invoice (40 lines with its QR code) and a
// 30-row shift report, each to printer bytes. Run from the build tree:
//   QT_QPA_PLATFORM=offscreen ./bench/printing/bench_receipts

#include "common_functionality_framework/service_registry.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/json_text.h"
#include "common/bench_run.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace PrintLayout;

namespace {

// Times a 40-line invoice and a shift report on their way from order or report data to printer
// bytes, and the invoice also stage by stage. The catalogue is filled once and kept in this
// registry, which all the benchmarks share; the order and the report are built by each benchmark
// before its loop. A template turns them into a PrintDocument, PageRenderer into an image and
// EscPosEncoder into bytes. setUpCatalogue must have run before anything reads the registry,
// because the pointer is empty until then.
std::unique_ptr<ServiceRegistry> registry;

// Registers the app's services and then puts fixed settings, products, payment methods and sales
// channels into the catalogue, so each run prints the same content.
void setUpCatalogue()
{
    registry = std::make_unique<ServiceRegistry>();
    registerAppServices(*registry);
    RestaurantProvider &catalogue = registry->read<RestaurantProvider>();
    catalogue.setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
        RestaurantSettings::fromJson(Json {{"vat_rate", 15}, {"tax_no", "300000000000003"},
            {"ar_business_name", "مطعم البيت"}, {"address", "الرياض، حي العليا"},
            {"footer_text", "شكرا لزيارتكم"}, {"phone_number", "0110000000"}})));
    const QStringList arabic {QStringLiteral("شاورما دجاج"), QStringLiteral("برجر لحم مشوي"),
        QStringLiteral("بطاطس مقلية كبيرة"), QStringLiteral("عصير برتقال طازج")};
    const QStringList english {QStringLiteral("Chicken shawarma"), QStringLiteral("Grilled beef burger"),
        QStringLiteral("Large french fries"), QStringLiteral("Fresh orange juice")};
    // Products get ids 1 to 4 and prices 10 to 13. fortyLineOrder repeats both rules for its
    // lines, so the two have to change together.
    for (int i = 0; i < 4; ++i) {
        catalogue.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(
            Json {{"id", i + 1}, {"category_id", 1}, {"ar_name", JsonText::toStd(arabic[i])},
                {"en_name", JsonText::toStd(english[i])}, {"discounted_price", 10 + i}})));
    }
    // Twelve of each are made, while thirtyRowReport takes the first eight by index. Fewer than
    // eight here would make it read past the end of the lists.
    for (int i = 0; i < 12; ++i) {
        auto method = std::make_shared<PaymentMethod>();
        method->id = i + 1;
        // The first method alone has type 1; the other eleven have type 2.
        method->type = i == 0 ? 1 : 2;
        method->ar_name = QStringLiteral("طريقة %1").arg(i + 1);
        method->en_name = QStringLiteral("Method %1").arg(i + 1);
        catalogue.appendToListForTest<PaymentMethod>(method);
        auto channel = std::make_shared<SalesChannel>();
        channel->id = i + 1;
        channel->ar_name = QStringLiteral("قناة %1").arg(i + 1);
        channel->en_name = QStringLiteral("Channel %1").arg(i + 1);
        catalogue.appendToListForTest<SalesChannel>(channel);
    }
}

// Fills an order row by hand and lets RestaurantOrderController build the order from it. The lines
// and the payment are attached to the row first, since the controller is made from the row as it
// stands at that call.
std::shared_ptr<RestaurantOrderController> fortyLineOrder()
{
    RestaurantOrder row;
    row.id = 1;
    row.uuid = QStringLiteral("5260109000571");
    row.order_number = QStringLiteral("42");
    row.create_at = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    row.vat_percentage = 15;
    row.is_paid = true;
    row.is_take_out = true;
    row.client_name = QStringLiteral("Sara");
    row.qr_first_stage = QStringLiteral(
        "AQ/Yhdi32LfYudmFINin2YTYqNmK2KoCDzMwMDAwMDAwMDAwMDAwMwMXMjAyNi0wMy0wNVQxNzowNzowMC4wMDAE"
        "BjU3My4wMAUFNzQuNzU=");
    QList<std::shared_ptr<RestaurantOrderItem>> items;
    for (int i = 0; i < 40; ++i) {
        auto item = std::make_shared<RestaurantOrderItem>();
        item->id = i + 1;
        // Products repeat every 4 lines and quantities every 3. For i = 5 the line is product 2,
        // quantity 3, price 11, the price the catalogue gives that product.
        item->product_id = i % 4 + 1;
        item->category_id = 1;
        item->quantity = i % 3 + 1;
        item->price = 10 + i % 4;
        item->tax_value = 15;
        items.append(item);
    }
    row.loadedRestaurantOrderItems = items;
    auto cash = std::make_shared<RestaurantOrderPayment>();
    cash->id = 1;
    cash->payment_id = 1;
    // The three amounts agree: 600 handed over less 100 given back is the 500 paid.
    cash->price = 500;
    cash->cash_inputted_amount = 600;
    cash->cash_remaining_amount = 100;
    row.loadedRestaurantOrderPayments = QList {cash};
    return RestaurantOrderController::loadFromOldOrder(row);
}

// Needs the filled catalogue, because the amounts are entered against its payment methods and
// sales channels. All numbers and times are fixed, so the page is the same in every run.
ShiftEndingReport thirtyRowReport()
{
    const RestaurantProvider &catalogue = registry->read<RestaurantProvider>();
    ShiftEndingReport report;
    // Amounts grow with the index so that rows differ: payments go from 100.5 to 804, delivery
    // orders from 55.25 to 442.
    for (int i = 0; i < 8; ++i) {
        report.paymentsByMethod.add(catalogue.paymentMethods()[i], 100.5 * (i + 1));
        report.deliveryApps.deliveryOrders.add(catalogue.salesChannels()[i], 55.25 * (i + 1));
    }
    report.returnPaymentsByMethod.add(catalogue.paymentMethods()[0], 12);
    report.startedAt = QDateTime(QDate(2026, 3, 5), QTime(6, 0), Qt::UTC);
    report.endedAt = QDateTime(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC);
    report.startDrawerAmount = 200;
    report.endDrawerAmount = 1180;
    report.withdrawalAmount = 40;
    report.estimatedCash = 1183.5;
    // Matches the two drawer figures: 1180 counted less 1183.5 expected is -3.5. A change to
    // either one should be carried over here.
    report.cashSurplus = -3.5;
    return report;
}

// The whole way in one figure: composing, rendering and encoding are all inside the loop. Only the
// order itself is made beforehand.
void BM_TaxInvoice40LinesToPrinterBytes(benchmark::State &state)
{
    const auto order = fortyLineOrder();
    qint64 rows = 0;
    for (auto _ : state) {
        const QImage image = PageRenderer::render(
            OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt))
                                 .image;
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
        rows = image.height();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TaxInvoice40LinesToPrinterBytes)->Unit(benchmark::kMillisecond);

// The same invoice stage by stage: composing the page, laying it out,
// laying it out and painting it, and converting the painted page to bytes.
void BM_TaxInvoice40Lines_Compose(benchmark::State &state)
{
    const auto order = fortyLineOrder();
    for (auto _ : state) {
        // The document is built anew in each pass and never rendered, so this shows the template's
        // share alone.
        const PrintDocument document
            = OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt);
        benchmark::DoNotOptimize(document.content.get());
    }
}
BENCHMARK(BM_TaxInvoice40Lines_Compose)->Unit(benchmark::kMillisecond);

void BM_TaxInvoice40Lines_Layout(benchmark::State &state)
{
    const auto order = fortyLineOrder();
    // Composed once and laid out again in each pass, which keeps the template's work out of the
    // figure.
    const PrintDocument document
        = OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt);
    for (auto _ : state) {
        const RenderedPage page = PageRenderer::layoutOnly(document);
        benchmark::DoNotOptimize(page.contentHeight);
    }
}
BENCHMARK(BM_TaxInvoice40Lines_Layout)->Unit(benchmark::kMillisecond);

void BM_TaxInvoice40Lines_Render(benchmark::State &state)
{
    const auto order = fortyLineOrder();
    const PrintDocument document
        = OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt);
    for (auto _ : state) {
        // Layout is included here, so painting alone is roughly this figure less that of the
        // layout benchmark. When adding stages up to compare with the full run, count compose,
        // render and encode, and leave layout out.
        const RenderedPage page = PageRenderer::render(document);
        benchmark::DoNotOptimize(page.image.constBits());
    }
}
BENCHMARK(BM_TaxInvoice40Lines_Render)->Unit(benchmark::kMillisecond);

void BM_TaxInvoice40Lines_Encode(benchmark::State &state)
{
    const auto order = fortyLineOrder();
    // Composing and painting happen once, before timing starts; each pass then converts the same
    // finished image.
    const QImage image = PageRenderer::render(
        OrderReceiptTemplates::orderFullReceiptWithQRDocument(*order, nullptr, std::nullopt))
                             .image;
    for (auto _ : state) {
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_TaxInvoice40Lines_Encode)->Unit(benchmark::kMillisecond);

void BM_ShiftReport30RowsToPrinterBytes(benchmark::State &state)
{
    Shift shift;
    shift.server_shift_number = QStringLiteral("A12");
    // Shift and report are made once; the loop times composing the page from them, rendering it
    // and encoding it.
    const ShiftEndingReport report = thirtyRowReport();
    qint64 rows = 0;
    for (auto _ : state) {
        const QImage image
            = PageRenderer::render(ShiftReportTemplates::shiftReportDocument(shift, report)).image;
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
        rows = image.height();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ShiftReport30RowsToPrinterBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The order matters: fonts need the application object, and the benchmarks need both the fonts
    // and the catalogue.
    QGuiApplication app(argc, argv);
    PrintFonts::load();
    setUpCatalogue();
    const int result = BenchRun::benchmarks(argc, argv);
    // A global would otherwise be destroyed after main has returned, when the application object
    // is already gone. Releasing it here ends the services while that object still exists, and the
    // result is kept in a variable so that this can happen before the return.
    registry.reset();
    return result;
}
