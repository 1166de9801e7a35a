/*
 * Encodes a text as a QR code with libqrencode and paints one pixel per module, then optionally
 * packs that image as PNG bytes.
 */
#include "data/providers/restaurant/printing/templates/qr_image.h"

#include <QBuffer>

#include <qrencode.h>

#include <cerrno>
#include <memory>

QImage qrModuleImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Cleared first so that an ERANGE seen below comes from this call and not from an earlier one.
    errno = 0;
    // The deleter frees the code on every way out, including the throws. Version 0 lets the
    // library choose the size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(
            int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_H),
        &QRcode_free);
    if (!code) {
        if (errno == ERANGE) {
            throw QrCodeError("The QR text is too long for a QR code at level H");
        }
        throw QrCodeError("The QR code could not be made");
    }
    const int width = code->width;
    QImage image(width, width, QImage::Format_ARGB32);
    for (int y = 0; y < width; ++y) {
        // Modules are stored row by row: at width 21, x 2 and y 1 is byte 23.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Bit 0 of each module byte is its colour: 1 dark.
            line[x] = (code->data[y * width + x] & 1) ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return image;
}

QByteArray createQrImage(const QString &text)
{
    const QImage image = qrModuleImage(text);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into png and must be open before save.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
