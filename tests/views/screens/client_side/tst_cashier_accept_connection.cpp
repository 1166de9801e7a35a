/*
 * Tests the cashier's dialog for a display that asks to pair, with this program as the cashier and
 * a StationPeer as the display, both in one process on two loopback addresses. The request travels
 * over real sockets from the peer to the station server, whose routes lead to the standard link,
 * and the dialog opens on the fixture's window. Each test then accepts, rejects or lets the
 * countdown end, and checks the outcome on both sides. Every test gets a fresh station, fixture
 * and peer, which have to be torn down in the reverse order of their creation.
 */
#include "station_peer.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/auth.h"
#include "data/models/user.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/station_link_routes.h"
#include "orm/norvane_connection_registry.h"
#include "support/screen_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/screens/client_side/cashier_accept_client_connection.h"
#include "views/screens/client_side/timeout_timer_label.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// All stations share one port, so they need different loopback addresses to listen side by side.
const QString kCashierIp = QStringLiteral("127.0.0.1");
const QString kDisplayIp = QStringLiteral("127.0.0.2");

bool wait(const std::function<bool()> &condition)
{
    return TestWait::waitUntil(condition, 5s);
}
} // namespace

// This program is the cashier; the customer display is a scripted station.
class CashierAcceptConnectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StationNetworkEnvironment> m_own;
    // Declared after `m_own` because the network provider inside the fixture calls functions that
    // point into it.
    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<StationPeer> m_display;

    ScreenFixture &screen() { return *m_screen; }
    template<class T> T &service() { return screen().registry().read<T>(); }

    void click(const QString &name) { screen().click(name); }

    // A widget can be found while it is hidden, so being found alone does not count as shown.
    bool shown(const QString &name) const
    {
        auto *widget = m_screen->find(name);
        return widget && widget->isVisible();
    }

    // The display asks; the accept dialog opens over the page shown.
    void displayAsks()
    {
        // The call does not wait for the cashier. The request arrives through the event loop,
        // which `wait` keeps running until the dialog is visible.
        m_display->display->connectToTavrixWithIp(kCashierIp);
        QVERIFY(wait([&] { return shown(QStringLiteral("cashierAcceptClientConnection")); }));
    }

    // Reads the countdown label inside the reject button. The button must exist, so the dialog has
    // to be open when this is called.
    QString rejectCaption() const
    {
        auto *label = m_screen->find(QStringLiteral("rejectClientConnection"))
                          ->findChild<TimeoutTimerLabel *>(QStringLiteral("timeoutTimerLabel"));
        return label ? label->text() : QString();
    }

