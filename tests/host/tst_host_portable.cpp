/*
 * Checks small conversion functions with tables of inputs and expected results: window scaling by
 * DPI, the title bar theme, strict UTF-16 and UTF-8 handling, and the argument list. Each "_data"
 * slot fills the rows, and Qt Test runs the slot of the same name once per row. The text functions
 * share one rule: bad input gives an empty string, not a repaired or shortened one.
 */
#include "entry_arguments.h"
#include "strict_utf.h"
#include "title_bar_theme.h"
#include "window_geometry.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

// QFETCH and addColumn pass values through QVariant, which needs these types declared as
// metatypes.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(TitleBarTheme)

class HostPortableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowRectangleFollowsTheMonitorDpi_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("physical");
        // Position and size are both multiplied by dpi / 96. At 120 dpi, 1280 becomes 1600, and 10
        // becomes 12.5, which is cut to 12.
        QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
        QTest::newRow("125 %") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
        // Truncated, not rounded: 10 x 1.75 = 17.5.
        QTest::newRow("175 %") << 168u << QRect(17, 17, 2240, 1260);
    }

    void windowRectangleFollowsTheMonitorDpi()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QRect, physical);
        const PhysicalWindowRect rect = scaleWindowRect(10, 10, 1280, 720, dpi);
        QCOMPARE(QRect(rect.x, rect.y, rect.width, rect.height), physical);
    }

    void titleBarFollowsTheUsersChoice_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
        QTest::addColumn<TitleBarTheme>("theme");
        QTest::newRow("0 is dark") << std::optional<std::uint32_t>(0) << TitleBarTheme::dark;
        QTest::newRow("1 is light") << std::optional<std::uint32_t>(1) << TitleBarTheme::light;
        QTest::newRow("other values are light") << std::optional<std::uint32_t>(7) << TitleBarTheme::light;
        // An absent value is kept apart from 0 and 1: it must give neither dark nor light.
        QTest::newRow("missing leaves it") << std::optional<std::uint32_t>() << TitleBarTheme::unchanged;
    }

    void titleBarFollowsTheUsersChoice()
    {
        QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
        QFETCH(TitleBarTheme, theme);
        QCOMPARE(titleBarThemeFor(appsUseLightTheme), theme);
    }

    // One unpaired surrogate rejects the whole text: "a", 0xD83D, "b" must give an empty string,
    // not "ab".
    void utf16ConvertsStrictly_data()
    {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<std::string>("utf8");
        QTest::newRow("empty") << std::u16string() << std::string();
        QTest::newRow("ascii") << std::u16string(u"a b") << std::string("a b");
        QTest::newRow("arabic") << std::u16string(u"طاولة") << std::string("طاولة");
        QTest::newRow("pair") << std::u16string(u"x\U0001F600") << std::string("x\xF0\x9F\x98\x80");
        QTest::newRow("lone high surrogate")
            << std::u16string {u'a', char16_t(0xD83D), u'b'} << std::string();
        QTest::newRow("lone low surrogate") << std::u16string {char16_t(0xDE00), u'b'} << std::string();
        QTest::newRow("high surrogate at the end")
            << std::u16string {u'a', char16_t(0xD83D)} << std::string();
        QTest::newRow("reversed pair")
            << std::u16string {char16_t(0xDE00), char16_t(0xD83D)} << std::string();
    }

    void utf16ConvertsStrictly()
    {
        QFETCH(std::u16string, text);
        QFETCH(std::string, utf8);
        QCOMPARE(utf16ToUtf8Strict(text), utf8);
    }

    void utf8IsCheckedStrictly_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << std::string("abc") << true;
        QTest::newRow("arabic") << std::string("طاولة") << true;
        QTest::newRow("four bytes") << std::string("\xF0\x9F\x98\x80") << true;
        // F4 8F BF BF is U+10FFFF, the last valid code point. The row "above U+10FFFF" is the very
        // next one, U+110000.
        QTest::newRow("highest") << std::string("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("stray byte") << std::string("a\xFF") << false;
        QTest::newRow("lone continuation") << std::string("\x80") << false;
        // C0 AF and E0 80 AF would both decode to 0x2F, the slash, if longer forms than needed
        // were accepted.
        QTest::newRow("overlong slash") << std::string("\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << std::string("\xE0\x80\xAF") << false;
        QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << std::string("\xF4\x90\x80\x80") << false;
        QTest::newRow("cut short") << std::string("a\xE2\x82") << false;
    }

    void utf8IsCheckedStrictly()
    {
        QFETCH(std::string, text);
        QFETCH(bool, valid);
        // Valid text must come back unchanged. The invalid rows are not empty themselves, so an
        // empty result there shows the rejection.
        QCOMPARE(utf8OrEmpty(text), valid ? text : std::string());
    }

    void argumentsAfterTheProgramPathAreHandedOnInPlace()
    {
        // The count 5 leaves out the closing null pointer. The invalid "b\xFF" turns into an empty
        // entry instead of being dropped, so the last argument keeps its index 3.
        const char *argv[] = {"/opt/tavrix/tavrix", "a", "b\xFF", "", "ج", nullptr};
        const std::vector<std::string> expected = {"a", "", "", "ج"};
        QCOMPARE(entryArgumentsOf(5, argv), expected);

        const char *alone[] = {"/opt/tavrix/tavrix", nullptr};
        QVERIFY(entryArgumentsOf(1, alone).empty());
    }
};

// No application object is created, as these tests only call plain functions.
QTEST_APPLESS_MAIN(HostPortableTest)
#include "tst_host_portable.moc"
