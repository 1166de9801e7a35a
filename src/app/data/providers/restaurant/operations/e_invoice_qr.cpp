/*
 * Builds the QR text of an invoice or a return from the receipt's totals and the restaurant's
 * settings. The values pass through field(), which puts a tag byte and a length byte before the
 * UTF-8 text; the five fields are joined in tag order and the buffer is then encoded as Base64.
 * Missing data shortens a field to length 0 but does not remove it, so a reader still finds all
 * five tags.
 */
#include "data/providers/restaurant/operations/e_invoice_qr.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/money_format.h"

#include <cmath>

namespace {

constexpr qsizetype maximumValueBytes = 255;

bool isContinuationByte(char byte)
{
    // In UTF-8 the second and later bytes of a character have the bit pattern 10xxxxxx.
    return (quint8(byte) & 0xC0) == 0x80;
}

} // namespace

QByteArray EInvoiceQr::field(int tag, const QString &value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.size() > maximumValueBytes) {
        qsizetype cut = maximumValueBytes;
        // bytes[cut] is the first byte to be dropped; if it continues a character, the cut would
        // split that character, so it moves back to the lead byte. For example, 128 two-byte
        // letters take 256 bytes: byte 255 is a continuation, the cut becomes 254, and 127 whole
        // letters remain.
        while (cut > 0 && isContinuationByte(bytes[cut])) {
            --cut;
        }
        bytes.truncate(cut);
    }
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out.append(char(quint8(tag)));
    // The length counts the bytes left after the cut, not characters, and the cut keeps it within
    // one byte.
    out.append(char(quint8(bytes.size())));
    out.append(bytes);
    return out;
}

QString EInvoiceQr::localTimeStamp(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid()) {
        return QString();
    }
    return time->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString EInvoiceQr::tlvString(const QString &sellerName, const QString &vatNumber,
    const std::optional<QDateTime> &time, double invoiceTotal, double vatTotal)
{
    QByteArray buffer;
    buffer.reserve(128);
    buffer += field(1, sellerName);
    buffer += field(2, vatNumber);
    buffer += field(3, localTimeStamp(time));
    buffer += field(4, MoneyFormat::fixed(std::fabs(invoiceTotal), 2));
    buffer += field(5, MoneyFormat::fixed(std::fabs(vatTotal), 2));
    // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(buffer.toBase64());
}

bool EInvoiceQr::isSecondStageActivated()
{
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings();
    return settings && settings->is_phase_two_compliance;
}

QString EInvoiceQr::createOrderQrCodeStringOld(const RestaurantOrderReceiptDetails &receipt,
    const RestaurantOrder &order, const RestaurantOrderReturn *returnOrder)
{
    const auto &settings
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().restaurantSettings();
    const QString seller = settings ? settings->ar_business_name.value_or(QString()) : QString();
    const QString vatNumber = settings ? settings->tax_no.value_or(QString()) : QString();
    const std::optional<QDateTime> time = returnOrder ? returnOrder->create_at : order.create_at;
    // Tobacco tax is reported inside the VAT total: 15 of VAT and 10 of tobacco tax are written as
    // 25.00.
    return tlvString(
        seller, vatNumber, time, receipt.amountToPay, receipt.vatAmount + receipt.tobaccoTaxAmount);
}
