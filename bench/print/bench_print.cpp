// Rendering a ticket-like page with the print layout engine and turning it
// into ESC/POS bytes. Run from the build tree:
//   QT_QPA_PLATFORM=offscreen ./bench/print/bench_print [--ticket-png=FILE]
// --ticket-png writes the 20-row page as PNG, the input of
// compare_receiptline.sh; --kitchen-png the same for the kitchen ticket of
// the ticket templates.

#include "common_functionality_framework/service_registry.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/kds_print_item_interface.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "common/bench_run.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace PrintLayout;
using namespace PrintHelpers;

namespace {

// Builds sample receipt pages and times how long they take to become an image and then printer
// bytes. Pages come from two sources: some are put together here from layout elements, others by
// the program's templates, which take their names from a catalogue. Either way a PrintDocument
// goes to PageRenderer::render, and the resulting image to EscPosEncoder::imageBlock; the
// benchmarks differ in which of these steps they leave outside the timed loop. The fonts and the
// catalogue must be ready before a page is rendered, so main prepares both, writes the PNG files
// asked for and only then runs the benchmarks.
Element ticketLine(int i)
{
    static const QStringList arabic {QStringLiteral("شاورما دجاج"), QStringLiteral("برجر لحم مشوي"),
        QStringLiteral("بطاطس مقلية كبيرة"), QStringLiteral("عصير برتقال طازج")};
    static const QStringList english {QStringLiteral("Chicken shawarma"),
        QStringLiteral("Grilled beef burger"), QStringLiteral("Large french fries"),
        QStringLiteral("Fresh orange juice")};
    const Element names
        = column({createText(arabic[i % 4], {Alignment::topLeft(), 24}),
                     createText(english[i % 4], {Alignment::topLeft(), 24}), verticalSpace(10),
                     row({createText(QStringLiteral("+"), {Alignment::center(), 18}), horizontalSpace(),
                         column({createText(QStringLiteral("صوص حار"), {Alignment::topLeft(), 22}),
                                    createText(QStringLiteral("Hot sauce"), {Alignment::topLeft(), 22})},
                             CrossAxisAlignment::Start)})},
            CrossAxisAlignment::Start);
    FrameOptions frame;
    frame.border.bottom = {0.5, Qt::black};
    frame.padding = EdgeInsets {0, 5, 0, 5};
    return framedBox(
        row({expanded(align(Alignment::bottomCenter(),
                          fitBox(createText(QString::number(i % 3 + 1), {Alignment::center(), 24}))),
                 1),
            horizontalSpace(10), expanded(names, 5)}),
        frame);
}

// Only the middle of the page depends on rows; the heading block and the closing "New" are fixed.
// With 0 rows the page is just those two, so the cost of the lines can be told apart by changing
// this one number.
PrintDocument ticket(int rows)
{
    std::vector<Element> lines {
        createText(QStringLiteral("قائمة الطلبات"), {Alignment::center(), 36, true}),
        createText(QStringLiteral("Order list"), {Alignment::center(), 36, true}),
        createText(QStringLiteral("Invoice Number: 1203-4567-89"), {Alignment::center(), 18}),
        verticalSpace(10),
        framedBox(row({createText(QStringLiteral("Order #"), {Alignment::center(), 28}), horizontalSpace(5),
                          createText(QStringLiteral("42"), {Alignment::center(), 42, true})},
                      {MainAxisAlignment::Center, CrossAxisAlignment::Center, MainAxisSize::Min}),
            FrameOptions()
                .withBorder(Border::all(2))
                .withRadius(5)
                .withPadding(EdgeInsets::symmetric(10, 2))
                .withMinWidth(250)
                .withMaxHeight(80)),
        verticalSpace(15),
        row({sizedBox(250, std::nullopt, createText(QStringLiteral("التاريخ"), {Alignment::topLeft(), 26})),
            expanded(createText(QStringLiteral("05/03/2026 17:07"), {Alignment::topLeft(), 26}))}),
        createText(QStringLiteral("Date"), {Alignment::topLeft(), 26}),
        verticalSpace(3),
        divider(3),
        verticalSpace(3),
    };
    // The elements are collected in order and become one column at the end, so the position in
    // this vector is the position on the paper.
    for (int i = 0; i < rows; ++i) {
        lines.push_back(ticketLine(i));
    }
    lines.push_back(verticalSpace(10));
    lines.push_back(createText(QStringLiteral("New"), {Alignment::center(), 34, true}));
    return createReceipt(column(lines, CrossAxisAlignment::Start));
}

// A short page of one title and five equal lines, built here and not by a template.
// BM_RenderTestPage uses it; BM_TestPageTemplate times the template's own test page instead.
PrintDocument testPage()
{
    std::vector<Element> lines {
        createText(QStringLiteral("إختبار الطابعة"), {Alignment::center(), 36, true}), verticalSpace()};
    for (int i = 0; i < 5; ++i) {
        lines.push_back(createText(QStringLiteral("عنصر تجريبي")));
        lines.push_back(verticalSpace(10));
    }
    return createReceipt(column(lines));
}

// A catalogue of four products with one add-on each, held by the catalogue
// service the ticket templates read.
void fillCatalogue(RestaurantProvider &catalogue)
{
    static const char *arabic[] = {"شاورما دجاج", "برجر لحم مشوي", "بطاطس مقلية كبيرة", "عصير برتقال طازج"};
    static const char *english[]
        = {"Chicken shawarma", "Grilled beef burger", "Large french fries", "Fresh orange juice"};
    // The ids are tied to the index: product 100 + i has size 200 + i and add-on 300 + i.
    // kitchenTicket computes the same numbers, so a change to a base or to the count of four has
    // to be made in both places.
    for (int i = 0; i < 4; ++i) {
        catalogue.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(Json {
            {"id", 100 + i}, {"category_id", 3}, {"ar_name", arabic[i]}, {"en_name", english[i]},
            {"discounted_price", 10},
            {"product_size", Json::array({{{"id", 200 + i}, {"ar_size", "كبير"}, {"en_size", "Large"}}})}})));
        // supplementary_option_id is 9 for all four, while the record's own id and product_id
        // differ. An order line therefore needs both numbers to point at one product's add-on.
        catalogue.appendToListForTest<SupplementaryOption>(
            std::make_shared<SupplementaryOption>(SupplementaryOption::fromJson(Json {{"id", 300 + i},
                {"supplementary_option_id", 9}, {"product_id", 100 + i},
                {"supplementary_option_name", "صوص حار"}, {"supplementary_option_en_name", "Hot sauce"}})));
    }
}

