/*
 * Builds printer jobs as byte arrays, from small fixed commands up to a whole page image.
 * imageBlock turns the image into bands of dots framed by set-up and reset commands, and
 * usbPrintJob puts the optional beep before it and the cut after it. The two worker functions run
 * the same code on another thread through tryEncode, which turns an exception into an empty
 * result.
 */
#include "data/providers/restaurant/printing/esc_pos_encoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace {

// Taking a list of values instead of a C string lets zero bytes through, such as the high byte of
// a width below 256.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray out;
    out.reserve(qsizetype(values.size()));
    for (unsigned char v : values) {
        out.append(char(v));
    }
    return out;
}

// The weights are scaled by 1000 to stay in integers. A grey of 127 gives 127000 and prints, while
// 128 gives 128000 and stays white.
inline bool pixelIsDark(QRgb pixel)
{
    // Written without branches: it runs for every dot of a printed line.
    // (White paper is never dark by its luminance.)
    return (qAlpha(pixel) != 0) & (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) < 128 * 1000);
}

// An empty usbBeep asks for the bare image block; true or false asks for a whole USB job with or
// without the beep.
std::optional<QByteArray> tryEncode(const QImage &image, std::optional<bool> usbBeep)
{
    try {
        return usbBeep ? EscPosEncoder::usbPrintJob(image, *usbBeep) : EscPosEncoder::imageBlock(image);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

QByteArray EscPosEncoder::initialise()
{
    return bytes({0x1B, 0x40});
}

QByteArray EscPosEncoder::beep()
{
    return bytes({0x1B, 0x42, 0x03, 0x09});
}

QByteArray EscPosEncoder::cancelKanjiMode()
{
    return bytes({0x1C, 0x2E});
}

QByteArray EscPosEncoder::centre()
{
    return bytes({0x1B, 0x61, 0x31});
}

QByteArray EscPosEncoder::lineSpacing16()
{
    return bytes({0x1B, 0x33, 0x10});
}

QByteArray EscPosEncoder::defaultLineSpacing()
{
    return bytes({0x1B, 0x32});
}

QByteArray EscPosEncoder::feedAndCut()
{
    return bytes({0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x30});
}

QByteArray EscPosEncoder::drawerKick()
{
    return bytes({0x1B, 0x70, 0x30, 0x33, 0x30});
}

bool EscPosEncoder::isDark(QRgb pixel)
{
    return pixelIsDark(pixel);
}

QByteArray EscPosEncoder::imageBlock(const QImage &source)
{
    if (source.isNull()) {
        throw std::invalid_argument("no image to encode");
    }
    // The band command carries the width in two bytes, so a larger value would be cut off and no
    // longer match the data that follows.
    if (source.width() > 0xFFFF) {
        throw std::invalid_argument("image too wide for a raster band");
    }
    // The loop below reads each row as 32-bit QRgb values, so other formats must be converted
    // first.
    const QImage image = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
        ? source
        : source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    // A height of 50 gives 3 bands, the last with 2 image rows and 22 white ones; 48 also gives 3,
    // the last one all white.
    const int bands = height / bandHeight + 1;
    // Five command bytes, three bytes for each dot column and one line feed: a width of 576 takes
    // 1734 bytes.
    const qsizetype bandBytes = 5 + qsizetype(width) * 3 + 1;

    QByteArray out;
    out.reserve(3 + 2 + 3 + bands * bandBytes + 2);
    out += centre();
    out += cancelKanjiMode();
    out += lineSpacing16();
    for (int band = 0; band < bands; ++band) {
        // The width goes low byte first: 576 is 0x0240 and is sent as 0x40, 0x02.
        out += bytes({0x1B, 0x2A, 0x21, static_cast<unsigned char>(width & 0xFF),
            static_cast<unsigned char>((width >> 8) & 0xFF)});
        const qsizetype dataStart = out.size();
        out.append(qsizetype(width) * 3, '\0');
        // Taken after the append, which may move the buffer. Nothing may be added to out until the
        // band is filled, or this pointer could dangle.
        auto *data = reinterpret_cast<unsigned char *>(out.data() + dataStart);
        // Rows are read in order; each sets one bit in every dot's three bytes.
        for (int r = 0; r < bandHeight; ++r) {
            const int y = band * bandHeight + r;
            // Rows below the image keep the zero bits set above and so print as white.
            if (y >= height) {
                break;
            }
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const int byteInDot = r / 8;
            // The top row is the highest bit of the first byte. Row 10 of a band falls in byte 1
            // with bit 0x80 >> 2, which is 0x20.
            const unsigned char bit = static_cast<unsigned char>(0x80 >> (r % 8));
            int x = 0;
            // Runs of paper white, most of a page, are passed over eight dots
            // at a time; the dots of other runs are set without branches.
            for (; x + 8 <= width; x += 8) {
                const QRgb *block = line + x;
                QRgb all = 0xFFFFFFFFu;
                for (int i = 0; i < 8; ++i) {
                    all &= block[i];
                }
                // The combined value keeps all its bits only if all eight pixels are opaque white;
                // one differing pixel sends the block to the dot loop.
                if (all == 0xFFFFFFFFu) {
                    continue;
                }
                for (int i = 0; i < 8; ++i) {
                    data[(x + i) * 3 + byteInDot] |= pixelIsDark(block[i]) ? bit : 0;
                }
            }
            // Handles the dots left over when the width is not a multiple of 8: for a width of 20,
            // dots 16 to 19.
            for (; x < width; ++x) {
                data[x * 3 + byteInDot] |= pixelIsDark(line[x]) ? bit : 0;
            }
        }
        out.append('\x0A');
    }
    out += defaultLineSpacing();
    return out;
}

QByteArray EscPosEncoder::usbPrintJob(const QImage &image, bool withBeep)
{
    QByteArray out;
    if (withBeep) {
        out += beep();
    }
    out += imageBlock(image);
    out += feedAndCut();
    return out;
}

// The image travels as an argument, not a lambda capture: GCC 12 runs a
// coroutine's init-captures wrongly (it destroys the object twice).
QCoro::Task<std::optional<QByteArray>> EscPosEncoder::imageBlockOnWorker(QImage image)
{
    // The empty option selects the bare image block. Failures arrive as an empty result, so
    // awaiting this does not rethrow an encoding error.
    QFuture<std::optional<QByteArray>> future = QtConcurrent::run(&tryEncode, std::move(image), std::nullopt);
    co_return co_await future;
}

QCoro::Task<std::optional<QByteArray>> EscPosEncoder::usbPrintJobOnWorker(QImage image, bool withBeep)
{
    // Wrapping the flag matters: false still has to mean a full job without the beep, not a bare
    // block.
    QFuture<std::optional<QByteArray>> future
        = QtConcurrent::run(&tryEncode, std::move(image), std::optional<bool>(withBeep));
    co_return co_await future;
}
