/*
 * Supplies the pieces receipts are composed of, and the step that turns a finished document into
 * an image. A template combines elements, wraps them with createReceipt() and awaits
 * convertDocumentToImage(); nothing is drawn before that. Measured line heights and the icon's
 * bytes are kept in function statics shared by all callers.
 */
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/templates/helpers/money_text.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QPair>

namespace PrintHelpers {

using namespace PrintLayout;

PrintDocument createReceipt(Element content)
{
    return PrintDocument {std::move(content), PrintDocument::defaultPageWidth};
}

// The document is moved to the worker, and a rendering that yields no page comes back as nullopt.
QCoro::Task<std::optional<QImage>> convertDocumentToImage(PrintDocument document)
{
    auto page = co_await PageRenderer::renderOnWorker(std::move(document));
    if (!page) {
        co_return std::nullopt;
    }
    co_return std::move(page->image);
}

// The base direction is right to left for Latin text too; where the text sits is decided
// separately by options.alignment.
Element createText(const QString &text, TextOptions options)
{
    TextStyle style;
    style.fontSize = options.fontSize;
    style.bold = options.isBold;
    return padding({0, 0.5, 0, 0.5},
        align(options.alignment, PrintLayout::text(text, style, TextDirection::RightToLeft)));
}

Element verticalSpace(double height)
{
    return sizedBox(std::nullopt, height);
}

Element horizontalSpace(double width)
{
    return sizedBox(width, std::nullopt);
}

Element divider(double height, double thickness)
{
    return horizontalRule(height, thickness, Qt::black);
}

double riyalLineHeight(double fontSize, bool bold)
{
    // Reading the face (a compressed web font) costs far more than a page's
    // layout, and receipts ask for a few sizes only: measure each once.
    static QMutex mutex;
    static QHash<QPair<double, bool>, double> measured;
    {
        // The lock covers only the lookup, so reading the font does not hold up other threads. Two
        // of them may measure the same size at once, and the second insert then stores the same
        // height again.
        QMutexLocker lock(&mutex);
        if (const auto found = measured.constFind({fontSize, bold}); found != measured.constEnd()) {
            return *found;
        }
    }
    const QRawFont font = PrintFonts::tajawal(fontSize + 5, bold);
    // For a font size of 30 the fallback is 35 * 1.2 = 42.
    if (!font.isValid()) {
        // Without the face, a typical line of that size (not kept: the face
        // may still be loading).
        return (fontSize + 5) * 1.2;
    }
    const double height = font.ascent() + font.descent();
    QMutexLocker lock(&mutex);
    measured.insert({fontSize, bold}, height);
    return height;
}

QByteArray riyalSvg()
{
    static const QByteArray svg = [] {
        QFile file(QStringLiteral(":/assets/icons/riyal.svg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return svg;
}

Element moneyAmountWithRiyalIcon(double amount, double fontSize, bool amountBold)
{
    const double h = riyalLineHeight(fontSize, amountBold);
    // The icon takes 68% of the line height: a line of 42 gives a square of 28.56.
    const double sign = h - 0.32 * h;
    const QString amountText = MoneyText::moneyDecimalPlacesHandler(amount);
    return sizedBox(std::nullopt, h,
        row({sizedBox(sign, sign, svgImage(riyalSvg())), horizontalSpace(2),
                createText(amountText, {Alignment::centerLeft(), fontSize, amountBold})},
            {MainAxisAlignment::Start, CrossAxisAlignment::Center, MainAxisSize::Min}));
}

// The fixed English locale keeps the output independent of the system's language. A missing or
// invalid moment gives an empty string.
QString dateFormatter(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid()) {
        return {};
    }
    return QLocale(QLocale::English).toString(moment->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// With nobody signed in there is no name, and the full receipt then leaves the cashier's line out.
std::optional<QString> getCashierName()
{
    const AuthorizationProvider *authorization = MainApiController::findService<AuthorizationProvider>();
    if (!authorization || !authorization->auth() || !authorization->auth()->user) {
        return std::nullopt;
    }
    return authorization->auth()->user->fullName();
}

} // namespace PrintHelpers