KdsReceiptCollection kitchenTicket(int rows)
{
    KdsReceiptCollection ticket;
    ticket.cashierName = QStringLiteral("محمد العتيبي");
    ticket.orderNumber = QStringLiteral("42");
    ticket.receiptNumber = QStringLiteral("7301260305140700");
    ticket.sentToKitchenAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    ticket.notesOnOrder = QStringLiteral("بدون بصل");
    for (int i = 0; i < rows; ++i) {
        KdsReceiptItem line;
        line.productId = 100 + i % 4;
        // Even lines carry a size and odd ones none, so both forms are on the page. As i % 4 is 0
        // or 2 for an even i, only sizes 200 and 202 occur.
        line.sizeId = i % 2 == 0 ? std::optional<qint64>(200 + i % 4) : std::nullopt;
        line.quantity = i % 3 + 1;
        KdsReceiptSupplementaryOption option;
        option.supplementaryOptionId = 9;
        // Follows the product of the same line: 300 + i % 4 is the add-on fillCatalogue made for
        // product 100 + i % 4.
        option.productSupplementaryId = 300 + i % 4;
        option.quantity = 1;
        line.supplementaryOptions.append(option);
        ticket.items.append(line);
    }
    return ticket;
}

// Wraps each line in the print item type the template takes. The ticket is passed along as well,
// since the order's number, cashier and note are held there and not in the lines.
PrintDocument templateKitchenTicket(const KdsReceiptCollection &ticket)
{
    PrintItems items;
    for (const auto &line : ticket.items) {
        items.append(std::make_shared<KDSPrintItemInterface>(line));
    }
    return OrderReceiptTemplates::kitchenOrderItemsForKDSDocument(true, items, ticket);
}

