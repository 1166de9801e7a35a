/*
 * Tests the life of a cashier's shift: starting, pausing, resuming and ending it, its order
 * counter, its expiry and the cash in the register. The provider talks to a fake back end and
 * keeps its rows in a database that the tests read back directly, so memory, storage and sent
 * requests can be compared. A start leaves a row only once the server has confirmed it with an id.
 * An end needs its report first, then the server's confirmation, and only then is the shift saved
 * as ended and printed. Replaceable links supply the report, the orders' cash and the printing.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shift/standard_shift_ending_links.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "orm/norvane_connection_registry.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

using ShiftRows = QList<QPair<QString, int>>;

namespace {

// The user that login() and saveShift() take by default. It is also the first digit of the shift
// identifiers expected below, such as 5260109080507.
const qint64 userId = 5;

// Fixture JSON is written with single quotes to keep it readable here.
Json parse(const QString &text)
{
    // Works on a copy, since replace() changes the string in place. Each single quote becomes a
    // double one, so a fixture text cannot contain an apostrophe.
    QString json = text;
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return JsonText::parse(json);
}

QString api(const QString &endPoint)
{
    return QStringLiteral("/api/v1/") + endPoint;
}

// The limit of 10 seconds lies above the client time-outs of at most 2 seconds set in these tests,
// so a request that times out still ends with its own result. A task can only be moved, so a named
// one has to be passed with std::move.
template<class T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

// Takes the rows of all users and states, so an empty list means that a failed start left nothing
// at all.
QList<Shift> allShifts()
{
    return await(Shift().select().toList());
}

// Reads the row from the database, not the provider's copy, so a change made only in memory is
// noticed.
std::optional<Shift> storedShift(qint64 id)
{
    return await(Shift().getById(id));
}

// A shift row as the back-end confirmed it (or not, without a server id).
qint64 saveShift(std::optional<QString> serverId, std::optional<qint64> status, qint64 user = userId,
    std::optional<QDateTime> startAt = std::nullopt)
{
    Shift shift;
    shift.server_id = serverId;
    // The tests below show the states: 0 after a start, 1 paused, 2 resumed, 3 ended.
    shift.status_index = status;
    shift.user_id = user;
    // For example "shift-9" for server id 9, and "shift-local" for a shift without one. The order
    // counter is stored under this text.
    shift.uuid = QStringLiteral("shift-%1").arg(serverId.value_or("local"));
    shift.start_at = startAt;
    shift.start_drawer_amount = 0;
    const auto id = await(shift.save());
    if (!id) {
        // QVERIFY returns without a value, so it cannot be used in a function that has a result;
        // throwing stops the test instead of going on with an invalid id.
        throw std::runtime_error("shift not saved");
    }
    return *id;
}

// The counter item as it is in the preferences file on disk, not in memory.
std::optional<QString> counterOnDisk(const QString &shiftUuid)
{
    // Opening the file itself proves that the number was written out. A file that cannot be
    // opened, is no JSON object or lacks the key gives no value.
    QFile file(PreferencesFileStore::filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const Json stored = JsonText::parse(QByteArrayView(file.readAll()));
    // Owner prefix, shift identifier and suffix together, for example "Instance of
    // 'ShiftProvider'5260109080507_shiftIncrementalNumber".
    const std::string key
        = "Instance of 'ShiftProvider'" + shiftUuid.toStdString() + "_shiftIncrementalNumber";
    if (!stored.is_object() || !stored.contains(key)) {
        return std::nullopt;
    }
    return JsonText::stringValue(stored.at(key));
}

} // namespace

class ShiftServiceTest : public QObject
{
    Q_OBJECT

    // The shift-ending links: the standard ones unless a test sets one.
    struct Links : StandardShiftEndingLinks
    {
        // An empty function means the standard behaviour. The choice is made at each call, so a
        // test can set one after the provider has been created.
        std::function<QCoro::Task<double>(const Shift &)> cash;
        std::function<QCoro::Task<ShiftEndingReport>(const Shift &)> report;
        std::function<QCoro::Task<void>(const Shift &, const ShiftEndingReport &)> print;

        QCoro::Task<double> ordersCash(const Shift &shift) override
        {
            return cash ? cash(shift) : StandardShiftEndingLinks::ordersCash(shift);
        }
        QCoro::Task<ShiftEndingReport> endShiftReport(const Shift &shift) override
        {
            return report ? report(shift) : StandardShiftEndingLinks::endShiftReport(shift);
        }
        QCoro::Task<void> printShiftReceipt(const Shift &shift, const ShiftEndingReport &ending) override
        {
            return print ? print(shift, ending) : StandardShiftEndingLinks::printShiftReceipt(shift, ending);
        }
    };
    // Declared before the fixture on purpose: members are destroyed in reverse order, and the
    // registry in the fixture refers to this object.
    std::optional<Links> m_links;
    std::optional<ServiceTestFixture> f;

    ShiftProvider &shifts() { return f->registry().read<ShiftProvider>(); }

    // Puts a session in place without any request, so the back end's count stays at what the test
    // itself causes. Passing no id gives a session whose user has none, and another token lets a
    // test tell the session's token from the shift's.
    void login(std::optional<qint64> id = userId, const QString &token = QStringLiteral("token-1"))
    {
        Auth auth;
        auth.token = token;
        User user;
        user.id = id;
        user.membership_no = QStringLiteral("M77");
        user.branch_id = 2;
        auth.user = user;
        f->registry().read<AuthorizationProvider>().setAuthForTest(auth);
    }

    // The id is sent as text here; another test sends it as a number, and both are accepted.
    void confirmStarts(const QString &id = QStringLiteral("57"))
    {
        f->backend().setReply(
            "POST", api("createShift"), FakeReply::json({{"id", id.toStdString()}, {"shift_number", "A12"}}));
    }

    // A fixed shift report in place of the one read from the database.
    void plugInTheReport(QList<ShiftEndingReport> *printed = nullptr)
    {
        // The estimated cash of 80.5 is the value that tests look for in the sent request and in
        // the printed report.
        m_links->report = [](const Shift &) -> QCoro::Task<ShiftEndingReport> {
            ShiftEndingReport report;
            report.estimatedCash = 80.5;
            co_return report;
        };
        // The captured pointer belongs to the lambda and not to the coroutine's frame, so the
        // lambda has to outlive the task; it does, being kept in m_links. The co_return is what
        // makes a body without any waiting a coroutine.
        m_links->print = [printed](const Shift &, const ShiftEndingReport &report) -> QCoro::Task<void> {
            if (printed) {
                printed->append(report);
            }
            co_return;
        };
    }

private Q_SLOTS:
    // Done once because the trust holds for the process and not for a single fixture.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        // The links must exist before they are registered, and the fixture before login() can
        // reach its registry. The seconds of the clock matter too, since the shift identifier is
        // built from them.
        m_links.emplace();
        f.emplace(
            ServiceTestFixture::Options {.clockAt = QDateTime(QDate(2026, 1, 9), QTime(8, 5, 7), Qt::UTC)});
        f->registry().use<ShiftEndingLinks>(*m_links);
        login();
    }

    void cleanup()
    {
        // The fixture goes first, while the links that its registry refers to are still alive.
        f.reset();
        m_links.reset();
    }

    // The identifier is the user id followed by year, month, day, hour, minute and second in UTC.
    // User 5 at 2026-01-09 08:05:07 gives 5, 26, 01, 09, 08, 05, 07, that is 5260109080507.
    void theShiftIdentifierIsUserIdAndTheUtcMoment_data()
    {
        QTest::addColumn<std::optional<qint64>>("user");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2026") << std::optional<qint64>(5)
                              << QDateTime(QDate(2026, 1, 9), QTime(8, 5, 7), Qt::UTC)
                              << "526010908"
                                 "0507";
        // The year is a plain number without a leading zero, so 2009 adds "9" and the result is
        // one digit shorter than padding would make it: 12, 9, 11, 30, 23, 59, 01.
        QTest::newRow("year 09") << std::optional<qint64>(12)
                                 << QDateTime(QDate(2009, 11, 30), QTime(23, 59, 1), Qt::UTC)
                                 << "129113023"
                                    "5901";
        // A missing user id counts as 0.
        QTest::newRow("no user") << std::optional<qint64>()
                                 << QDateTime(QDate(2030, 6, 1), QTime(0, 0), Qt::UTC) << "0300601000000";
        // 11:00 at three hours ahead of UTC is 08:00 UTC, hence the 08 in the result.
        QTest::newRow("local time given")
            << std::optional<qint64>(1)
            << QDateTime(QDate(2026, 1, 9), QTime(11, 0), Qt::OffsetFromUTC, 3 * 3600) << "1260109080000";
    }

    void theShiftIdentifierIsUserIdAndTheUtcMoment()
    {
        QFETCH(std::optional<qint64>, user);
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(_createShiftUUID(user, moment), expected);
    }

    void aConfirmedStartMakesTheActiveShift()
    {
        confirmStarts();
        QCOMPARE(await(shifts().startShift(150.5)), std::nullopt);
        QVERIFY(shifts().activeShift());
        const Shift active = *shifts().activeShift();
        QCOMPARE(active.server_id, std::optional<QString>("57"));
        QCOMPARE(active.server_shift_number, std::optional<QString>("A12"));
        QCOMPARE(active.status_index, std::optional<qint64>(0));
        // User 5 and the fixture's clock give this identifier, so it would change with either of
        // them.
        QCOMPARE(active.uuid, std::optional<QString>("5260109080507"));
        QCOMPARE(active.token, std::optional<QString>("token-1"));
        QCOMPARE(active.membership_number, std::optional<QString>("M77"));
        QCOMPARE(active.branch_id, std::optional<qint64>(2));
        QCOMPARE(active.start_drawer_amount, std::optional<double>(150.5));

        const RecordedRequest request = f->backend().lastRequest();
        // Compared byte by byte, which fixes the order of the members, the amount being sent as
        // text and the start time being UTC with milliseconds.
        QCOMPARE(request.body,
            QByteArray("{\"uuid\":\"5260109080507\",\"last_shift_amount\":\"150.5\","
                       "\"start_at\":\"2026-01-09T08:05:07.000Z\"}"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));

        // The row is read back, since a provider that kept the confirmed shift only in memory
        // would pass the checks above and lose it at the next start.
        const auto stored = storedShift(*active.id);
        QVERIFY(stored);
        QCOMPARE(stored->server_id, std::optional<QString>("57"));
        QCOMPARE(stored->status_index, std::optional<qint64>(0));
        QCOMPARE(stored->start_at, f->clock().now());
    }

    void theOrderCounterContinuesAcrossARestart()
    {
        confirmStarts();
        QCOMPARE(await(shifts().startShift(0)), std::nullopt);
        const QString uuid = *shifts().activeShift()->uuid;
        QCOMPARE(await(shifts().shiftIncrementalNumber()), 1);
        QCOMPARE(await(shifts().shiftIncrementalNumber()), 2);
        QCOMPARE(await(shifts().shiftIncrementalNumber()), 3);
        // On disk before the number was handed out, without any flush here.
        QCOMPARE(counterOnDisk(uuid), std::optional<QString>("3"));

        // A second provider knows nothing but the database and the preferences, just as after a
        // restart. It has to find the same shift and go on with 4, because a repeated number would
        // be given to two orders.
        ShiftProvider restarted;
        await(restarted.init());
        QVERIFY(restarted.activeShift());
        QCOMPARE(restarted.activeShift()->uuid, std::optional<QString>(uuid));
        QCOMPARE(await(restarted.shiftIncrementalNumber()), 4);
    }

    void overlappingRequestsNeverShareANumber()
    {
        confirmStarts();
        QCOMPARE(await(shifts().startShift(0)), std::nullopt);
        // A fresh provider has not read the stored counter yet, so the five calls below overlap
        // while it is still to be loaded, when two of them could most easily take the same value.
        ShiftProvider restarted;
        await(restarted.init());
        std::vector<QCoro::Task<qint64>> pending;
        // The tasks are collected without waiting for any of them; awaiting each one here would
        // run them one after another and test nothing.
        for (int i = 0; i < 5; ++i) {
            pending.push_back(restarted.shiftIncrementalNumber());
        }
        QList<qint64> numbers;
        for (auto &task : pending) {
            numbers << await(std::move(task));
        }
        // Which call gets which number is left open. What counts is that 1 to 5 are each given out
        // once, without a gap.
        std::sort(numbers.begin(), numbers.end());
        QCOMPARE(numbers, QList<qint64>({1, 2, 3, 4, 5}));
    }

    void anUnreadableCounterRestartsAtOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("text") << "abc";
        QTest::newRow("empty") << "";
        // A null string marks the case in which the test saves no counter at all; it is recognised
        // by isNull() below.
        QTest::newRow("missing") << QString();
    }

    void anUnreadableCounterRestartsAtOne()
    {
        QFETCH(QString, stored);
        saveShift(QStringLiteral("9"), 0);
        ShiftProvider &provider = shifts();
        await(provider.init());
        QVERIFY(provider.activeShift());
        if (!stored.isNull()) {
            // Saved under the name that the provider uses, after the shift is known but before the
            // first number is asked for, so that the first request meets this value.
            await(SharedPreferencesController::saveItem(
                stored, *provider.activeShift()->uuid + "_shiftIncrementalNumber", &provider));
        }
        QCOMPARE(await(provider.shiftIncrementalNumber()), 1);
    }

    // The counter is kept under the identifier of the shift, here "shift-1" and "shift-2", so two
    // staff members on one device each count from 1.
    void anotherStaffMembersShiftKeepsItsOwnCounter()
    {
        const qint64 first = saveShift(QStringLiteral("1"), 0, userId);
        saveShift(QStringLiteral("2"), 0, 6);
        ShiftProvider &provider = shifts();
        await(provider.init());
        QCOMPARE(provider.activeShift()->id, std::optional<qint64>(first));
        QCOMPARE(await(provider.shiftIncrementalNumber()), 1);
        QCOMPARE(await(provider.shiftIncrementalNumber()), 2);
        login(6);
        // Changing the session does not by itself change the active shift. This call looks for the
        // new user's shift, and the next number then comes from that shift's counter.
        await(provider.isThereAnActiveShift());
        QCOMPARE(await(provider.shiftIncrementalNumber()), 1);
    }

    // A 200 reply is not enough: the id must be a whole number, as a number or as text. The
    // server's message is shown when there is one. "timeout" and "network" are markers that the
    // test replaces with the real text.
    void anUnconfirmedStartLeavesNoRow_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters") << FakeReply::json(parse("{'id': 'abc', 'shift_number': 'A1'}"))
                                 << "Failed to create shift on the server";
        QTest::newRow("no id") << FakeReply::json(parse("{'shift_number': 'A1'}"))
                               << "Failed to create shift on the server";
        QTest::newRow("empty id") << FakeReply::json(parse("{'id': ''}"))
                                  << "Failed to create shift on the server";
        QTest::newRow("real id") << FakeReply::json(parse("{'id': 5.5}"))
                                 << "Failed to create shift on the server";
        QTest::newRow("list") << FakeReply::json(parse("[57]")) << "Failed to create shift on the server";
        QTest::newRow("server message")
            << FakeReply::json(parse("{'message': 'Shift already open'}"), 409) << "Shift already open";
        QTest::newRow("time-out") << FakeReply::silence() << "timeout";
        QTest::newRow("dropped") << FakeReply::dropConnection() << "network";
    }

    void anUnconfirmedStartLeavesNoRow()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, expected);
        // Long enough for the connection and its handshake under a loaded
        // machine: the request must reach the server before the client gives
        // up, or the time-out would say nothing about what was sent.
        ShortPeriods shorter;
        shorter.set(QStringLiteral("createShiftTimeout"), 2s);
        f->backend().setReply("POST", api("createShift"), reply);
        const auto result = await(shifts().startShift(10));
        QVERIFY(result);
        // The wording of these two errors is taken from the function that produces it, so this
        // test need not change when the wording does.
        ApiResponse failure;
        failure.isTimeout = expected == "timeout";
        failure.isNetworkError = expected == "network";
        const QString text = failure.isTimeout || failure.isNetworkError
            ? MainApiController::handlingErrorFromApiResponse(failure)
            : expected;
        QCOMPARE(*result, text);
        QVERIFY(!shifts().activeShift());
        // Neither memory nor the database may keep a shift that the server has not confirmed.
        QVERIFY(allShifts().isEmpty());
        QVERIFY(f->backend().requestCount() >= 1);
    }

    void aReplyWithoutShiftNumberStillStarts()
    {
        // The id comes as a JSON number and is kept as the text "58". The shift number may be
        // missing; the id may not.
        f->backend().setReply("POST", api("createShift"), FakeReply::json(parse("{'id': 58}")));
        QCOMPARE(await(shifts().startShift(0)), std::nullopt);
        QCOMPARE(shifts().activeShift()->server_id, std::optional<QString>("58"));
        QCOMPARE(shifts().activeShift()->server_shift_number, std::nullopt);
    }

    void withoutASessionNothingStarts()
    {
        f->registry().read<AuthorizationProvider>().setAuthForTest(std::nullopt);
        QCOMPARE(await(shifts().startShift(0)), std::optional<QString>("No user logged-in"));
        // The refusal comes before the request, so the server cannot be left with a shift that
        // this device does not know.
        QCOMPARE(f->backend().requestCount(), 0);
        QVERIFY(allShifts().isEmpty());
    }

    // Only the newest row of the user that has a server id is looked at, and its state decides: 0,
    // 1 and 2 make it active, 3 or an unknown value such as 7 gives none.
    void theActiveShiftIsTheNewestConfirmedOneOfTheUser_data()
    {
        QTest::addColumn<ShiftRows>("rows"); // server id ("" none, "other" another user), status
        QTest::addColumn<int>("expectedRow"); // index into rows, -1 none
        using Rows = ShiftRows;
        QTest::newRow("one open") << Rows {{"1", 0}} << 0;
        QTest::newRow("unconfirmed only") << Rows {{"", 0}} << -1;
        QTest::newRow("newer unconfirmed ignored") << Rows {{"1", 2}, {"", 0}} << 0;
        // The rows are saved in this order, so "2" is the newer one. It has ended, and the search
        // does not go back to "1" although that is still open.
        QTest::newRow("newer ended hides older open") << Rows {{"1", 0}, {"2", 3}} << -1;
        QTest::newRow("paused counts") << Rows {{"1", 1}} << 0;
        QTest::newRow("unknown status") << Rows {{"1", 7}} << -1;
        QTest::newRow("another user's") << Rows {{"1", 0}, {"other", 0}} << 0;
    }

    void theActiveShiftIsTheNewestConfirmedOneOfTheUser()
    {
        QFETCH(ShiftRows, rows);
        QFETCH(int, expectedRow);
        QList<qint64> ids;
        for (const auto &[server, status] : rows) {
            // "other" stands for a confirmed shift of user 77. It is saved last, so it would win
            // if the user were not compared.
            if (server == "other") {
                ids << saveShift(QStringLiteral("99"), status, 77);
            } else {
                ids << saveShift(server.isEmpty() ? std::nullopt : std::optional<QString>(server), status);
            }
        }
        ShiftProvider &provider = shifts();
        // An active shift is set beforehand, so the rows that expect none also show that the
        // search clears it.
        provider.setActiveShiftForTest(Shift());
        const auto found = await(provider.isThereAnActiveShift());
        if (expectedRow < 0) {
            QVERIFY(!found);
            QVERIFY(!provider.activeShift());
        } else {
            QVERIFY(found);
            QCOMPARE(found->id, std::optional<qint64>(ids.at(expectedRow)));
            QCOMPARE(provider.activeShift()->id, found->id);
        }
    }

    void withoutAUserTheActiveShiftStays()
    {
        saveShift(QStringLiteral("1"), 0);
        ShiftProvider &provider = shifts();
        Shift held;
        held.uuid = QStringLiteral("held");
        provider.setActiveShiftForTest(held);
        // The session now has a user without an id. No shift can be looked up for it, so the call
        // finds none but leaves the held shift alone, unlike a search that ran and found nothing.
        login(std::nullopt);
        QVERIFY(!await(provider.isThereAnActiveShift()));
        QCOMPARE(provider.activeShift()->uuid, std::optional<QString>("held"));
    }

    // The distance between start and now is cut to whole hours and expires from 24 on. 23 hours 59
    // minutes count as 23 and are still valid. A start in the future, as after a change of the
    // clock, is measured the same way.
    void expiryCountsWholeHours_data()
    {
        QTest::addColumn<qint64>("startOffsetSeconds"); // start relative to now
        QTest::addColumn<bool>("expired");
        QTest::newRow("23 h 59 min ago") << qint64(-(23 * 3600 + 59 * 60)) << false;
        QTest::newRow("24 h ago") << qint64(-24 * 3600) << true;
        QTest::newRow("3 days ago") << qint64(-72 * 3600) << true;
        QTest::newRow("just now") << qint64(0) << false;
        QTest::newRow("23 h ahead") << qint64(23 * 3600) << false;
        QTest::newRow("24 h ahead") << qint64(24 * 3600) << true;
    }

    void expiryCountsWholeHours()
    {
        QFETCH(qint64, startOffsetSeconds);
        QFETCH(bool, expired);
        Shift shift;
        shift.start_at = f->clock().now().addSecs(startOffsetSeconds);
        // The shift is never saved: the answer needs only the active shift and the clock.
        shifts().setActiveShiftForTest(shift);
        QCOMPARE(shifts().isActiveShiftExpired(), expired);
    }

    // Without a start time no age can be worked out, and the answer is then expired rather than
    // still valid.
    void withoutAShiftOrStartItIsExpired()
    {
        QVERIFY(shifts().isActiveShiftExpired());
        shifts().setActiveShiftForTest(Shift());
        QVERIFY(shifts().isActiveShiftExpired());
    }

    void pauseAndResume()
    {
        const qint64 id = saveShift(QStringLiteral("1"), 0);
        ShiftProvider &provider = shifts();
        // The row exists, but before init() the provider has no active shift, so both calls are
        // refused.
        QVERIFY(!await(provider.pauseShift()));
        QVERIFY(!await(provider.resumeShift()));
        await(provider.init());

        QVERIFY(await(provider.pauseShift()));
        QCOMPARE(storedShift(id)->status_index, std::optional<qint64>(1));
        // A paused shift cannot be paused again, whereas resuming may be repeated. Pausing works
        // from 0 as well as from 2.
        QVERIFY(!await(provider.pauseShift()));
        QVERIFY(await(provider.resumeShift()));
        QCOMPARE(storedShift(id)->status_index, std::optional<qint64>(2));
        // Resuming a running shift sets resumed as well.
        QVERIFY(await(provider.resumeShift()));
        QVERIFY(await(provider.pauseShift()));

        // Only the copy in memory is set to ended. The row still has 1 from the last pause, so the
        // final comparison shows that the refused calls wrote nothing.
        Shift ended = *provider.activeShift();
        ended.status_index = 3;
        provider.setActiveShiftForTest(ended);
        QVERIFY(!await(provider.pauseShift()));
        QVERIFY(!await(provider.resumeShift()));
        QCOMPARE(storedShift(id)->status_index, std::optional<qint64>(1));
    }

    // The answer is true only for a successful reply whose status is "running". A 500 with that
    // same body counts as not running, as does a reply that comes too late.
    void theRunningCheck_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("running");
        QTest::newRow("running") << FakeReply::json(parse("{'status': 'running'}")) << true;
        QTest::newRow("ended") << FakeReply::json(parse("{'status': 'ended'}")) << false;
        QTest::newRow("no status") << FakeReply::json(parse("{}")) << false;
        QTest::newRow("server error") << FakeReply::json(parse("{'status': 'running'}"), 500) << false;
        QTest::newRow("unauthenticated")
            << FakeReply::json(parse("{'message': 'Unauthenticated.'}"), 401) << false;
        // The delay of 3 seconds is longer than the time-out of 2 seconds set in the test, so the
        // right answer arrives after the client has given up.
        QTest::newRow("time-out") << FakeReply::json(parse("{'status': 'running'}")).withDelay(3s) << false;
    }

    void theRunningCheck()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, running);
        // As for the start: the request reaches the server before the
        // client gives up, also on a loaded machine.
        ShortPeriods shorter;
        shorter.set(QStringLiteral("checkShiftStatusTimeout"), 2s);
        f->backend().setReply("POST", api("checkShiftStatus"), reply);
        QSignalSpy changed(&shifts(), &ShiftProvider::changed);
        QCOMPARE(await(shifts().checkShiftStatusIsRunning("57")), running);
        QCOMPARE(f->backend().lastRequest().body, QByteArray("{\"shift_id\":\"57\"}"));
        // Listeners are told once per check, whatever the outcome.
        QCOMPARE(changed.count(), 1);
        // Waits before the next two checks, so that a logout set off late by the 401 reply would
        // still be seen.
        TestWait::settle(5s);
        QCOMPARE(f->logouts(), 0);
        QVERIFY(f->registry().read<AuthorizationProvider>().isLoggedIn());
    }

    void aConfirmedEndSavesTheShiftAndPrints()
    {
        QList<ShiftEndingReport> printed;
        plugInTheReport(&printed);
        confirmStarts();
        QCOMPARE(await(shifts().startShift(100)), std::nullopt);
        const qint64 id = *shifts().activeShift()->id;
        // The session gets a new token after the start, so the token in the request shows whether
        // it was taken from the shift or from the session.
        login(userId, QStringLiteral("token-2"));
        // Moves the clock so that the time of the end differs from that of the start and cannot be
        // mixed up with it.
        f->clock().advance(2h);
        f->backend().setReply("POST", api("endShift"), FakeReply::json(parse("{}")));

        QCOMPARE(await(shifts().endShift(80.5)), std::nullopt);
        QVERIFY(!shifts().activeShift());
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().estimatedCash, 80.5);
        // The shift's own token, not the session's current one; the report's
        // keys are checked with the report.
        const Json sent = f->backend().lastRequest().json();
        QStringList keys;
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            keys.append(JsonText::toQString(it.key()));
        }
        // The keys are compared in the order in which they stand in the body, so a reordered body
        // fails as well.
        QCOMPARE(keys, (QStringList {"shift_id", "uuid", "token", "user_id", "shift_report"}));
        QVERIFY(sent["shift_id"] == Json("57"));
        QVERIFY(sent["uuid"] == Json("5260109080507"));
        QVERIFY(sent["token"] == Json("token-1"));
        // The user id is sent as text, although the shift holds it as a number.
        QVERIFY(sent["user_id"] == Json("5"));
        QVERIFY(sent["shift_report"]["estimated_cash"] == Json(80.5));
        const auto stored = storedShift(id);
        QCOMPARE(stored->status_index, std::optional<qint64>(3));
        QCOMPARE(stored->ended_at, f->clock().now());
        QCOMPARE(stored->end_drawer_amount, std::optional<double>(80.5));
        // The ended row is the user's newest one, so a new search finds no active shift.
        QVERIFY(!await(shifts().isThereAnActiveShift()));
    }

    void anUnconfirmedEndKeepsTheShiftRunning_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("server error") << FakeReply::json(parse("{'message': 'Try again'}"), 500);
        QTest::newRow("time-out") << FakeReply::silence();
    }

    void anUnconfirmedEndKeepsTheShiftRunning()
    {
        QFETCH(FakeReply, reply);
        ShortPeriods shorter;
        // Here the test checks only the state after the failure and not that the request arrived,
        // so a much shorter time-out will do.
        shorter.set(QStringLiteral("endShiftTimeout"), 300ms);
        QList<ShiftEndingReport> printed;
        plugInTheReport(&printed);
        confirmStarts();
        QCOMPARE(await(shifts().startShift(100)), std::nullopt);
        const qint64 id = *shifts().activeShift()->id;
        f->backend().setReply("POST", api("endShift"), reply);

        const auto result = await(shifts().endShift(70));
        QVERIFY(result);
        QVERIFY(shifts().activeShift());
        // The shift started with 0 but holds 2 after the failed end, so it counts as resumed and
        // can still be paused or ended.
        QCOMPARE(shifts().activeShift()->status_index, std::optional<qint64>(2));
        QCOMPARE(shifts().activeShift()->ended_at, std::nullopt);
        QVERIFY(printed.isEmpty());
        // The row has to agree with memory: an end time or drawer amount left there would make the
        // shift look ended after a restart.
        const auto stored = storedShift(id);
        QCOMPARE(stored->status_index, std::optional<qint64>(2));
        QCOMPARE(stored->ended_at, std::nullopt);
        QCOMPARE(stored->end_drawer_amount, std::nullopt);
        QVERIFY(await(shifts().isThereAnActiveShift()));
    }

    void anEndWithoutItsReportIsNotSent()
    {
        confirmStarts();
        QCOMPARE(await(shifts().startShift(100)), std::nullopt);
        // Drops the request of the start, so that the count below is that of endShift() alone.
        f->backend().clear();
        // A report that cannot be computed.
        m_links->report = [](const Shift &) -> QCoro::Task<ShiftEndingReport> {
            // The co_return after it is never reached but makes the lambda a coroutine, so the
            // exception is kept in the task and comes out where the provider awaits it, not at the
            // call.
            throw std::runtime_error("database gone");
            co_return ShiftEndingReport();
        };
        QVERIFY(await(shifts().endShift(70)));
        QCOMPARE(f->backend().requestCount(), 0);
        QVERIFY(shifts().activeShift());
        // Failing before the request leaves the shift in the same state as a refusal by the
        // server, so the end can be tried again.
        QCOMPARE(shifts().activeShift()->status_index, std::optional<qint64>(2));
        QCOMPARE(storedShift(*shifts().activeShift()->id)->ended_at, std::nullopt);
    }

    void endingWithoutAShift()
    {
        QCOMPARE(await(shifts().endShift(1)), std::optional<QString>("No active shift"));
    }

    void cashInTheRegister()
    {
        ShiftProvider &provider = shifts();
        // Without an active shift the amount is 0 and not an error.
        QCOMPARE(await(provider.currentCashAmountInRegister()), 0.0);

        Shift shift;
        shift.server_id = QStringLiteral("1");
        shift.status_index = 0;
        shift.user_id = userId;
        shift.start_drawer_amount = 200;
        const qint64 shiftId = *await(shift.save());
        await(provider.init());

        // Both withdrawals of this shift are taken off, with and without a payment id: 30 + 5 =
        // 35.
        Withdrawal first;
        first.shiftId = shiftId;
        first.amount = 30;
        await(first.save());
        Withdrawal card;
        card.shiftId = shiftId;
        card.amount = 5;
        card.payment_id = 2;
        await(card.save());
        Withdrawal other;
        // Belongs to another shift. Its amount is large, so counting it by mistake could not go
        // unnoticed.
        other.shiftId = shiftId + 100;
        other.amount = 1000;
        await(other.save());

        OrderInsurance deposit;
        deposit.shiftId = shiftId;
        deposit.amount = 100;
        deposit.insurance_number = QStringLiteral("5260109080");
        deposit.customer_phone_number = QStringLiteral("0500000000");
        deposit.customer_name = QStringLiteral("Sara");
        deposit.create_at = f->clock().now();
        const auto depositId = await(deposit.save());
        QVERIFY(depositId);
        RestaurantOrderPayment cash;
        // The cash of a deposit is what was handed over less the change, 100 - 20 = 80; the
        // deposit's own amount of 100 is not what counts.
        cash.orderInsuranceId = *depositId;
        cash.price = 100;
        cash.cash_inputted_amount = 100;
        cash.cash_remaining_amount = 20;
        await(cash.save());
        RestaurantOrderPayment cardPayment;
        // Hangs on the same deposit but has no cash amounts, so its price of 50 adds nothing to
        // the register.
        cardPayment.orderInsuranceId = *depositId;
        cardPayment.price = 50;
        await(cardPayment.save());

        OrderInsuranceRefund refund;
        refund.shiftId = shiftId;
        refund.amount = 10;
        const auto refundId = await(refund.save());
        QVERIFY(refundId);
        RestaurantOrderPayment refundCash;
        // Tied to the refund instead of the deposit, which is why the 10 in cash is subtracted and
        // not added.
        refundCash.orderInsuranceRefundId = *refundId;
        refundCash.cash_inputted_amount = 10;
        await(refundCash.save());

        // Replaces the sum over the orders with a fixed value, so the test needs no order rows.
        m_links->cash = [](const Shift &) -> QCoro::Task<double> { co_return 45.5; };
        // 200 + 45.5 (orders) + 80 (deposit cash) - 35 (withdrawals) - 10 (refund cash)
        QCOMPARE(await(provider.currentCashAmountInRegister()), 280.5);
    }
};

QTEST_GUILESS_MAIN(ShiftServiceTest)
#include "tst_shift_service.moc"
