// Rendering a ticket-like page with the print layout engine and turning it
// into ESC/POS bytes. Run from the build tree:
//   QT_QPA_PLATFORM=offscreen ./bench/print/bench_print [--ticket-png=FILE]
// --ticket-png writes the 20-row page as PNG, the input of
// compare_receiptline.sh.

#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace PrintLayout;
using namespace PrintHelpers;

namespace {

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
    for (int i = 0; i < rows; ++i) {
        lines.push_back(ticketLine(i));
    }
    lines.push_back(verticalSpace(10));
    lines.push_back(createText(QStringLiteral("New"), {Alignment::center(), 34, true}));
    return createReceipt(column(lines, CrossAxisAlignment::Start));
}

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
    buffer.open(QIODevice::WriteOnly);
    PageRenderer::render(ticket(20)).image.save(&buffer, "PNG");
    for (auto _ : state) {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    PrintFonts::load();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ticket-png=", 13) == 0) {
            PageRenderer::render(ticket(20)).image.save(QString::fromLocal8Bit(argv[i] + 13), "PNG");
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
