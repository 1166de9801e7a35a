/*
 * Pins the exact bytes of EscPosEncoder's printer commands, image blocks and whole print jobs.
 * Short commands and one small image are compared with bytes written out by hand. Larger images
 * come from patterned() and are read back by decodeImageBlock(), which parses the block without
 * the encoder's help, so dots, band count and padding are checked independently. The worker
 * variants are then held to the bytes of the direct calls.
 */
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "support/wait_for.h"

#include <QTest>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A source with every kind of pixel the encoder must tell apart.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb p = qRgb(255, 255, 255);
            // The first matching rule wins, so the order shapes the pattern. At (0, 0) all the
            // rules match and the pixel is black.
            if ((x * 7 + y * 3) % 11 == 0) {
                p = qRgb(0, 0, 0);
            } else if ((x + y) % 13 == 0) {
                p = qRgba(0, 0, 0, 0); // bare paper
            } else if ((x + 2 * y) % 17 == 0) {
                p = qRgba(0, 0, 0, 90); // an anti-aliased edge of black ink
            } else if ((x * y) % 19 == 0) {
                // A product of 0 is divisible by 19, so row 0 and column 0 take this grey wherever
                // no earlier rule matched. Greys 127 and 128 sit on either side of the dark
                // threshold: (19, 1) gets 127 and prints, (23, 1) gets 128 and does not.
                p = qRgb(127, 127, 127);
            } else if ((x * y) % 23 == 0) {
                p = qRgb(128, 128, 128);
            }
            image.setPixel(x, y, p);
        }
    }
    return image;
}

// Reads an image block back: the bands' dots as black pixels on white, as
// many rows as the bands carry.
QImage decodeImageBlock(const QByteArray &block, int *bandCount)
{
    // A block opens with these three commands and closes with the line spacing reset. Any
    // deviation returns a null image and leaves bandCount untouched, so callers have to look at
    // the image or preset the count.
    const QByteArray head = hex("1B6131") + hex("1C2E") + hex("1B3310");
    if (!block.startsWith(head) || !block.endsWith(hex("1B32"))) {
        return {};
    }
    int at = int(head.size());
    const int end = int(block.size()) - 2;
    std::vector<QByteArray> bands;
    int width = -1;
    while (at < end) {
        if (block.mid(at, 3) != hex("1B2A21")) {
            return {};
        }
        // The width is stored low byte first: 0x26 0x02 reads as 38 + 2 * 256 = 550 dots.
        const int n = quint8(block[at + 3]) + 256 * quint8(block[at + 4]);
        // All bands of one image must share a width, or the dots could not be stacked into one
        // picture.
        if (width >= 0 && n != width) {
            return {};
        }
        width = n;
        at += 5;
        // A band holds three bytes per dot column, 24 dots high, so a 550-dot band is 1650 bytes.
        bands.push_back(block.mid(at, n * 3));
        at += n * 3;
        if (block[at] != '\x0A') {
            return {};
        }
        ++at;
    }
    *bandCount = int(bands.size());
    QImage image(width, int(bands.size()) * 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (size_t b = 0; b < bands.size(); ++b) {
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                // Bytes run down a column before moving right: byte k of column x covers rows k *
                // 8 to k * 8 + 7 of the band, topmost row in the highest bit. Byte 1 with value
                // 0x40 has bit 1 set, which is row 8 + 1 = 9.
                const quint8 byte = quint8(bands[b][x * 3 + k]);
                for (int bit = 0; bit < 8; ++bit) {
                    if (byte & (0x80 >> bit)) {
                        image.setPixel(x, int(b) * 24 + k * 8 + bit, qRgb(0, 0, 0));
                    }
                }
            }
        }
    }
    return image;
}

} // namespace

