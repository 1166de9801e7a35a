#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class RestaurantOrder;
class RestaurantOrderReturn;
struct RestaurantOrderReceiptDetails;

// The first-stage e-invoice QR string: five tag-length-value fields (seller
// name, VAT number, local time stamp, invoice total, VAT total) in one byte
// buffer, written as standard Base64.
class EInvoiceQr
{
public:
    // Amounts are written as their absolute values with two decimals, so a
    // return's negative totals read positive.
    static QString tlvString(const QString &sellerName, const QString &vatNumber,
        const std::optional<QDateTime> &time, double invoiceTotal, double vatTotal);

    // One field. A length is one byte, so a value longer than 255 bytes of
    // UTF-8 is cut at the last character boundary that fits.
    static QByteArray field(int tag, const QString &value);

    // The moment in local time as yyyy-MM-ddTHH:mm:ss.zzz, without a zone;
    // empty without a time.
    static QString localTimeStamp(const std::optional<QDateTime> &time);

    // The string of an order, or of a return when its row is given (its
    // creation time is then the stamp). The seller name and VAT number are
    // the settings' at this moment.
    static QString createOrderQrCodeStringOld(const RestaurantOrderReceiptDetails &receipt,
        const RestaurantOrder &order, const RestaurantOrderReturn *returnOrder = nullptr);

    // The restaurant works with the second e-invoice stage (the back-end's QR
    // strings); false without settings.
    static bool isSecondStageActivated();
};

inline QString createOrderQrCodeStringOld(const RestaurantOrderReceiptDetails &receipt,
    const RestaurantOrder &order, const RestaurantOrderReturn *returnOrder = nullptr)
{
    return EInvoiceQr::createOrderQrCodeStringOld(receipt, order, returnOrder);
}

inline bool isSecondStageActivated()
{
    return EInvoiceQr::isSecondStageActivated();
}
