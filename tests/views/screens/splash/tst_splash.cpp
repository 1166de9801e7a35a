/*
 * Checks where the application goes after the splash, or after a login, depending on the session,
 * the account type and the stored shift. The tests write a session and perhaps a shift to storage,
 * script the fake back-end, then push the splash or call afterLoginSuccessLogic(), and wait for
 * the expected page stack. Failures in the loader must be reported to the error sink without
 * stopping the routing. Each test owns its screen as a local, so the screen is gone before
 * cleanup() closes the database connections.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/auth.h"
#include "data/models/shift.h"
#include "data/models/user.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/json_text.h"
#include "logic/named_periods.h"
#include "orm/norvane_connection_registry.h"
#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/splash/splash_logic.h"
#include "views/screens/splash/splash_screen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
QString api(const QString &endPoint)
{
    return QStringLiteral("/api/v1/") + endPoint;
}

// The account type is the one part that varies, as it decides the page. User id 5 is the same as
// in storeShift(), so the stored shift belongs to this user.
Auth sessionOf(const QString &accountType)
{
    Auth auth;
    auth.token = QStringLiteral("token-1");
    User user;
    user.id = 5;
    user.staff_no = QStringLiteral("100200");
    user.membership_no = QStringLiteral("M77");
    user.branch_id = 2;
    user.account_type = accountType;
    auth.user = user;
    return auth;
}

// The session as the station stored it on its last run: encrypted, in the
// preferences store.
void storeSession(ScreenFixture &screen, const Auth &auth)
{
    // No splash has run yet at this point, so the storage has to be opened here before anything is
    // saved.
    TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
    TestWait::waitFor(SharedPreferencesController::saveItem(
                          AuthorizationProvider::encryptData(JsonText::dumpText(auth.toJson())),
                          AuthorizationProvider::authItem(), &screen.context().read<AuthorizationProvider>()),
        5s);
}

// Gives -1 when the save returns no id, the same value routing() uses for no shift row.
qint64 storeShift(qint64 status)
{
    Shift shift;
    shift.server_id = QStringLiteral("57");
    shift.status_index = status;
    shift.user_id = 5;
    shift.uuid = QStringLiteral("shift-57");
    shift.start_at = QDateTime::currentDateTimeUtc();
    shift.start_drawer_amount = 0;
    const std::optional<qint64> id = TestWait::waitFor(shift.save(), 5s);
    return id.value_or(-1);
}

// A missing row and a row without a status both come back empty, and an empty optional never
// equals an expected number.
std::optional<qint64> statusOfShift(qint64 id)
{
    const std::optional<Shift> shift = TestWait::waitFor(Shift().getById(id), 5s);
    return shift ? shift->status_index : std::nullopt;
}

// The order is from the bottom page to the top one: a dialog over the home screen gives home
// first, then the dialog.
QStringList pageNames(ScreenFixture &screen)
{
    QStringList names;
    for (QWidget *page : screen.navigator().pages()) {
        names << page->objectName();
    }
    return names;
}
} // namespace

class SplashTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedRecordingSink> m_sink;

private Q_SLOTS:
    void init()
    {
        m_sink = std::make_unique<ScopedRecordingSink>();
        // Both periods are shortened to keep the tests quick. The status timeout must stay well
        // below the 3 s of the slow reply in routing(), or that row would get its answer in time.
        NamedPeriods::setOverride(QStringLiteral("splashMinimumTime"), 300ms);
        NamedPeriods::setOverride(QStringLiteral("checkShiftStatusTimeout"), 300ms);
    }

    void cleanup()
    {
        NorvaneConnectionRegistry::instance().closeAll();
        // The overrides are shared by the whole process, so they are removed after each test.
        NamedPeriods::reset();
        m_sink.reset();
    }

    void withoutASessionTheLoginPageFollowsTheSplashAfterItsMinimumTime()
    {
        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        QElapsedTimer shown;
        // The clock starts before the splash is pushed, so the time measured covers at least the
        // whole life of the splash.
        shown.start();
        [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new SplashScreen);
        QCOMPARE(screen->topPage()->objectName(), QStringLiteral("splashScreen"));
        screen->screenshotBothLanguages(QStringLiteral("splash"), QStringLiteral("loading"));

        QVERIFY(TestWait::waitUntil(
            [&] { return screen->topPage()->objectName() == QStringLiteral("loginScreen"); }, 10s));
        QVERIFY2(shown.elapsed() >= 300, qPrintable(QString::number(shown.elapsed())));
        // The login page took the splash's place: nothing leads back to it.
        QCOMPARE(pageNames(*screen), QStringList {QStringLiteral("loginScreen")});
        screen.reset();
    }

    void aSessionWithoutATokenCountsAsLoggedOut()
    {
        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        Auth auth = sessionOf(QStringLiteral("cashier"));
        // The user data stays in place and only the token is missing, so the token alone must
        // decide.
        auth.token.reset();
        storeSession(*screen, auth);
        [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new SplashScreen);
        QVERIFY(TestWait::waitUntil(
            [&] { return screen->topPage()->objectName() == QStringLiteral("loginScreen"); }, 10s));
        screen.reset();
    }

    // The throwing factory has to be registered before the splash is pushed, so that the loader
    // meets it. The kitchen page still has to appear, which shows that the session restored
    // earlier in the loader is kept when a later step fails.
    void theSplashRoutesAlsoWhenTheLoaderFails()
    {
        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        storeSession(*screen, sessionOf(QStringLiteral("kds")));
        // The shift service cannot be built: the last step of the loader throws.
        screen->registry().add<ShiftProvider>(
            []() -> std::unique_ptr<ShiftProvider> { throw std::runtime_error("no shift service today"); });
        [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new SplashScreen);
        QVERIFY(TestWait::waitUntil(
            [&] { return screen->topPage()->objectName() == QStringLiteral("kdsScreen"); }, 10s));
        bool reported = false;
        // Other errors may be recorded as well, so the loop looks for this one among all events.
        for (const ErrorEvent &event : (*m_sink)->events()) {
            reported = reported || event.message.contains(QStringLiteral("no shift service today"));
        }
        QVERIFY(reported);
        screen.reset();
    }

    // The folder takes the path of the store's file and holds a subfolder, so it is not empty. It
    // has to exist before the splash opens the storage.
    void aPreferencesStoreThatCannotBeOpenedIsReportedAndTheStartGoesOn()
    {
        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        // A folder where the store's file should be: neither readable nor removable as a file.
        QVERIFY(QDir().mkpath(PreferencesFileStore::filePath() + QStringLiteral("/occupied")));
        [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new SplashScreen);
        QVERIFY(TestWait::waitUntil(
            [&] { return screen->topPage()->objectName() == QStringLiteral("loginScreen"); }, 10s));
        bool reported = false;
        for (const ErrorEvent &event : (*m_sink)->events()) {
            reported = reported || event.type == QStringLiteral("PreferencesStoreError");
        }
        QVERIFY(reported);
        screen.reset();
    }

    void routing_data()
    {
        QTest::addColumn<QString>("accountType");
        // The rows show two of the status values at work: 1 is a paused shift, 2 a running one.
        QTest::addColumn<int>("storedShiftStatus"); // -1: no shift row
        QTest::addColumn<QString>("shiftStatusReply"); // "running", "ended", "slow", "down"
        QTest::addColumn<bool>("serverReachable");
        QTest::addColumn<bool>("fromSplash");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("shiftStatusAfter"); // -1: no shift row
        QTest::addColumn<bool>("shiftAsked");

        const QString home = QStringLiteral("homeScreen");
        const QString dialog = QStringLiteral("shiftPausedDialog");
        const QString start = QStringLiteral("startEmployeeShiftScreen");
        // A running shift is stored, yet it is neither asked about nor changed: this account type
        // does not deal with shifts. The next row shows the same after a login.
        QTest::newRow("kitchen display") << "kds" << 2 << "running" << true << true
                                         << QStringList {QStringLiteral("kdsScreen")} << 2 << false;
        QTest::newRow("payment terminal")
            << "terminal" << 2 << "running" << true << false
            << QStringList {QStringLiteral("paymentTerminalScreen")} << 2 << false;
        // Without a shift row there is nothing to ask the back-end about, so the start page comes
        // at once.
        QTest::newRow("cashier without a shift")
            << "cashier" << -1 << "running" << true << true << QStringList {start} << -1 << false;
        // Coming from the splash pauses the shift, 2 to 1, and puts the pause dialog over the home
        // screen.
        QTest::newRow("running, from the splash")
            << "cashier" << 2 << "running" << true << true << QStringList {home, dialog} << 1 << true;
        // The opposite way: a login resumes the paused shift, 1 to 2, and shows no dialog.
        QTest::newRow("running, after a login")
            << "cashier" << 1 << "running" << true << false << QStringList {home} << 2 << true;
        // The status reply takes 3 s against a timeout of 300 ms, and the server check fails too.
        // The shift is then kept and handled like a running one, so a lost connection does not end
        // it.
        QTest::newRow("no answer, server down, from the splash")
            << "cashier" << 0 << "slow" << false << true << QStringList {home, dialog} << 1 << true;
        QTest::newRow("not running, server down, after a login")
            << "cashier" << 0 << "down" << false << false << QStringList {home} << 2 << true;
        // Here the server can be reached, so its answer counts and a new shift has to be started.
        // The stored row keeps its status 2.
        QTest::newRow("not running, server reachable")
            << "cashier" << 2 << "ended" << true << true << QStringList {start} << 2 << true;
        QTest::newRow("already paused, from the splash")
            << "cashier" << 1 << "running" << true << true << QStringList {home, dialog} << 1 << true;
    }

    void routing()
    {
        QFETCH(QString, accountType);
        QFETCH(int, storedShiftStatus);
        QFETCH(QString, shiftStatusReply);
        QFETCH(bool, serverReachable);
        QFETCH(bool, fromSplash);
        QFETCH(QStringList, pages);
        QFETCH(int, shiftStatusAfter);
        QFETCH(bool, shiftAsked);

        auto screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        FakeBackend &backend = screen->backend();
        if (shiftStatusReply == QStringLiteral("down")) {
            backend.setReply("POST", api("checkShiftStatus"), FakeReply::dropConnection());
        } else if (shiftStatusReply == QStringLiteral("slow")) {
            // The text says "running", but it comes too late to be used.
            backend.setReply(
                "POST", api("checkShiftStatus"), FakeReply::json({{"status", "running"}}).withDelay(3s));
        } else {
            backend.setReply("POST", api("checkShiftStatus"),
                FakeReply::json({{"status", shiftStatusReply.toStdString()}}));
        }
        // This second check tells a shift that is really over from a server that cannot be
        // reached.
        backend.setReply("GET", api("checkServerConnection"),
            serverReachable ? FakeReply::json({{"time", "2026-12-19T10:00:00.000000Z"}})
                            : FakeReply::dropConnection());

        const Auth auth = sessionOf(accountType);
        storeSession(*screen, auth);
        const qint64 shiftId = storedShiftStatus >= 0 ? storeShift(storedShiftStatus) : -1;

        if (fromSplash) {
            [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new SplashScreen);
        } else {
            // As the login page does once the back-end accepted the staff member.
            screen->context().read<AuthorizationProvider>().setAuthForTest(auth);
            // The blank widget takes the place of the login page. The expected stacks do not
            // contain it, so the routing has to remove it.
            [[maybe_unused]] auto pushed = AppNavigationHandler::pushPage(new QWidget);
            TestWait::waitFor(afterLoginSuccessLogic(false), 10s);
        }
        // The whole stack is compared, not just the top page, so a page left underneath fails the
        // row. The message then lists the pages found.
        QVERIFY2(TestWait::waitUntil([&] { return pageNames(*screen) == pages; }, 10s),
            qPrintable(pageNames(*screen).join(QLatin1Char(' '))));
        if (shiftId >= 0) {
            // The new status may be written after the page appears, so the row is polled for.
            QVERIFY(TestWait::waitUntil([&] { return statusOfShift(shiftId) == shiftStatusAfter; }, 5s));
        }
        // Checked after the pages have settled, so that a request sent during the routing is
        // already recorded.
        QCOMPARE(!backend.requests("POST", api("checkShiftStatus")).isEmpty(), shiftAsked);
        if (pages.contains(QStringLiteral("shiftPausedDialog"))) {
            // The locked dialog cannot be dismissed with a click beside it.
            QTest::mouseClick(&screen->root(), Qt::LeftButton, {}, QPoint(5, 5));
            ScreenFixture::settle();
            QCOMPARE(pageNames(*screen), pages);
        }
        screen.reset();
    }
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
