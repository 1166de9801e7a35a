#pragma once

#include <QByteArray>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <optional>

// The ESC/POS commands the station sends to its printers, and the conversion
// of a page image into raster bands. Every function is pure and thread-safe.
class EscPosEncoder
{
public:
    // Dots per band: ESC * 33 prints 24 rows at a time.
    static constexpr int bandHeight = 24;

    static QByteArray initialise(); // ESC @
    static QByteArray beep(); // ESC B 3 9: three beeps
    static QByteArray cancelKanjiMode(); // FS .
    static QByteArray centre(); // ESC a "1"
    static QByteArray lineSpacing16(); // ESC 3 16
    static QByteArray defaultLineSpacing(); // ESC 2
    static QByteArray feedAndCut(); // five LF, GS V "0"
    static QByteArray drawerKick(); // ESC p "0" 0x33 0x30

    // Centre, cancel Kanji mode, line spacing 16, one raster band per 24 rows
    // from the top (the last padded with white rows; an image whose height is
    // a multiple of 24 gets one whole white band more), default line spacing.
    // Throws std::invalid_argument for a null image or one wider than 65,535.
    static QByteArray imageBlock(const QImage &image);
    // One raw USB job: beep when asked, the image block, feed and cut.
    static QByteArray usbPrintJob(const QImage &image, bool beep);

    // The same, built on a short-lived worker thread; none when the image
    // cannot be encoded.
    static QCoro::Task<std::optional<QByteArray>> imageBlockOnWorker(QImage image);
    static QCoro::Task<std::optional<QByteArray>> usbPrintJobOnWorker(QImage image, bool beep);

    // A dot is printed where the pixel's luminance (0.299 R + 0.587 G +
    // 0.114 B) is below 128. A fully transparent pixel is bare paper.
    static bool isDark(QRgb pixel);
};