// The ticket templates' kitchen ticket of 20 lines: composing the page from
// the print items, rendering it and converting it to printer bytes.
void BM_KitchenTicketTemplate20(benchmark::State &state)
{
    // Made once outside the loop, so building the order data is not timed; wrapping its lines and
    // composing the page are, as both happen in templateKitchenTicket.
    const KdsReceiptCollection ticket = kitchenTicket(20);
    int rows = 0;
    for (auto _ : state) {
        const QImage image = PageRenderer::render(templateKitchenTicket(ticket)).image;
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        // Without a use of the result the compiler could drop work whose outcome nobody reads. The
        // other benchmarks do the same with their bytes or pixels.
        benchmark::DoNotOptimize(bytes.constData());
        // Kept from the last pass, as the image is gone after the loop. The page is the same each
        // time, so any pass would give this height.
        rows = image.height();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_KitchenTicketTemplate20)->Unit(benchmark::kMillisecond);

void BM_TestPageTemplate(benchmark::State &state)
{
    for (auto _ : state) {
        const QImage image = PageRenderer::render(ReceiptsTemplates::testReceiptDocument()).image;
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_TestPageTemplate)->Unit(benchmark::kMillisecond);

// Stops at the painted image. Compared with BM_RenderAndEncodeTicket20, which handles the same
// page, the difference is about what the conversion to bytes costs.
void BM_RenderTicket20(benchmark::State &state)
{
    for (auto _ : state) {
        // Composing the page is part of a template's work.
        const auto page = PageRenderer::render(ticket(20));
        benchmark::DoNotOptimize(page.image.constBits());
    }
}
BENCHMARK(BM_RenderTicket20)->Unit(benchmark::kMillisecond);

void BM_EncodeTicket20(benchmark::State &state)
{
    // Rendered once before timing starts, so that the loop holds nothing but the conversion. The
    // image is only read, which lets every pass use the same one.
    const QImage image = PageRenderer::render(ticket(20)).image;
    for (auto _ : state) {
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["rows"] = image.height();
}
BENCHMARK(BM_EncodeTicket20)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncodeTicket20(benchmark::State &state)
{
    for (auto _ : state) {
        const QImage image = PageRenderer::render(ticket(20)).image;
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_RenderAndEncodeTicket20)->Unit(benchmark::kMillisecond);

// The same input as the side-by-side with an npm library: PNG bytes in,
// printer bytes out.
void BM_DecodePngAndEncodeTicket20(benchmark::State &state)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes into png and has to be open before save can use it. Rendering and
    // compressing are done here, ahead of the loop.
    buffer.open(QIODevice::WriteOnly);
    PageRenderer::render(ticket(20)).image.save(&buffer, "PNG");
    for (auto _ : state) {
        // Decoding belongs to the timed part, because PNG bytes are the input being compared.
        // Naming the format spares Qt from working it out from the data.
        const QImage image = QImage::fromData(png, "PNG");
        const QByteArray bytes = EscPosEncoder::imageBlock(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_DecodePngAndEncodeTicket20)->Unit(benchmark::kMillisecond);

void BM_RenderTestPage(benchmark::State &state)
{
    for (auto _ : state) {
        const auto page = PageRenderer::render(testPage());
        benchmark::DoNotOptimize(page.image.constBits());
    }
}
BENCHMARK(BM_RenderTestPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set before that. An unset variable counts as empty; a value given by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Comes after the application object, which Qt's font handling needs, and before the first
    // page is rendered below.
    PrintFonts::load();
    // Lives until main returns, so the catalogue stays available to the templates during the PNG
    // output and all benchmarks.
    ServiceRegistry registry;
    registry.add<RestaurantProvider>();
    fillCatalogue(registry.read<RestaurantProvider>());
    for (int i = 1; i < argc; ++i) {
        // 13 is the length of the option with its equals sign, so argv[i] + 13 is the file name:
        // "--ticket-png=a.png" gives "a.png". The kitchen option is one letter longer, hence 14.
        // Changing an option's name means changing both of its numbers.
        if (std::strncmp(argv[i], "--ticket-png=", 13) == 0) {
            PageRenderer::render(ticket(20)).image.save(QString::fromLocal8Bit(argv[i] + 13), "PNG");
        } else if (std::strncmp(argv[i], "--kitchen-png=", 14) == 0) {
            PageRenderer::render(templateKitchenTicket(kitchenTicket(20)))
                .image.save(QString::fromLocal8Bit(argv[i] + 14), "PNG");
        }
    }
    // Reached even when a PNG was asked for: the options add a file to the run and do not replace
    // the benchmarks.
    return BenchRun::benchmarks(argc, argv);
}
