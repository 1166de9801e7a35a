/*
 * Checks StringDoubleBuilder from the outside: the text it builds from key presses, the number
 * read from that text, and its answers about the dot. press() replays a string of keys into a
 * fresh builder and keys() compares the result, while afterClear() replaces leftover input with a
 * given number. Both run once per row of their _data twin. An empty text means no value, which is
 * not the same as zero.
 */
#include "logic/string_double_builder.h"

#include <QTest>

#include <limits>

namespace {
// Keys as the payment keypad sends them: a digit, "." or "D" (delete).
StringDoubleBuilder press(const QString &keys)
{
    StringDoubleBuilder builder;
    for (QChar key : keys) {
        if (key == QLatin1Char('.')) {
            builder.addDot();
        } else if (key == QLatin1Char('D')) {
            builder.deleteCharacter();
        } else {
            // digitValue() is -1 for a character that is not a digit, and the builder ignores -1,
            // so a mistyped key in a row is dropped without an error.
            builder.addInputNumber(key.digitValue());
        }
    }
    return builder;
}
} // namespace

class StringDoubleBuilderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: no value
        const double none = std::numeric_limits<double>::quiet_NaN();
        // The 5 comes when two decimals are already there, so it is ignored and the text stays
        // 12.34.
        QTest::newRow("two decimals at most") << QStringLiteral("12.345") << QStringLiteral("12.34") << 12.34;
        QTest::newRow("point on empty") << QStringLiteral(".") << QStringLiteral("0.") << 0.0;
        QTest::newRow("no leading zeros") << QStringLiteral("00") << QStringLiteral("0") << 0.0;
        QTest::newRow("zero then seven") << QStringLiteral("07") << QStringLiteral("7") << 7.0;
        // A point on empty input also writes the zero before it, so one delete takes away only the
        // point and leaves "0".
        QTest::newRow("delete from 0.") << QStringLiteral(".D") << QStringLiteral("0") << 0.0;
        QTest::newRow("one point only") << QStringLiteral("1..5.") << QStringLiteral("1.5") << 1.5;
        QTest::newRow("half") << QStringLiteral(".5") << QStringLiteral("0.5") << 0.5;
        // A delete makes room for another decimal: 1.23 becomes 1.2, then 1.24.
        QTest::newRow("delete then type") << QStringLiteral("1.23D4") << QStringLiteral("1.24") << 1.24;
        // The third delete meets an empty text and must change nothing.
        QTest::newRow("delete everything") << QStringLiteral("12DDD") << QString() << none;
        QTest::newRow("nothing") << QString() << QString() << none;
        QTest::newRow("zero point zero") << QStringLiteral("0.0") << QStringLiteral("0.0") << 0.0;
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(double, value);
        const StringDoubleBuilder builder = press(keys);
        QCOMPARE(builder.asString(), text);
        // NaN is not equal even to itself, so the mark is found with isnan and not by comparing.
        if (std::isnan(value)) {
            QCOMPARE(builder.asDouble(), std::nullopt);
        } else {
            QCOMPARE(builder.asDouble(), value);
        }
        QCOMPARE(builder.isThereDot(), text.contains(QLatin1Char('.')));
        // Without a dot indexOf() gives -1, and indexOfDot() must do the same; for "0.5" both give
        // 1.
        QCOMPARE(builder.indexOfDot(), static_cast<int>(text.indexOf(QLatin1Char('.'))));
    }

    void afterClear_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // In binary this sum is 0.30000000000000004; cutting it after two decimals leaves "0.30",
        // zero included.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QStringLiteral("0.30");
        QTest::newRow("12.345") << 12.345 << QStringLiteral("12.34");
        // Rounding would give 12.35, so this row shows that decimals are cut off.
        QTest::newRow("12.349") << 12.349 << QStringLiteral("12.34");
        QTest::newRow("whole") << 10.0 << QStringLiteral("10.0");
        QTest::newRow("negative") << -3.5 << QStringLiteral("3.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        // A short form of this number would use an exponent. It must be written out in plain
        // decimals before the cut, which gives "0.00", while an exact zero gives "0.0".
        QTest::newRow("tiny rest of a subtraction") << 5.551115123125783e-17 << QStringLiteral("0.00");
        // 1e21 is beyond a 64-bit integer, so the whole part cannot be made by way of one.
        QTest::newRow("large") << 1e21 << QStringLiteral("1000000000000000000000.0");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    }
    void afterClear()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The old input must vanish in each row, also for NaN, where the text ends up empty.
        StringDoubleBuilder builder = press(QStringLiteral("99.9"));
        builder.addDoubleInputAfterClear(value);
        QCOMPARE(builder.asString(), text);
    }

    void digitsOutsideTheKeypadAreIgnored()
    {
        StringDoubleBuilder builder;
        // 12 must not be split into 1 and 2, nor -1 be read as 1; only the 4 gets through.
        builder.addInputNumber(12);
        builder.addInputNumber(-1);
        builder.addInputNumber(4);
        QCOMPARE(builder.asString(), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(StringDoubleBuilderTest)
#include "tst_string_double_builder.moc"
