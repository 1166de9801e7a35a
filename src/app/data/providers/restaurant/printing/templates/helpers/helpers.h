#pragma once

#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/layout/print_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The small kit every print template is built from. A template composes its
// column from these and the layout elements, wraps it with createReceipt and
// returns convertDocumentToImage's result.
namespace PrintHelpers {

// One page 550 points wide holding the content column.
PrintLayout::PrintDocument createReceipt(PrintLayout::Element content);

// Renders the page on a worker thread: a 32-bit image 550 pixels wide and as
// high as the content, unpainted pixels white; or none after one error report.
QCoro::Task<std::optional<QImage>> convertDocumentToImage(PrintLayout::PrintDocument document);

struct TextOptions
{
    TextOptions(PrintLayout::Alignment placement = PrintLayout::Alignment::centerRight(), double size = 36,
        bool bold = false)
        : alignment(placement)
        , fontSize(size)
        , isBold(bold)
    { }

    PrintLayout::Alignment alignment = PrintLayout::Alignment::centerRight();
    double fontSize = 36;
    bool isBold = false;
};
// Text in the receipt face, right to left, 0.5 pt of padding above and below,
// placed by the alignment in the full width offered (as wide as the text where
// the width is unbounded, as in a row). A null text prints as empty.
PrintLayout::Element createText(const QString &text, TextOptions options = {});

PrintLayout::Element verticalSpace(double height = 30);
PrintLayout::Element horizontalSpace(double width = 15);
// A black rule of the thickness, centred in a band of the height.
PrintLayout::Element divider(double height = 30, double thickness = 1);

// The amount (12, 12.50) to the right of the riyal sign, in a box one
// riyalLineHeight high; the sign is a square 0.68 of that height.
PrintLayout::Element moneyAmountWithRiyalIcon(double amount, double fontSize, bool amountBold = false);
// The height of one line of "000.00" in the interface face (Tajawal) at
// fontSize + 5, bold or not.
double riyalLineHeight(double fontSize, bool bold);
// The riyal sign's SVG, read from the assets once.
QByteArray riyalSvg();

// "dd/MM/yyyy HH:mm" in the station's local time with Western digits; empty
// for none.
QString dateFormatter(const std::optional<QDateTime> &moment);

// The logged-in staff member's full name (first name, a blank, last name)
// from the session; none when nobody is logged in.
std::optional<QString> getCashierName();

} // namespace PrintHelpers