// A slot ending in _data fills the table that its namesake reads with QFETCH, and the namesake
// runs once per row. Column names and types have to agree between the two.
class EscPosEncoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands()
    {
        QCOMPARE(EscPosEncoder::initialise(), hex("1B40"));
        QCOMPARE(EscPosEncoder::beep(), hex("1B420309"));
        QCOMPARE(EscPosEncoder::cancelKanjiMode(), hex("1C2E"));
        QCOMPARE(EscPosEncoder::centre(), hex("1B6131"));
        QCOMPARE(EscPosEncoder::lineSpacing16(), hex("1B3310"));
        QCOMPARE(EscPosEncoder::defaultLineSpacing(), hex("1B32"));
        // Five line feeds come before the three cut bytes, eight bytes in all, the figure
        // theNetworkJobSequence adds at the end of its size sum.
        QCOMPARE(EscPosEncoder::feedAndCut(), hex("0A0A0A0A0A1D5630"));
        QCOMPARE(EscPosEncoder::drawerKick(), hex("1B70303330"));
    }

    void darkIsLuminanceBelow128_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black") << qRgb(0, 0, 0) << true;
        QTest::newRow("white") << qRgb(255, 255, 255) << false;
        // Greys 127 and 128 pin the edge: the threshold itself already counts as light.
        QTest::newRow("grey 127") << qRgb(127, 127, 127) << true;
        QTest::newRow("grey 128") << qRgb(128, 128, 128) << false;
        // 0.299 * 255 + 0.587 * 0 + 0.114 * 255 = 105.3: dark.
        QTest::newRow("magenta") << qRgb(255, 0, 255) << true;
        // 0.587 * 255 = 149.7: light.
        QTest::newRow("green") << qRgb(0, 255, 0) << false;
        // The colour channels are zero here as for black, so the alpha has to be looked at before
        // the luminance.
        QTest::newRow("transparent is paper") << qRgba(0, 0, 0, 0) << false;
        // Blended over white paper, alpha 40 would give a grey of about 215, which is light.
        // Expecting dark means faint ink is not thinned by its alpha.
        QTest::newRow("faint black ink prints") << qRgba(0, 0, 0, 40) << true;
        QTest::newRow("opaque white page") << QRgb(0xFFFFFFFF) << false;
    }
    void darkIsLuminanceBelow128()
    {
        QFETCH(QRgb, pixel);
        QFETCH(bool, dark);
        QCOMPARE(EscPosEncoder::isDark(pixel), dark);
    }

    void a48RowImageGivesThreeBandsExactly()
    {
        // 48 rows are two whole bands; a whole white band follows.
        QImage image(550, 48, QImage::Format_ARGB32);
        image.fill(0xFFFFFFFF);
        image.setPixel(0, 0, qRgb(0, 0, 0)); // band 0, dot 0, top bit of byte 0
        image.setPixel(1, 9, qRgb(0, 0, 0)); // band 0, dot 1, byte 1, bit 6
        image.setPixel(549, 23, qRgb(0, 0, 0)); // band 0, last dot, bottom bit of byte 2
        image.setPixel(2, 24, qRgb(10, 10, 10)); // band 1, dot 2, top bit of byte 0
        image.setPixel(3, 47, qRgb(200, 200, 200)); // light: no dot

        // 550 columns of three bytes make 1650. A dot at (x, y) lies in byte x * 3 + (y % 24) / 8,
        // so (1, 9) lands in byte 4 with mask 0x80 >> 1 = 0x40, and (549, 23) in byte 1649, the
        // last one.
        QByteArray band0(1650, '\0');
        band0[0] = char(0x80);
        band0[1 * 3 + 1] = char(0x40);
        band0[549 * 3 + 2] = char(0x01);
        QByteArray band1(1650, '\0');
        band1[2 * 3 + 0] = char(0x80);
        const QByteArray white(1650, '\0');
        const QByteArray bandHead = hex("1B2A212602");
        const QByteArray expected = hex("1B6131") + hex("1C2E") + hex("1B3310") + bandHead + band0 + hex("0A")
            + bandHead + band1 + hex("0A") + bandHead + white + hex("0A") + hex("1B32");
        QCOMPARE(EscPosEncoder::imageBlock(image), expected);
    }

    void theNetworkJobSequence()
    {
        // What a network printer receives, in order (the job sends these
        // pieces with its waits between them).
        QImage image(550, 48, QImage::Format_ARGB32);
        image.fill(Qt::white);
        const QByteArray job = EscPosEncoder::initialise() + EscPosEncoder::beep()
            + EscPosEncoder::cancelKanjiMode() + EscPosEncoder::imageBlock(image)
            + EscPosEncoder::feedAndCut();
        // The kanji cancel appears twice on purpose: once sent by the job itself and once inside
        // the image block.
        QVERIFY(job.startsWith(
            hex("1B40") + hex("1B420309") + hex("1C2E") + hex("1B6131") + hex("1C2E") + hex("1B3310")));
        // The blank image keeps the dot bytes zero, so the band header cannot turn up inside the
        // data and spoil the count.
        QCOMPARE(job.count(hex("1B2A212602")), 3);
        // The terms follow the order of the pieces; each band adds a 5-byte header, 1650 dot bytes
        // and a line feed. The sum is 16 + 4968 + 10 = 4994.
        QCOMPARE(job.size(), 2 + 4 + 2 + 3 + 2 + 3 + 3 * (5 + 1650 + 1) + 2 + 8);
        QVERIFY(job.endsWith(hex("1B32") + hex("0A0A0A0A0A1D5630")));
    }

    void bandsPadTheLastRows_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bands");
        // The band count is height / 24 rounded down, plus one. An exact multiple therefore gains
        // a white band: 24 rows give 2, while 1801 rows give 75 + 1 = 76.
        QTest::newRow("one row") << 1 << 1;
        QTest::newRow("23 rows") << 23 << 1;
        QTest::newRow("24 rows: one more white band") << 24 << 2;
        QTest::newRow("25 rows") << 25 << 2;
        QTest::newRow("48 rows") << 48 << 3;
        QTest::newRow("1801 rows") << 1801 << 76;
    }
    void bandsPadTheLastRows()
    {
        QFETCH(int, height);
        QFETCH(int, bands);
        const QImage source = patterned(550, height);
        int decodedBands = 0;
        const QImage decoded = decodeImageBlock(EscPosEncoder::imageBlock(source), &decodedBands);
        QCOMPARE(decodedBands, bands);
        QCOMPARE(decoded.height(), bands * 24);
        // Every padded row is white.
        for (int y = height; y < decoded.height(); ++y) {
            for (int x = 0; x < decoded.width(); ++x) {
                QVERIFY(decoded.pixel(x, y) == qRgb(255, 255, 255));
            }
        }
    }

    void decodedBytesGiveBackTheImage_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::newRow("page width, ARGB32") << patterned(550, 100);
        QTest::newRow("premultiplied")
            << patterned(550, 72).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("narrow and odd") << patterned(37, 5);
        // 300 is 44 + 1 * 256, so a width written in the low byte alone would decode as 44.
        QTest::newRow("wider than 255 dots: nH counts") << patterned(300, 30);
        QTest::newRow("greyscale source") << patterned(64, 50).convertToFormat(QImage::Format_Grayscale8);
    }
    void decodedBytesGiveBackTheImage()
    {
        QFETCH(QImage, source);
        int bands = 0;
        const QImage decoded = decodeImageBlock(EscPosEncoder::imageBlock(source), &bands);
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.width(), source.width());
        // The expectation is read from an ARGB32 copy, so premultiplied and greyscale sources are
        // judged by the same pixel rule.
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        int dark = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const bool expected = EscPosEncoder::isDark(argb.pixel(x, y));
                dark += expected;
                QVERIFY2((decoded.pixel(x, y) == qRgb(0, 0, 0)) == expected,
                    qPrintable(QStringLiteral("dot %1,%2").arg(x).arg(y)));
            }
        }
        // Without this, an isDark() that called all pixels light would agree with an empty
        // printout and pass.
        QVERIFY(dark > 0);
    }

    void aNullImageCannotBeEncoded()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EscPosEncoder::imageBlock(QImage()));
        // The direct call throws; through the worker the same failure must arrive as a result that
        // tests false, not as an exception in the test.
        QVERIFY(!TestWait::waitFor(EscPosEncoder::imageBlockOnWorker(QImage())));
    }

    void theUsbJob_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("with beep") << true;
        QTest::newRow("without beep") << false;
    }
    void theUsbJob()
    {
        QFETCH(bool, beep);
        const QImage image = patterned(550, 30);
        const QByteArray block = EscPosEncoder::imageBlock(image);
        // Unlike the network job, no initialise command comes first, and the beep is optional.
        const QByteArray expected = (beep ? hex("1B420309") : QByteArray()) + block + hex("0A0A0A0A0A1D5630");
        QCOMPARE(EscPosEncoder::usbPrintJob(image, beep), expected);
        // With beep off, the pair 1B 42 must not occur even among the dot bytes, so this check
        // also depends on the pattern and size chosen above.
        QCOMPARE(EscPosEncoder::usbPrintJob(image, beep).contains(hex("1B42")), beep);
        QCOMPARE(TestWait::waitFor(EscPosEncoder::usbPrintJobOnWorker(image, beep)), std::optional(expected));
    }

    void workerGivesTheSameBytes()
    {
        const QImage image = patterned(550, 200);
        QCOMPARE(TestWait::waitFor(EscPosEncoder::imageBlockOnWorker(image)),
            std::optional(EscPosEncoder::imageBlock(image)));
    }
};

// The moc include that follows is needed because Q_OBJECT is used in a .cpp file; without it the
// class's meta-object code would not be linked in.
QTEST_MAIN(EscPosEncoderTest)
#include "tst_esc_pos_encoder.moc"
