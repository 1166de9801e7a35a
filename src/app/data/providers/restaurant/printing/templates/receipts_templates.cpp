/*
 * Builds a fixed printer test page that needs no data from the caller, and renders it to an image
 * through the same conversion the reports use.
 */
#include "data/providers/restaurant/printing/templates/receipts_templates.h"

#include "data/providers/restaurant/printing/templates/helpers/helpers.h"

using namespace PrintLayout;
using namespace PrintHelpers;

PrintDocument ReceiptsTemplates::testReceiptDocument()
{
    std::vector<Element> rows {
        createText(QStringLiteral("إختبار الطابعة"), {Alignment::center(), 36, true}),
        verticalSpace(30),
    };
    // Each sample line brings its own gap of 10, so the page also ends with one.
    for (int i = 0; i < 5; ++i) {
        rows.push_back(createText(QStringLiteral("عنصر تجريبي"), {Alignment::centerRight(), 36}));
        rows.push_back(verticalSpace(10));
    }
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Start));
}

QCoro::Task<std::optional<QImage>> ReceiptsTemplates::testReceiptImage()
{
    co_return co_await convertDocumentToImage(testReceiptDocument());
}
