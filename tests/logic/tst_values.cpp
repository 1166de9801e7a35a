/*
 * Pins down the text forms of numbers, money, dates and JSON, mostly with tables: a _data slot
 * fills rows, and Qt Test runs the slot of the same name once for each row, fetching columns by
 * name and type. Number and date rows that must be refused carry a filler value, which the test
 * slot skips. Reading is checked for what it accepts as well as for what it yields, since bad
 * input comes back as an empty optional or a bad JSON value, not as an exception. The zone is
 * fixed first because the date tests build local times.
 */
#include "logic/iso_date_time.h"
#include "logic/json_text.h"
#include "logic/money_format.h"
#include "logic/number_text.h"

#include <QTest>

#include <cmath>
#include <limits>

// Lets std::optional<double> travel through QVariant, which is how addColumn and QFETCH carry a
// column's values.
Q_DECLARE_METATYPE(std::optional<double>)

class ValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Local times in these tests are read on a fixed zone.
        qputenv("TZ", "UTC");
    }

    // Plain notation holds for zero and for sizes from 0.000001 up to, but not including, 1e21;
    // outside that range the text takes an exponent. Whole numbers in plain notation keep ".0", so
    // the text still reads as a real.
    void doubleText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole keeps .0") << 12.0 << "12.0";
        QTest::newRow("negative whole") << -5.0 << "-5.0";
        QTest::newRow("fraction") << 2.5 << "2.5";
        // The sum is not the double nearest to 0.3, so all 17 digits are needed to read the same
        // value back.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("4.35") << 4.35 << "4.35";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("smallest plain") << 0.000001 << "0.000001";
        QTest::newRow("below plain") << 1e-7 << "1e-7";
        QTest::newRow("below plain with digits") << 1.5e-7 << "1.5e-7";
        QTest::newRow("largest plain") << 1e20 << "100000000000000000000.0";
        QTest::newRow("exponent from 1e21") << 1e21 << "1e+21";
        QTest::newRow("exponent with digits") << 1.2345e22 << "1.2345e+22";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }

    void doubleText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::fromDouble(value), text);
    }

    // Whether a number counts as an integer depends on how it is written and on its range: "1e3"
    // and "5." are whole in value but real in form.
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "12" << true << true << 12.0;
        QTest::newRow("signed integer") << "-7" << true << true << -7.0;
        QTest::newRow("plus sign") << "+3" << true << true << 3.0;
        QTest::newRow("blanks around") << " 12 " << true << true << 12.0;
        QTest::newRow("real") << "12.50" << true << false << 12.5;
        QTest::newRow("exponent") << "1e3" << true << false << 1000.0;
        QTest::newRow("leading point") << ".5" << true << false << 0.5;
        QTest::newRow("trailing point") << "5." << true << false << 5.0;
        // The largest 64-bit integer is 9223372036854775807, so these twenty digits are kept as a
        // double instead of being refused.
        QTest::newRow("too big for 64 bits") << "99999999999999999999" << true << false << 1e20;
        // Out of range for a double is still valid syntax: too large gives infinity, and too
        // small, in the next rows, gives zero.
        QTest::newRow("huge exponent") << "1e400" << true << false << std::numeric_limits<double>::infinity();
        QTest::newRow("tiny") << "1e-400" << true << false << 0.0;
        QTest::newRow("long zero fraction underflow") << "0.0000000000000000000000000000000000000000000000000"
                                                         "00000000000000000000000000000000000000000000000000"
                                                         "00000000000000000000000000000000000000000000000000"
                                                         "00000000000000000000000000000000000000000000000000"
                                                         "00000000000000000000000000000000000000000000000000"
                                                         "00000000000000000000000000000000000000000000000000"
                                                         "000000000000000000000000000001"
                                                      << true << false << 0.0;
        QTest::newRow("empty") << "" << false << false << 0.0;
        QTest::newRow("word") << "abc" << false << false << 0.0;
        QTest::newRow("trailing garbage") << "12abc" << false << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << false << 0.0;
        QTest::newRow("hex is not decimal") << "0x10" << false << false << 0.0;
        QTest::newRow("sign only") << "-" << false << false << 0.0;
    }

    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, integer);
        QFETCH(double, value);
        const auto parsed = NumberText::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->isInteger(), integer);
            QCOMPARE(parsed->toDouble(), value);
        }
    }

    void parseSpecialWords()
    {
        QVERIFY(std::isnan(NumberText::parse(u"NaN")->toDouble()));
        QCOMPARE(NumberText::parse(u"-Infinity")->toDouble(), -std::numeric_limits<double>::infinity());
        QVERIFY(!NumberText::parse(u"NaN")->truncated().has_value());
        // Truncation goes toward zero: -2.9 gives -2, where rounding down would give -3. Beyond
        // the 64-bit range it stops at the limit, so 1e300 gives the largest qint64.
        QCOMPARE(ParsedNumber {2.9}.truncated(), std::optional<qint64>(2));
        QCOMPARE(ParsedNumber {-2.9}.truncated(), std::optional<qint64>(-2));
        QCOMPARE(ParsedNumber {1e300}.truncated(), std::optional<qint64>(std::numeric_limits<qint64>::max()));
        // The smallest value is one further from zero than the largest, so reading the digits as a
        // positive qint64 and negating afterwards would overflow. One above the largest is refused
        // here, while parse falls back to a double.
        QCOMPARE(NumberText::parseInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
        QVERIFY(!NumberText::parseInteger(u"9223372036854775808").has_value());
    }

    void fixedDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        // 0.125 is exact in binary, so this is a true tie and goes away from zero; rounding to
        // even would give 0.12.
        QTest::newRow("exact tie up") << 0.125 << 2 << "0.13";
        // The double nearest to 1.005 lies slightly below it, so there is no tie and the stored
        // value rounds down.
        QTest::newRow("below tie") << 1.005 << 2 << "1.00";
        QTest::newRow("negative tie away from zero") << -0.125 << 2 << "-0.13";
        QTest::newRow("tie 2.5 to 0 decimals") << 2.5 << 0 << "3";
        QTest::newRow("tie 0.375") << 0.375 << 2 << "0.38";
        QTest::newRow("carry") << 9.995 << 2 << "9.99"; // 9.995 is stored just below
        QTest::newRow("carry over whole") << 9.999 << 2 << "10.00";
        QTest::newRow("one decimal") << 12.25 << 1 << "12.3";
        QTest::newRow("whole") << 12.0 << 2 << "12.00";
        QTest::newRow("large") << 123456789.125 << 2 << "123456789.13";
        QTest::newRow("tiny negative") << -0.001 << 2 << "-0.00";
    }

    void fixedDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(MoneyFormat::fixed(value, decimals), text);
    }

    void roundedToTwoDecimals_data()
    {
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.125") << std::optional<double>(0.125) << 0.13;
        QTest::newRow("1.005") << std::optional<double>(1.005) << 1.0;
        QTest::newRow("-0.125") << std::optional<double>(-0.125) << -0.13;
        QTest::newRow("1.0971") << std::optional<double>(1.0971) << 1.1;
        // No amount counts as zero here, while moneyDecimalPlacesHandler gives an empty text for
        // it.
        QTest::newRow("none") << std::optional<double>() << 0.0;
    }

    void roundedToTwoDecimals()
    {
        QFETCH(std::optional<double>, amount);
        QFETCH(double, rounded);
        QCOMPARE(moneyRoundedToTowDecimals(amount), rounded);
    }

    // A whole amount loses its decimals even when forced. Otherwise force keeps both digits, 12.5
    // giving "12.50", and without it the closing zero is dropped, giving "12.5".
    void decimalPlaces_data()
    {
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole forced") << std::optional<double>(12.0) << true << "12";
        QTest::newRow("whole free") << std::optional<double>(12.0) << false << "12";
        QTest::newRow("half forced") << std::optional<double>(12.5) << true << "12.50";
        QTest::newRow("half free") << std::optional<double>(12.5) << false << "12.5";
        QTest::newRow("just above whole") << std::optional<double>(2.001) << false << "2";
        QTest::newRow("two digits") << std::optional<double>(2.04) << false << "2.04";
        QTest::newRow("forced rounds tie") << std::optional<double>(0.125) << true << "0.13";
        QTest::newRow("negative whole") << std::optional<double>(-3.0) << true << "-3";
        QTest::newRow("zero") << std::optional<double>(0.0) << true << "0";
        QTest::newRow("none") << std::optional<double>() << true << "";
    }

    void decimalPlaces()
    {
        QFETCH(std::optional<double>, amount);
        QFETCH(bool, force);
        QFETCH(QString, text);
        QCOMPARE(moneyDecimalPlacesHandler(amount, force), text);
    }

    void isoRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime utc10(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        QTest::newRow("utc") << "2024-05-01T10:00:00Z" << true << utc10;
        QTest::newRow("utc lower z") << "2024-05-01T10:00:00z" << true << utc10;
        // The offset is subtracted to reach UTC: 13:00 - 3:00 = 10:00, and in the next row 7:30 +
        // 2:30 = 10:00.
        QTest::newRow("offset") << "2024-05-01T13:00:00+03:00" << true << utc10;
        QTest::newRow("compact offset") << "2024-05-01T07:30:00-0230" << true << utc10;
        QTest::newRow("hour offset") << "2024-05-01T12:00:00+02" << true << utc10;
        QTest::newRow("blank separator") << "2024-05-01 10:00:00Z" << true << utc10;
        QTest::newRow("blank before zone") << "2024-05-01 10:00:00 Z" << true << utc10;
        QTest::newRow("millis") << "2024-05-01T10:00:00.123Z" << true
                                << QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC);
        // Digits past the milliseconds are cut, not rounded: .123987 gives 123, where rounding
        // would give 124.
        QTest::newRow("micros truncated") << "2024-05-01T10:00:00.123987Z" << true
                                          << QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC);
        QTest::newRow("comma fraction") << "2024-05-01T10:00:00,5Z" << true
                                        << QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 500), Qt::UTC);
        QTest::newRow("local") << "2024-05-01T10:00:00" << true
                               << QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime);
        QTest::newRow("hours and minutes")
            << "2024-05-01T08:30" << true << QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::LocalTime);
        QTest::newRow("date only") << "2024-05-01" << true
                                   << QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("compact") << "20240501T100000Z" << true << utc10;
        // From here on the text must be refused whole: an hour needs two digits, fields must be in
        // range, and nothing may be missing after T or left over at the end.
        QTest::newRow("one-digit hour") << "2024-05-01T8:30" << false << QDateTime();
        QTest::newRow("8h30") << "2024-05-01T8h30" << false << QDateTime();
        QTest::newRow("month 13") << "2024-13-01" << false << QDateTime();
        QTest::newRow("hour 25") << "2024-05-01T25:00" << false << QDateTime();
        QTest::newRow("trailing T") << "2024-05-01T" << false << QDateTime();
        QTest::newRow("garbage after") << "2024-05-01T10:00:00Zx" << false << QDateTime();
        QTest::newRow("empty") << "" << false << QDateTime();
        QTest::newRow("not a date") << "yesterday" << false << QDateTime();
    }

    void isoRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDateTime, expected);
        const auto parsed = IsoDateTime::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, expected);
            // QDateTime equality compares moments only. With the zone fixed to UTC, 10:00 local
            // and 10:00 UTC are equal, so this line alone tells whether the text was read as local
            // or as UTC.
            QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        }
    }

    // UTC is written with Z, local time with no zone, and a time with an offset is first turned
    // into UTC: 13:00 at 3 hours ahead becomes 10:00Z. Milliseconds take three digits, so 7 is
    // written as 007.
    void isoWrite()
    {
        QCOMPARE(IsoDateTime::format(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)),
            QStringLiteral("2024-05-01T10:00:00.000Z"));
        QCOMPARE(IsoDateTime::format(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 7), Qt::LocalTime)),
            QStringLiteral("2024-05-01T10:00:00.007"));
        QCOMPARE(IsoDateTime::format(QDateTime(QDate(2024, 5, 1), QTime(13, 0), Qt::OffsetFromUTC, 3 * 3600)),
            QStringLiteral("2024-05-01T10:00:00.000Z"));
        // What is written reads back as the same moment.
        const QDateTime moment(QDate(2031, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
        QCOMPARE(*IsoDateTime::parse(IsoDateTime::format(moment)), moment);
    }

    void jsonTextNeverThrows()
    {
        // Text that is not JSON, JSON cut off midway and empty input are all reported through
        // isBad, so callers must ask it before using the value.
        QVERIFY(JsonText::isBad(JsonText::parse(QByteArrayView("<html><body>502</body></html>"))));
        QVERIFY(JsonText::isBad(JsonText::parse(QByteArrayView("{\"a\": [1, 2"))));
        QVERIFY(JsonText::isBad(JsonText::parse(QByteArrayView())));
        const Json ok = JsonText::parse(QStringLiteral("{\"b\": 1, \"a\": 2.0}"));
        QVERIFY(!JsonText::isBad(ok));
        // Keys keep document order; 2.0 stays a real.
        QCOMPARE(JsonText::dumpText(ok), QStringLiteral("{\"b\":1,\"a\":2.0}"));
        // Invalid UTF-8 inside a text is written with replacement characters.
        const Json broken = std::string("\xff\xfe", 2);
        QVERIFY(!JsonText::dump(broken).isEmpty());
        QCOMPARE(JsonText::toQString(JsonText::toStd(QStringLiteral("ملغي"))), QStringLiteral("ملغي"));
    }

    void jsonNestingLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        const auto levels = [](int n) { return QByteArray(n, '[') + QByteArray(n, ']'); };
        QTest::newRow("512 levels") << levels(512) << true;
        QTest::newRow("513 levels") << levels(513) << false;
        QTest::newRow("brackets inside a text") << "[\"" + QByteArray(600, '[') + "\"]" << true;
        QTest::newRow("an escaped quote keeps the text open")
            << "[\"a\\\"" + QByteArray(600, '{') + "\"]" << true;
        // The first two backslashes form a pair and the third escapes the quote, so the text goes
        // on and its 600 brackets do not count.
        QTest::newRow("three backslashes still escape the quote")
            << "[\"a\\\\\\\"" + QByteArray(600, '[') + "\"]" << true;
        // Here the pair is complete and the quote does close the text. The outer array adds one
        // level: 1 + 512 = 513, too deep. Looking only at the character before the quote would
        // take the text as still open and miss it.
        QTest::newRow("an escaped backslash ends the text") << "[\"a\\\\\"," + levels(512) + "]" << false;
        // The object is one level, so 1 + 511 = 512 fits and 1 + 512 = 513 in the next row does
        // not. Counting the "]]]" inside the text as closings would lower the depth and let that
        // row through.
        QTest::newRow("texts between the levels")
            << QByteArray("{\"k\":\"]]]\",\"v\":") + levels(511) + "}" << true;
        QTest::newRow("texts between too many levels")
            << QByteArray("{\"k\":\"]]]\",\"v\":") + levels(512) + "}" << false;
    }

    // Arrays and objects nest at most 512 deep in any document read; what is
    // inside a text does not count.
    void jsonNestingLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QCOMPARE(!JsonText::isBad(JsonText::parse(QByteArrayView(text))), readable);
    }
};

QTEST_GUILESS_MAIN(ValuesTest)
#include "tst_values.moc"
