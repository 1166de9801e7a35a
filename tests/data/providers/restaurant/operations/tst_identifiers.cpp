/*
 * Checks how invoice numbers, deposit numbers, order numbers and global ids are built, and how the
 * e-invoice QR string is encoded. The results depend on a user, a station, a clock and random
 * draws, so the tests put fixed answers in their place through TestOrderContext, TestClock and
 * OrderIdentifiers::setRandomSource and then compare whole results. The random source and the
 * number pool are static and outlive a single test, so init puts both back to their start before
 * each one. QR strings are taken apart again by decodeTlv, which reads the bytes without help from
 * the code that wrote them.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/version_one_uuid.h"
#include "support/recording_error_sink.h"
#include "support/test_clock.h"
#include "support/test_order_context.h"
#include "support/wait_for.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QUuid>

#include <memory>
#include <time.h>

// Opens the underscore-named steps of OrderIdentifiers to the tests, so that a number can be built
// for a chosen time, or against a chosen "in use" check, without making an order.
struct OrderIdentifiersTestAccess
{
    static QString orderUuid(bool isReturn, const QDateTime &utc)
    {
        return OrderIdentifiers::_createOrderUUID(isReturn, utc);
    }
    static QCoro::Task<QString> uniqueOrderUuid(
        bool isReturn, QDateTime utc, OrderIdentifiers::InvoiceNumberInUse inUse)
    {
        // The check lives in this frame while the draws run.
        co_return co_await OrderIdentifiers::_createUniqueOrderUUID(isReturn, utc, inUse);
    }
    static QString twoDigits(qint64 value) { return OrderIdentifiers::_ensureTowDigits(value); }
    static QCoro::Task<QString> orderNumber() { return OrderIdentifiers::_createOrderNumber(); }
    static QString globalUuid() { return OrderIdentifiers::_createGlobalUUID(); }
    // The pool is static, so numbers left over from one test would otherwise be handed out in the
    // next. Once it is empty, the next draw from it begins a full round.
    static void clearPool() { OrderIdentifiers::_randomizedNumbers().clear(); }
};

namespace {

User userWithId(qint64 id)
{
    User user;
    user.id = id;
    return user;
}

// The fields of a QR string, in their order: (tag, value bytes).
QList<QPair<int, QByteArray>> decodeTlv(const QString &base64, bool *wellFormed)
{
    // With the abort option a bad character gives an empty array instead of being skipped, so
    // broken base64 ends up as not well formed, just like an empty string.
    const QByteArray bytes
        = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QList<QPair<int, QByteArray>> fields;
    qsizetype at = 0;
    *wellFormed = !bytes.isEmpty();
    while (at < bytes.size()) {
        // A field needs its tag and length bytes before they can be read. A single byte left at
        // the end means the string was cut.
        if (at + 2 > bytes.size()) {
            *wellFormed = false;
            break;
        }
        const int tag = quint8(bytes[at]);
        // The cast matters because char may be signed: a length byte of 200 would otherwise read
        // as -56 and the walk would go backwards.
        const int length = quint8(bytes[at + 1]);
        if (at + 2 + length > bytes.size()) {
            *wellFormed = false;
            break;
        }
        fields.append({tag, bytes.mid(at + 2, length)});
        // Steps over tag, length and value. For "Cafe" the bytes are 1, 4 and four letters, so the
        // next field starts at 6. A length of 0 is valid and moves on by 2.
        at += 2 + length;
    }
    return fields;
}

// A task that gives a ready value, for the context's hooks that must return one. The value is a
// parameter by copy, so it lives in the coroutine's frame and does not depend on the lambda that
// made the call.
QCoro::Task<qint64> answer(qint64 value)
{
    co_return value;
}

} // namespace

class IdentifiersTest : public QObject
{
    Q_OBJECT

    TestOrderContext m_context;
    // Declared after m_context because the registry is given a reference to it: members are
    // destroyed in reverse order, so the registry goes first.
    std::unique_ptr<ServiceRegistry> m_registry;
    int m_nextRandom = 0;

    // Looked up at each call, since init makes a new registry. A reference kept from one test
    // would dangle in the next.
    RestaurantProvider &restaurant() { return m_registry->read<RestaurantProvider>(); }

    // Makes all later draws give the same value, whatever bound is asked for. The lambda holds
    // this, and reads m_nextRandom at the time of the draw.
    void drawsGive(int value)
    {
        m_nextRandom = value;
        OrderIdentifiers::setRandomSource([this](int) { return m_nextRandom; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Local time three hours ahead of UTC, as in the restaurants' zone.
        qputenv("TZ", "AST-3");
        // In a POSIX zone string the minus sign means east of UTC. tzset makes the C library take
        // up the changed variable before any time is converted.
        tzset();
    }

    // Runs before each test and before each data row. The services are registered first, then the
    // test's context is put in for OrderContext, already reset so that hooks set by an earlier
    // test are gone.
    void init()
    {
        m_registry = std::make_unique<ServiceRegistry>();
        registerAppServices(*m_registry);
        m_context.reset();
        m_registry->use<OrderContext>(m_context);
        OrderIdentifiers::resetRandomSource();
        OrderIdentifiersTestAccess::clearPool();
    }

    void cleanup()
    {
        // Several tests install a lambda that refers to their own local variables. Those are gone
        // by now, so the source must not stay in place.
        OrderIdentifiers::resetRandomSource();
        m_registry.reset();
    }

    // A number is the user id and the random number with their digits taken in turn, user first,
    // then year, month, day, hour, minute and second in UTC, then 0 for an order or 1 for a
    // return. User 7 with 42 gives 742, and 2026-01-09 00:00:05 adds 260109000005, then the final
    // digit.
    void invoiceNumber_data()
    {
        QTest::addColumn<std::optional<qint64>>("userId");
        QTest::addColumn<int>("random");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("number");
        const QDateTime nineJanuary(QDate(2026, 1, 9), QTime(0, 0, 5), Qt::UTC);
        QTest::newRow("order") << std::optional<qint64>(7) << 42 << nineJanuary << false
                               << "7422601090000050";
        QTest::newRow("return ends in 1")
            << std::optional<qint64>(7) << 42 << nineJanuary << true << "7422601090000051";
        // Digits alternate until the shorter number runs out, then the rest follows: 1234 and 57
        // give 1 5 2 7 3 4.
        QTest::newRow("longer user id") << std::optional<qint64>(1234) << 57 << nineJanuary << false
                                        << "152734"
                                           "26010900000"
                                           "50";
        // The random part is not padded, so 57 and 3 give 5 3 7 and the number is one digit
        // shorter than with a two-digit draw.
        QTest::newRow("one-digit random") << std::optional<qint64>(57) << 3
                                          << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), Qt::UTC) << false
                                          << "537"
                                             "26"
                                             "03"
                                             "05"
                                             "07"
                                             "08"
                                             "09"
                                             "0";
        // Month, day and time keep two digits, but the year is written as the bare number 5, not
        // 05.
        QTest::newRow("year 2005 has one digit")
            << std::optional<qint64>(7) << 42 << QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59), Qt::UTC)
            << false
            << "742"
               "5"
               "12"
               "31"
               "23"
               "59"
               "59"
               "0";
        QTest::newRow("no session counts as user 0") << std::optional<qint64>() << 9 << nineJanuary << false
                                                     << "09"
                                                        "26010900000"
                                                        "50";
        // The same instant reads 03:00:05 on the local clock set in initTestCase, so a missing
        // conversion would show as hour 03.
        QTest::newRow("a local time is taken in UTC")
            << std::optional<qint64>(7) << 42 << nineJanuary.toLocalTime() << false << "7422601090000050";
    }

    void invoiceNumber()
    {
        QFETCH(std::optional<qint64>, userId);
        QFETCH(int, random);
        QFETCH(QDateTime, time);
        QFETCH(bool, isReturn);
        QFETCH(QString, number);
        // Without an id the context keeps its state from init, which is the case with no session.
        if (userId) {
            m_context.user = [id = *userId] { return userWithId(id); };
        }
        drawsGive(random);
        QCOMPARE(OrderIdentifiersTestAccess::orderUuid(isReturn, time), number);
    }

    void randomPartIsDrawnBelowHundred()
    {
        int bound = 0;
        OrderIdentifiers::setRandomSource([&bound](int b) {
            bound = b;
            return 0;
        });
        // Only the bound passed to the source is of interest here. A bound of 100 allows 0 to 99,
        // so at most two random digits.
        OrderIdentifiers::userIdWithRandomTwoDigits();
        QCOMPARE(bound, 100);
    }

    void twoDigits()
    {
        QCOMPARE(OrderIdentifiersTestAccess::twoDigits(0), QStringLiteral("00"));
        QCOMPARE(OrderIdentifiersTestAccess::twoDigits(7), QStringLiteral("07"));
        QCOMPARE(OrderIdentifiersTestAccess::twoDigits(59), QStringLiteral("59"));
        // Longer values pass through whole: the helper pads but never cuts.
        QCOMPARE(OrderIdentifiersTestAccess::twoDigits(123), QStringLiteral("123"));
    }

    void depositNumbersUseTheClock()
    {
        // The insurance numbers take no time argument, so the fixed clock has to supply it. User 3
        // with draw 11 gives the leading 311.
        TestClock clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC));
        m_context.user = [] { return userWithId(3); };
        drawsGive(11);
        QCOMPARE(OrderIdentifiers::createInsuranceUUID(),
            QStringLiteral("311"
                           "26"
                           "02"
                           "03"
                           "04"
                           "05"
                           "06"
                           "0"));
        QCOMPARE(OrderIdentifiers::createInsuranceUUID(true),
            QStringLiteral("311"
                           "26"
                           "02"
                           "03"
                           "04"
                           "05"
                           "06"
                           "1"));
    }

    // The first two candidates, from draws 42 and 43, are reported as taken, and 44 gives the free
    // number. Three questions and an empty list of draws show that each candidate costs exactly
    // one draw and that drawing stops at the first free number.
    void invoiceNumberInUseIsDrawnAgain()
    {
        m_context.user = [] { return userWithId(7); };
        QList<int> draws {42, 43, 44};
        OrderIdentifiers::setRandomSource([&draws](int) { return draws.takeFirst(); });
        QStringList asked;
        const QSet<QString> taken {QStringLiteral("7422601090000050"), QStringLiteral("7432601090000050")};
        const QDateTime time(QDate(2026, 1, 9), QTime(0, 0, 5), Qt::UTC);
        const QString number = TestWait::waitFor(OrderIdentifiersTestAccess::uniqueOrderUuid(
            false, time, [&](const QString &candidate) -> QCoro::Task<bool> {
                asked << candidate;
                co_return taken.contains(candidate);
            }));
        QCOMPARE(number, QStringLiteral("7442601090000050"));
        QCOMPARE(asked.size(), 3);
        QVERIFY(draws.isEmpty());
    }

    void invoiceNumberDrawsEnd()
    {
        // A check that says "in use" for everything must not hang the order.
        ScopedRecordingSink sink;
        // The draw is fixed too, so a new attempt cannot escape by luck. The loop has to give up
        // after more than one try, still return a number with the return's ending, and log exactly
        // one warning.
        drawsGive(1);
        int asked = 0;
        const QString number = TestWait::waitFor(OrderIdentifiersTestAccess::uniqueOrderUuid(
            true, QDateTime::currentDateTimeUtc(), [&](const QString &) -> QCoro::Task<bool> {
                ++asked;
                co_return true;
            }));
        QVERIFY(number.endsWith(QLatin1Char('1')));
        QVERIFY(asked > 1);
        QCOMPARE(sink->logs(ErrorLevel::Warning).size(), 1);
    }

    // Station 0 uses the counter as it is. For the other stations the remainder of the counter by
    // 400, with 0 raised to 1, is added to 400 times the station: 401 on station 2 gives 1 + 800 =
    // 801. Station 1 therefore stays within 401 to 799, and 400 and 1 both give 401 there.
    void incrementalOrderNumber_data()
    {
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<qint64>("stationOrder");
        QTest::addColumn<QString>("number");
        QTest::newRow("station 0 keeps the counter") << qint64(401) << qint64(0) << "401";
        QTest::newRow("station 2") << qint64(401) << qint64(2) << "801";
        QTest::newRow("400 on station 0") << qint64(400) << qint64(0) << "400";
        QTest::newRow("a remainder of 0 counts as 1") << qint64(400) << qint64(1) << "401";
        QTest::newRow("first order on station 1") << qint64(1) << qint64(1) << "401";
        QTest::newRow("last of station 1's range") << qint64(399) << qint64(1) << "799";
    }

    void incrementalOrderNumber()
    {
        QFETCH(qint64, counter);
        QFETCH(qint64, stationOrder);
        QFETCH(QString, number);
        m_context.shiftCounter = [counter] { return answer(counter); };
        m_context.deviceOrder = [stationOrder] { return answer(stationOrder); };
        // The first argument hands back the current print switch unchanged; only the numbering
        // switch is set.
        restaurant().setStationSwitchesForTest(restaurant().autoPrintCustomerReceipt(), true);
        QCOMPARE(TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()), number);
    }

    void unsetSwitchNumbersIncrementally()
    {
        // Until the shift and station services are plugged in: a counter of
        // this run, on station 0.
        QCOMPARE(restaurant().ordersNumbersAreIncremental(), std::optional<bool>());
        // The count starts at 1 because init has just made new services and reset the context.
        QCOMPARE(TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()), QStringLiteral("1"));
        QCOMPARE(TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()), QStringLiteral("2"));
    }

    void poolHandsOutEveryNumberOnce()
    {
        // A fixed seed keeps the order of the draws the same in each run, so the check for a
        // shuffled order cannot fail by chance.
        QRandomGenerator seeded(20260109);
        OrderIdentifiers::setRandomSource([&seeded](int bound) { return int(seeded.bounded(bound)); });
        restaurant().setStationSwitchesForTest(restaurant().autoPrintCustomerReceipt(), false);
        bool counterAsked = false;
        m_context.shiftCounter = [&counterAsked] {
            counterAsked = true;
            return answer(1);
        };
        QList<int> drawn;
        for (int i = 0; i < 399; ++i) {
            drawn << TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()).toInt();
        }
        // With the incremental switch off, the shift's counter must not be touched at all, or
        // orders would use up its numbers for nothing.
        QVERIFY(!counterAsked);
        QList<int> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        QList<int> all;
        for (int n = 1; n <= 399; ++n) {
            all << n;
        }
        // Sorting removes the shuffle, so equality with 1 to 399 proves that no number was
        // repeated or left out in the round.
        QCOMPARE(sorted, all);
        QVERIFY(drawn != all); // shuffled

        // The 400th order starts a new shuffled round.
        QList<int> second;
        for (int i = 0; i < 399; ++i) {
            second << TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()).toInt();
        }
        std::sort(second.begin(), second.end());
        QCOMPARE(second, all);
    }

    void poolNumbersMoveIntoTheStationsRange()
    {
        restaurant().setStationSwitchesForTest(restaurant().autoPrintCustomerReceipt(), false);
        m_context.deviceOrder = [] { return answer(3); };
        for (int i = 0; i < 50; ++i) {
            const int n = TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()).toInt();
            // Station 3 adds 1200 to a pool number from 1 to 399, so 7 becomes 1207. The draws are
            // not fixed here, hence a check of the range and not of exact numbers.
            QVERIFY2(n >= 1201 && n <= 1599, qPrintable(QString::number(n)));
        }
    }

    void globalIdsAreVersionOne()
    {
        TestClock clock(QDateTime(QDate(2026, 1, 9), QTime(0, 0, 5), Qt::UTC));
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = OrderIdentifiersTestAccess::globalUuid();
            // The text form is 8-4-4-4-12 hex digits with four dashes, 36 characters. That puts
            // the version at index 14, the start of the third group, and the variant at index 19,
            // the start of the fourth.
            QCOMPARE(id.size(), 36);
            QCOMPARE(id[14], QLatin1Char('1')); // version nibble
            QVERIFY(QStringLiteral("89ab").contains(id[19])); // standard variant
            const QUuid parsed(id);
            QVERIFY(!parsed.isNull());
            QCOMPARE(parsed.version(), QUuid::Time);
            seen.insert(id);
        }
        // The clock stands still, yet every id differs.
        QCOMPARE(seen.size(), 2000);
    }

    void globalIdCarriesTheTime()
    {
        const QDateTime at(QDate(2026, 1, 9), QTime(0, 0, 5, 250), Qt::UTC);
        TestClock clock(at.addSecs(3600)); // later than every id made so far
        const QString id = VersionOneUuid::create();
        const QString hex = QString(id).remove(QLatin1Char('-'));
        bool ok = false;
        const quint64 low = hex.mid(0, 8).toULongLong(&ok, 16);
        const quint64 mid = hex.mid(8, 4).toULongLong(&ok, 16);
        // The mask removes the version digit, leaving the top 12 bits of the 60-bit time. The id
        // stores the low part first, so the three parts are put back in reverse order below.
        const quint64 high = hex.mid(12, 4).toULongLong(&ok, 16) & 0x0FFF;
        const quint64 steps = (high << 48) | (mid << 32) | low;
        // Version 1 time counts steps of 100 ns from October 1582. The constant moves the start to
        // 1970, and 10000 steps make a millisecond; the division drops any finer steps.
        const qint64 ms = qint64((steps - 0x01B21DD213814000ULL) / 10000);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), at.addSecs(3600));
    }

    void qrHasFiveFields()
    {
        // The 120 ms are there to show that the time field keeps milliseconds.
        const QDateTime created(QDate(2026, 1, 9), QTime(0, 0, 5, 120), Qt::UTC);
        const QString qr = EInvoiceQr::tlvString(
            QStringLiteral("Cafe"), QStringLiteral("300000000000003"), created, 115.0, 15.0);
        bool wellFormed = false;
        const auto fields = decodeTlv(qr, &wellFormed);
        QVERIFY(wellFormed);
        QCOMPARE(fields.size(), 5);
        for (int i = 0; i < 5; ++i) {
            // Tags run from 1 to 5 in the order of the arguments: name, number, time, amount, VAT.
            QCOMPARE(fields[i].first, i + 1);
        }
        QCOMPARE(fields[0].second, QByteArray("Cafe"));
        QCOMPARE(fields[1].second, QByteArray("300000000000003"));
        // Local time (three hours ahead here), milliseconds, no zone.
        QCOMPARE(fields[2].second, QByteArray("2026-01-09T03:00:05.120"));
        QCOMPARE(fields[3].second, QByteArray("115.00"));
        QCOMPARE(fields[4].second, QByteArray("15.00"));
        // Standard alphabet with padding.
        QCOMPARE(QString::fromLatin1(QByteArray::fromBase64(qr.toLatin1()).toBase64()), qr);
    }

    void qrAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("vat");
        QTest::addColumn<QByteArray>("amountText");
        QTest::addColumn<QByteArray>("vatText");
        QTest::newRow("return reads positive")
            << -100.0 << -13.04 << QByteArray("100.00") << QByteArray("13.04");
        QTest::newRow("zero") << 0.0 << -0.0 << QByteArray("0.00") << QByteArray("0.00");
        // 0.125 is exact in binary, so it is a true tie and goes up to 0.13. 1.005 is stored
        // slightly below its written value, so it correctly gives 1.00.
        QTest::newRow("tie away from zero") << 0.125 << 1.005 << QByteArray("0.13") << QByteArray("1.00");
    }

    void qrAmounts()
    {
        QFETCH(double, amount);
        QFETCH(double, vat);
        QFETCH(QByteArray, amountText);
        QFETCH(QByteArray, vatText);
        bool wellFormed = false;
        // Empty texts and a missing time still produce their fields, with length 0, so the amounts
        // stay at positions 3 and 4.
        const auto fields = decodeTlv(EInvoiceQr::tlvString({}, {}, std::nullopt, amount, vat), &wellFormed);
        QVERIFY(wellFormed);
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[2].second, QByteArray()); // no time
        QCOMPARE(fields[3].second, amountText);
        QCOMPARE(fields[4].second, vatText);
    }

    void qrLengthsAreUtf8Bytes()
    {
        const QString tenLetters = QStringLiteral("مطعمالبيتك");
        QCOMPARE(tenLetters.size(), 10);
        const QByteArray field = EInvoiceQr::field(1, tenLetters);
        // Each of these letters takes two bytes in UTF-8, so the length byte must be 20 and not
        // the 10 characters that QString counts.
        QCOMPARE(int(quint8(field[1])), 20);
        QCOMPARE(field.mid(2), tenLetters.toUtf8());
    }

    // One length byte can hold at most 255, and a cut may not split a character. Two-byte letters
    // therefore stop at 127 × 2 = 254, three-byte signs at 85 × 3 = 255 and four-byte characters
    // at 63 × 4 = 252.
    void qrLongValueIsCutAtACharacter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expectedLength");
        QTest::newRow("255 ASCII bytes fit") << QString(255, QLatin1Char('a')) << 255;
        QTest::newRow("256 ASCII bytes") << QString(256, QLatin1Char('a')) << 255;
        QTest::newRow("two-byte letters") << QString(200, QChar(0x0645)) << 254;
        QTest::newRow("three-byte signs") << QString(100, QChar(0x20AC)) << 255;
        QString emoji;
        for (int i = 0; i < 70; ++i) {
            // Each of these is two QChars in a QString, so this row also catches a cut between the
            // halves of a surrogate pair.
            emoji += QString::fromUcs4(U"\U0001F355");
        }
        QTest::newRow("four-byte characters") << emoji << 252;
    }

    void qrLongValueIsCutAtACharacter()
    {
        QFETCH(QString, value);
        QFETCH(int, expectedLength);
        const QByteArray field = EInvoiceQr::field(1, value);
        const int length = quint8(field[1]);
        QCOMPARE(length, expectedLength);
        QCOMPARE(field.size(), 2 + length);
        const QByteArray kept = field.mid(2);
        // Valid UTF-8 that starts the original text.
        QCOMPARE(QString::fromUtf8(kept).toUtf8(), kept);
        QVERIFY(value.startsWith(QString::fromUtf8(kept)));
        // A split character would decode to the replacement sign, which none of the inputs
        // contains.
        QVERIFY(!QString::fromUtf8(kept).contains(QChar::ReplacementCharacter));
    }

    void secondStage()
    {
        // Before any settings are put in, the second stage counts as off.
        QVERIFY(!EInvoiceQr::isSecondStageActivated());
        restaurant().setRestaurantSettingsForTest(std::make_shared<RestaurantSettings>(
            RestaurantSettings::fromJson(Json {{"is_phase_two_compliance", true}})));
        QVERIFY(isSecondStageActivated());
        // Settings without the key must also switch it off again, which shows that the answer
        // follows the current settings and is not remembered.
        restaurant().setRestaurantSettingsForTest(
            std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(Json::object())));
        QVERIFY(!isSecondStageActivated());
    }
};

// Gives the program a core application without a display. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(IdentifiersTest)
#include "tst_identifiers.moc"
