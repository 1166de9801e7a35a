/*
 * Table-driven Qt Test checks of the AppValidators functions for IP addresses, digit texts,
 * required fields and phone numbers. A validator gives an empty optional for text it accepts and
 * the message to show for text it refuses, with a trailing flag choosing English instead of Arabic
 * where the tests pass one. QTest runs a slot once per row of the matching _data slot, so a new
 * case is usually just a new row. The parsing and formatting functions are tested on the same
 * texts as their validators, so the two cannot drift apart.
 */
#include "common_functionality_framework/app_validators.h"

#include <QTest>

namespace {
// The messages are compared whole, so a change of wording in the validators has to be repeated
// here.
const QString ipArabic = QStringLiteral("الرجاء ادخال رقم IP صحيح");
const QString ipEnglish = QStringLiteral("Please enter a valid IP address");
const QString phoneError = QStringLiteral("الرجاء ادخال رقم هاتف صحيح");

// Arabic-Indic digits of an ASCII digit text.
QString arabicIndic(const QString &digits)
{
    QString out;
    for (QChar c : digits) {
        // Shifts by the digit's value: '5' gives 0x0660 + 5, which is U+0665. There is no range
        // check, so callers pass ASCII digits and add points separately.
        out += QChar(0x0660 + (c.unicode() - '0'));
    }
    return out;
}
} // namespace

class ValidatorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("private address") << QStringLiteral("192.168.1.10") << true;
        QTest::newRow("zeros") << QStringLiteral("0.0.0.0") << true;
        QTest::newRow("top") << QStringLiteral("255.255.255.255") << true;
        // Empty text passes validation but has no address, so an accepted text does not guarantee
        // a result from parseIp.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("256") << QStringLiteral("256.1.1.1") << false;
        QTest::newRow("three numbers") << QStringLiteral("192.168.1") << false;
        QTest::newRow("leading zero") << QStringLiteral("01.2.3.4") << false;
        QTest::newRow("trailing letter") << QStringLiteral("1.2.3.4x") << false;
        QTest::newRow("five numbers") << QStringLiteral("1.2.3.4.5") << false;
        QTest::newRow("text after a blank") << QStringLiteral("1.2.3.4 x") << false;
        QTest::newRow("trailing point") << QStringLiteral("1.2.3.4.") << false;
        // In many regular expression dialects "$" also matches before a final newline; this row
        // fails if the check ends that way.
        QTest::newRow("trailing newline") << QStringLiteral("1.2.3.4\n") << false;
        QTest::newRow("no points") << QStringLiteral("1234") << false;
        QTest::newRow("arabic-indic digits")
            << arabicIndic(QStringLiteral("1")) + QStringLiteral(".2.3.4") << false;
        QTest::newRow("host name") << QStringLiteral("printer.local") << false;
    }
    void ip()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        if (accepted) {
            QCOMPARE(AppValidators::validateIp(text), std::nullopt);
            QCOMPARE(AppValidators::validateIp(text, true), std::nullopt);
        } else {
            QCOMPARE(AppValidators::validateIp(text), ipArabic);
            QCOMPARE(AppValidators::validateIp(text, true), ipEnglish);
            // parseIp is compared in this branch alone, because the accepted rows include the
            // empty text, which it does not parse.
            QCOMPARE(AppValidators::parseIp(text), std::nullopt);
        }
    }

    void parseIpGivesTheAddress()
    {
        const auto address = AppValidators::parseIp(QStringLiteral("192.168.1.10"));
        // QVERIFY leaves the test on failure, so the next line never dereferences an empty
        // optional.
        QVERIFY(address);
        // In host order the bytes are C0 = 192, A8 = 168, 01 = 1 and 0A = 10.
        QCOMPARE(address->toIPv4Address(), quint32(0xC0A8010A));
        QCOMPARE(AppValidators::parseIp(QString()), std::nullopt);
    }

    void onlyNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowDecimal");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("decimal allowed") << QStringLiteral("12.5") << true << true;
        QTest::newRow("decimal refused") << QStringLiteral("12.5") << false << false;
        QTest::newRow("two points") << QStringLiteral("12.5.1") << true << false;
        QTest::newRow("sign") << QStringLiteral("-3") << true << false;
        QTest::newRow("exponent") << QStringLiteral("1e5") << true << false;
        QTest::newRow("point first") << QStringLiteral(".5") << true << true;
        QTest::newRow("point last") << QStringLiteral("5.") << true << true;
        // One point is allowed with digits optional on both sides, so accepted text may still not
        // convert to a number.
        QTest::newRow("lone point") << QStringLiteral(".") << true << true;
        QTest::newRow("digits") << QStringLiteral("0123") << false << true;
        QTest::newRow("empty") << QString() << false << true;
        QTest::newRow("blank") << QStringLiteral(" ") << false << false;
        QTest::newRow("trailing newline") << QStringLiteral("12\n") << false << false;
        QTest::newRow("arabic-indic digits") << arabicIndic(QStringLiteral("12")) << false << false;
    }
    void onlyNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowDecimal);
        QFETCH(bool, accepted);
        const auto arabic = AppValidators::validateOnlyNumbers(text, allowDecimal);
        const auto english = AppValidators::validateOnlyNumbers(text, allowDecimal, true);
        if (accepted) {
            QCOMPARE(arabic, std::nullopt);
            QCOMPARE(english, std::nullopt);
        } else {
            QCOMPARE(arabic, QStringLiteral("ادخل ارقام فقط"));
            QCOMPARE(english, QStringLiteral("Enter numbers only"));
        }
    }

    void notEmpty()
    {
        // Blanks count as content; the text is not trimmed first.
        QCOMPARE(AppValidators::validateNotEmpty(QStringLiteral(" ")), std::nullopt);
        QCOMPARE(
            AppValidators::validateNotEmpty(QString()), QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا"));
        QCOMPARE(AppValidators::validateNotEmpty(QStringLiteral(""), true),
            QStringLiteral("This field cannot be empty"));
    }

    void phone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("significant"); // null when refused
        QTest::newRow("zero and nine digits") << QStringLiteral("0512345678") << QStringLiteral("512345678");
        QTest::newRow("without the zero") << QStringLiteral("512345678") << QStringLiteral("512345678");
        // The last eight digits may be Arabic-Indic, and the formatter returns them unconverted.
        QTest::newRow("arabic-indic trailing digits")
            << QStringLiteral("05") + arabicIndic(QStringLiteral("12345678"))
            << QStringLiteral("5") + arabicIndic(QStringLiteral("12345678"));
        QTest::newRow("arabic-indic zero")
            << arabicIndic(QStringLiteral("0")) + QStringLiteral("512345678") << QStringLiteral("512345678");
        QTest::newRow("starts with 6") << QStringLiteral("0612345678") << QString();
        QTest::newRow("one digit too many") << QStringLiteral("05123456789") << QString();
        QTest::newRow("one digit short") << QStringLiteral("051234567") << QString();
        QTest::newRow("blank inside") << QStringLiteral("0512 345678") << QString();
        QTest::newRow("country code") << QStringLiteral("+966512345678") << QString();
        // The leading zero may come from either script, but the five after it has to be ASCII.
        QTest::newRow("arabic-indic five")
            << QStringLiteral("0") + arabicIndic(QStringLiteral("512345678")) << QString();
        QTest::newRow("two zeros") << QStringLiteral("00512345678") << QString();
        QTest::newRow("trailing newline") << QStringLiteral("0512345678\n") << QString();
        // U+06F1 belongs to the extended Arabic-Indic digits, so not every Unicode digit is
        // accepted.
        QTest::newRow("other script digits") << QStringLiteral("05") + QString(8, QChar(0x06F1)) << QString();
    }
    void phone()
    {
        QFETCH(QString, text);
        QFETCH(QString, significant);
        if (significant.isNull()) {
            QCOMPARE(AppValidators::validatePhone(text), phoneError);
            QCOMPARE(AppValidators::phoneGuaranteeFormatter(text), std::nullopt);
        } else {
            QCOMPARE(AppValidators::validatePhone(text), std::nullopt);
            QCOMPARE(AppValidators::phoneGuaranteeFormatter(text), significant);
        }
    }

    // Kept out of the table, where a null result column means that phoneError is expected.
    void emptyPhone()
    {
        QCOMPARE(AppValidators::validatePhone(QString()), std::nullopt);
        QCOMPARE(AppValidators::phoneGuaranteeFormatter(QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ValidatorsTest)
#include "tst_validators.moc"