private slots:
    // The cashier under test uses the standard link environment, while the peer fills one of its
    // own. Both need the same port to reach each other.
    void initTestCase() { StationLinkEnvironment::standard()->port = stationTestPort(); }

    void init()
    {
        m_own = std::make_unique<StationNetworkEnvironment>(kCashierIp, QStringLiteral("cashier-1"));
        m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        // A copy of the environment goes into the factory, but its functions still point at
        // `m_own`, which has to outlive the provider.
        const LocalSynchronizationEnvironment environment = m_own->environment;
        screen().registry().add<LocalSynchronizationProvider>([environment] {
            auto network = std::make_unique<LocalSynchronizationProvider>(environment);
            LocalSynchronizationProvider *raw = network.get();
            registerStationLinkRoutes(
                [raw](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
                    raw->setRouteHandler(route, std::move(handler), std::move(check));
                },
                StationLink::standard());
            return network;
        });
        User user;
        user.id = 3;
        user.first_name = QStringLiteral("Sara");
        user.last_name = QStringLiteral("Ali");
        user.membership_no = QStringLiteral("M-100");
        user.account_type = QStringLiteral("cashier");
        Auth auth;
        auth.user = user;
        auth.token = QStringLiteral("token");
        // The logged-in cashier comes from the AuthorizationProvider; the session in `m_own` stays
        // empty.
        service<AuthorizationProvider>().setAuthForTest(auth);
        TestWait::waitFor(service<LocalSynchronizationProvider>().init(), 10s);
        // A bare page for the dialog to open over. Its name shows later that closing the dialog
        // uncovered this page and did not remove it.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("cashierPage"));
        AppNavigationHandler::pushPage(page);
        // Neither a name nor a shift, and the last argument switches the peer to display mode.
        m_display = std::make_unique<StationPeer>(
            kDisplayIp, QStringLiteral("display-1"), std::nullopt, std::nullopt, true);
        QVERIFY(m_display->start());
    }

    // The cashier disconnects while the display is still listening, and settling lets the
    // remaining messages run out before either side is destroyed. `m_screen` is checked because
    // init may have stopped early. The database connections are closed last, when the fixture is
    // gone.
    void cleanup()
    {
        if (m_screen) {
            TestWait::waitFor(
                service<CashierSideForClientScreenProvider>().cashierDisconnectFromClient(), 5s);
        }
        TestWait::settle();
        m_display.reset();
        m_screen.reset();
        m_own.reset();
        NorvaneConnectionRegistry::instance().closeAll();
    }

    void acceptingPairsAndSendsTheSnapshot()
    {
        displayAsks();
        // The display holds the code of its own request, so equal numbers on both sides show that
        // the dialog belongs to that request.
        const int code = m_display->display->deviceConnectingTo()->confirmCode;
        QCOMPARE(
            screen().find<QLabel>(QStringLiteral("acceptConnectionCode"))->text(), QString::number(code));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("acceptConnectionTitle"))->text(),
            QStringLiteral("طلب اتصال من شاشة عميل"));
        // The seconds are left out of the comparison because this test runs on the real clock.
        QVERIFY(rejectCaption().startsWith(QStringLiteral("رفض 0:")));
        screen().screenshotBothLanguages(
            QStringLiteral("cashier-accept-connection"), QStringLiteral("request"));
        click(QStringLiteral("acceptClientConnection"));
        QVERIFY(wait([&] { return m_display->display->myTavrixDevice().has_value(); }));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("cashierAcceptClientConnection")); }));
        QVERIFY(service<CashierSideForClientScreenProvider>().isPaired());
        // The menu snapshot follows the decision.
        QVERIFY(wait([&] { return m_display->display->productsSettingsFromCashier().has_value(); }));
        QCOMPARE(screen().topPage()->objectName(), QStringLiteral("cashierPage"));
    }

    void rejectingSendsNothingMore_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << QStringLiteral("button");
        QTest::newRow("tap outside, confirmed") << QStringLiteral("outside");
        QTest::newRow("countdown") << QStringLiteral("countdown");
    }
    void rejectingSendsNothingMore()
    {
        QFETCH(QString, how);
        // Created before the request, so the countdown starts on the controlled clock.
        TestClock clock;
        displayAsks();
        if (how == QLatin1String("button")) {
            click(QStringLiteral("rejectClientConnection"));
        } else if (how == QLatin1String("outside")) {
            // The dialog's parent covers the area around it, and the point (2, 2) in its corner
            // lies outside the dialog. Such a click must ask first and leave the request open
            // behind the question.
            QWidget *barrier = screen().find(QStringLiteral("cashierAcceptClientConnection"))->parentWidget();
            QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
            QVERIFY(shown(QStringLiteral("cashierAcceptClientConnection")));
            QCOMPARE(screen().find<QLabel>(QStringLiteral("confirmMessage"))->text(),
                QStringLiteral("هل أنت متأكد من رفض اتصال شاشة العميل؟"));
            screen().screenshotBothLanguages(
                QStringLiteral("cashier-accept-connection"), QStringLiteral("confirm-rejection"));
            click(QStringLiteral("confirmButton"));
        } else {
            // One second more than the 10 s the countdown starts with.
            clock.advance(11s);
        }
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("cashierAcceptClientConnection")); }));
        QVERIFY(wait([&] { return !m_display->display->deviceConnectingTo().has_value(); }));
        // Absence cannot be waited for, so late messages get their chance to arrive before the
        // checks that nothing was sent.
        TestWait::settle();
        QVERIFY(!m_display->display->myTavrixDevice());
        QVERIFY(!m_display->display->productsSettingsFromCashier());
        QVERIFY(!m_display->display->ordersFromCashier());
        QVERIFY(!service<CashierSideForClientScreenProvider>().tavrixDevice());
        // Accept after the request is gone does nothing.
        QVERIFY(!service<CashierSideForClientScreenProvider>().isPaired());
    }

    // The countdown has to start when the request reaches the cashier. Measured from the display's
    // sending time, 30 s would already have passed and a 10 s limit would be over before the
    // dialog opened.
    void aCashierClockAheadOfTheDisplayStillPairs()
    {
        TestClock clock;
        m_display->display->connectToTavrixWithIp(kCashierIp);
        // The request left the display; the cashier's clock is 30 s ahead.
        clock.setNow(clock.now().addSecs(30));
        QVERIFY(wait([&] { return shown(QStringLiteral("cashierAcceptClientConnection")); }));
        QCOMPARE(rejectCaption(), QStringLiteral("رفض 0:10"));
        // Changing the language replaces the caption but must not restart the countdown.
        screen().setLanguage(ScreenFixture::Language::english);
        QCOMPARE(rejectCaption(), QStringLiteral("Reject 0:10"));
        // 10 s less 3 s leaves 7, written as a single digit without a leading zero.
        clock.advance(3s);
        QCOMPARE(rejectCaption(), QStringLiteral("Reject 0:7"));
        click(QStringLiteral("acceptClientConnection"));
        QVERIFY(wait([&] { return m_display->display->myTavrixDevice().has_value(); }));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("cashierAcceptClientConnection")); }));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(CashierAcceptConnectionTest)
#include "tst_cashier_accept_connection.moc"
