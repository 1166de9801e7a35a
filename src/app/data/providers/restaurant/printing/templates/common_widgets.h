#pragma once

#include "data/providers/restaurant/printing/layout/print_layout.h"

#include <QString>

// The rows the shift and orders reports share: their header, the printing
// time and the closing row.
class CommonWidgets
{
public:
    // The restaurant's English business name (when set), the title, the
    // printing time and a thick rule, centred.
    static PrintLayout::Element shiftAndOrdersSummaryReceiptHeader(const QString &title);
    // "Printed at: " and the current moment, "dd/MM/yyyy HH:mm" local time.
    static PrintLayout::Element printedAtLabel();
    // A thick rule over the label, centred.
    static PrintLayout::Element endOfReceiptLabel(const QString &label = QStringLiteral("End Of Report"));
};
