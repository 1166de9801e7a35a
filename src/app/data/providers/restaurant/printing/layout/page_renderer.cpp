/*
 * Turns a print document into a page image and a list of what was painted. Layout comes first, at
 * a fixed width and open height, because the height of the image follows from the measured
 * content; painting and the conversion of the pixels come after. Failures are thrown as exceptions
 * by render() and layoutOnly(), while renderOnWorker() runs the same work on a pool thread,
 * reports a failure to error tracking and returns no page.
 */
#include "data/providers/restaurant/printing/layout/page_renderer.h"

#include "data/providers/restaurant/printing/layout/layout_node.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "logic/error_tracking.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PrintLayout {

namespace {

// 72 dots per inch: one point of layout is one pixel.
constexpr int dotsPerMeter72 = 2835;

// One pixel is enough, since only its resolution matters for measuring fonts. It must match that
// of the page image, or text would be painted at another size than it was measured.
QImage metricsDevice()
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(dotsPerMeter72);
    device.setDotsPerMeterY(dotsPerMeter72);
    return device;
}

// Turns the painted page (premultiplied) into plain ARGB32 in place, line by
// line: the background nothing painted (transparent black) becomes paper
// white, and the few partly covered pixels lose their premultiplication.
void finishPage(QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // First the background, without branches so that it runs eight
        // pixels at a time; then, only on a line that has them, the partly
        // covered pixels.
        QRgb partial = 0;
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            QRgb *block = line + x;
            for (int i = 0; i < 8; ++i) {
                const QRgb p = block[i];
                // Gathers a 1 if any pixel is painted but not opaque. The test uses the pixel as
                // it was before the background turns white.
                partial |= QRgb(p != 0) & QRgb((p >> 24) != 255);
                block[i] = p == 0 ? 0xFFFFFFFFu : p;
            }
        }
        // The last width % 8 pixels: for a width of 20, the blocks cover 16 and this loop 4.
        for (; x < width; ++x) {
            const QRgb p = line[x];
            partial |= QRgb(p != 0) & QRgb((p >> 24) != 255);
            line[x] = p == 0 ? 0xFFFFFFFFu : p;
        }
        if (!partial) {
            continue;
        }
        for (x = 0; x < width; ++x) {
            // Background pixels are opaque white by now and are skipped. A half-covered red
            // 0x80800000 becomes 0x80FF0000: the alpha stays, only the colour is scaled back.
            if (qAlpha(line[x]) != 255) {
                line[x] = qUnpremultiply(line[x]);
            }
        }
    }
    // Changes only the format label, as the pixels already have their new meaning; a conversion
    // would unpremultiply them a second time.
    image.reinterpretAsFormat(QImage::Format_ARGB32);
}

struct WorkerOutcome
{
    std::optional<RenderedPage> page;
    QString error;
};

} // namespace

RenderedPage PageRenderer::render(const PrintDocument &document)
{
    return renderPage(document, true);
}

RenderedPage PageRenderer::layoutOnly(const PrintDocument &document)
{
    return renderPage(document, false);
}

RenderedPage PageRenderer::renderPage(const PrintDocument &document, bool paint)
{
    if (!document.content) {
        throw LayoutError("a document without content");
    }
    // Idempotent; the usual path has loaded them on the interface thread.
    PrintFonts::load();
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(document.pageWidth >= 1 && document.pageWidth <= 10'000)) {
        throw LayoutError("a page width out of range");
    }
    const QImage device = metricsDevice();
    QHash<QByteArray, std::shared_ptr<QSvgRenderer>> svgRenderers;
    QHash<QByteArray, std::shared_ptr<const ShapedText>> shapedTexts;
    const LayoutContext layoutContext {&device, &svgRenderers, &shapedTexts};
    // Equal minimum and maximum force the content to the full page width; the height is free.
    const Constraints page {document.pageWidth, document.pageWidth, 0, unbounded};
    const std::unique_ptr<LayoutFrame> root = document.content->layout(page, layoutContext);

    RenderedPage result;
    result.contentHeight = root->size.height();
    if (!std::isfinite(result.contentHeight) || result.contentHeight < 0) {
        throw LayoutError("content of no measurable height");
    }
    // Part of a point needs a whole row, but rounding noise must not add one: 120.2 gives 121
    // rows, 120.0000001 gives 120.
    const int height = int(std::ceil(result.contentHeight - 1e-6));
    if (height > maximumPageHeight) {
        throw LayoutError("a page taller than " + std::to_string(maximumPageHeight) + " points");
    }

    PaintContext paintContext;
    paintContext.displayList = &result.displayList;
    // Without a painter the display list is still filled and the image stays null. Content of no
    // height ends here as well, even when painting was asked for.
    if (!paint || height <= 0) {
        root->paint(paintContext, {});
        return result;
    }

    const int width = int(std::ceil(document.pageWidth - 1e-6));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        throw LayoutError("no memory for a page image of " + std::to_string(height) + " rows");
    }
    image.setDotsPerMeterX(dotsPerMeter72);
    image.setDotsPerMeterY(dotsPerMeter72);
    // QImage leaves new pixels uninitialised, and finishPage() knows the background by its value
    // of exactly 0.
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    {
        // The inner scope ends the painter before finishPage() rewrites the pixels and the image
        // is moved.
        QPainter painter(&image);
        if (!painter.isActive()) {
            throw LayoutError("the page image cannot be painted");
        }
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        paintContext.painter = &painter;
        root->paint(paintContext, {});
    }
    finishPage(image);
    result.image = std::move(image);
    return result;
}

namespace {

// Runs on the pool thread. Exceptions become text here, so the waiting coroutine gets the message
// as a plain value.
WorkerOutcome renderCatching(const PrintDocument &document)
{
    WorkerOutcome result;
    try {
        result.page = PageRenderer::render(document);
    } catch (const std::exception &error) {
        result.error = QString::fromUtf8(error.what());
    } catch (...) {
        result.error = QStringLiteral("unknown failure");
    }
    return result;
}

} // namespace

QCoro::Task<std::optional<RenderedPage>> PageRenderer::renderOnWorker(PrintDocument document)
{
    // Done before the worker starts, so that the call in renderPage() finds the fonts loaded.
    PrintFonts::load();
    // The document travels as an argument, not a lambda capture: GCC 12 runs
    // a coroutine's init-captures wrongly (it destroys the object twice).
    QFuture<WorkerOutcome> future = QtConcurrent::run(&renderCatching, std::move(document));
    const WorkerOutcome outcome = co_await future;
    if (!outcome.page) {
        ErrorEvent event;
        event.type = QStringLiteral("PrintRenderError");
        event.message = QStringLiteral("Rendering a print page failed: ") + outcome.error;
        ErrorTracking::captureEvent(std::move(event));
        co_return std::nullopt;
    }
    // An empty page is no failure: the caller gets no page, but nothing is reported.
    if (outcome.page->image.isNull()) {
        co_return std::nullopt;
    }
    co_return std::move(outcome.page);
}

} // namespace PrintLayout
