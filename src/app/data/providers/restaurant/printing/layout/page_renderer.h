#pragma once

#include "data/providers/restaurant/printing/layout/display_list.h"
#include "data/providers/restaurant/printing/layout/print_document.h"

#include <QImage>

#include <qcoro/qcorotask.h>

#include <optional>

namespace PrintLayout {

struct RenderedPage
{
    // pageWidth x content height pixels, one pixel per point, 72 dpi,
    // unpainted pixels opaque white. Null for a page without height.
    QImage image;
    DisplayList displayList;
    double contentHeight = 0;
};

// Measures a document, then paints it onto one image.
class PageRenderer
{
public:
    // Taller pages are refused: no receipt is that long, and the image would
    // not fit in memory.
    static constexpr int maximumPageHeight = 100'000;

    // On the calling thread. Throws (LayoutError or any std::exception) when
    // the page cannot be laid out or painted.
    static RenderedPage render(const PrintDocument &document);
    // The display list and height without painting any pixels.
    static RenderedPage layoutOnly(const PrintDocument &document);

    // Loads the print fonts, then renders on a worker thread. A failure gives
    // none and one error report; an empty page gives none and no report.
    static QCoro::Task<std::optional<RenderedPage>> renderOnWorker(PrintDocument document);

private:
    static RenderedPage renderPage(const PrintDocument &document, bool paint);
};

} // namespace PrintLayout
