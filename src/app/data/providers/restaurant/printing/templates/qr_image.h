#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>

// A QR code that cannot be made, above all for a text too long for level H.
class QrCodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The e-invoice QR code of a text: byte mode, level H, the smallest version
// that holds it, one pixel per module and no quiet zone (the page around it
// is white), dark modules opaque black and light ones opaque white.
QImage qrModuleImage(const QString &text);
// The same image as PNG bytes. Both throw QrCodeError for a text too
// long for any version.
QByteArray createQrImage(const QString &text);
