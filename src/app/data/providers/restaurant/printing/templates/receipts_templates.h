#pragma once

#include "data/providers/restaurant/printing/layout/print_document.h"

#include <QImage>

#include <qcoro/qcorotask.h>

#include <optional>

// Documents that describe no order.
class ReceiptsTemplates
{
public:
    // The printer test page: a bold title and five sample lines.
    static QCoro::Task<std::optional<QImage>> testReceiptImage();
    static PrintLayout::PrintDocument testReceiptDocument();
};
