#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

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

    // The restaurant works with the second e-invoice stage (the back-end's QR
    // strings); false without settings.
    static bool isSecondStageActivated();
};

inline bool isSecondStageActivated()
{
    return EInvoiceQr::isSecondStageActivated();
}
