/*
 * Drives the payment terminal page in a fixture window with a scripted backend, after logging in
 * as "terminal". A test opens the page through the navigation handler, presses its buttons by
 * object name and then reads labels, the page on top and the requests the backend recorded. The
 * station address and the named period are set outside the fixture, so init() puts them in place
 * before building it and cleanup() takes them back after closing it. The tests start in Arabic and
 * switch language where they need English texts.
 */
#include "../shift/staff_session.h"
#include "kds_test_world.h"

#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/named_periods.h"
#include "views/screens/kds/kds_drop_down_menu.h"
#include "views/screens/payment_terminal/error_label/payment_terminal_error_label.h"
#include "views/screens/payment_terminal/payment_terminal_screen.h"
#include "views/screens/payment_terminal/ready/payment_terminal_ready.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace StaffSession;

namespace {
// The station listens on the station port of an address of 127.0.77.0/24,
// which no other test program uses.
const QString stationAddress = QStringLiteral("127.0.77.10");
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no page,
// request or login carries over from one to the next.
class PaymentTerminalScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notConfiguredWithTheDeviceId();
    void checkAndSyncLoadTheTokensBehindTheWaitPage_data();
    void checkAndSyncLoadTheTokensBehindTheWaitPage();
    void logoutDoesNotAsk();
    void theReadyView();

private:
    // Returns what the window finds under the page's object name, not the pushed pointer. The
    // result is null when the page did not come up, so callers check it first.
    PaymentTerminalScreen *open()
    {
        AppNavigationHandler::pushPage(new PaymentTerminalScreen, true);
        ScreenFixture::settle();
        TestWait::settle(10s);
        return m_screen->find<PaymentTerminalScreen>(QStringLiteral("paymentTerminalScreen"));
    }
    // Gives an empty name when there is no page, so the polling conditions below just stay false
    // instead of dereferencing null.
    QString top() const { return m_screen->topPage() ? m_screen->topPage()->objectName() : QString(); }
    QString text(const QString &name) const
    {
        auto *label = m_screen->find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QString ownId() const { return m_screen->registry().read<LocalSynchronizationProvider>().appUniqueId(); }

    std::unique_ptr<ScreenFixture> m_screen;
};

void PaymentTerminalScreenTest::init()
{
    // The address and the period are set before the fixture is built and the login runs, so
    // whatever these two start already finds them.
    StationAddressProvider::setCurrent(std::make_shared<FixedStationAddressProvider>(stationAddress));
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 200ms);
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    KdsTestWorld::scriptBackend(*m_screen);
    logIn(*m_screen, "terminal");
}

void PaymentTerminalScreenTest::cleanup()
{
    // The open menu is reached through a static accessor, not through the fixture. A failed check
    // leaves a test at once and may leave the menu open, so it is closed here while its window
    // still exists.
    if (KdsDropDownMenu *menu = KdsDropDownMenu::current()) {
        menu->close();
    }
    closeFixture(m_screen);
    // Comes after the fixture is closed, so the pages and providers in it do not lose the address
    // while they are still alive.
    StationAddressProvider::setCurrent(nullptr);
    NamedPeriods::reset();
}

void PaymentTerminalScreenTest::notConfiguredWithTheDeviceId()
{
    PaymentTerminalScreen *page = open();
    QVERIFY(page);
    QVERIFY(m_screen->registry().read<PaymentTerminalProvider>().isThisPaymentTerminalDevice());
    QCOMPARE(page->bodyName(), QStringLiteral("paymentTerminalErrorLabel"));
    // Without this check an empty id would match an empty label and the next comparison would
    // prove nothing.
    QVERIFY(!ownId().isEmpty());
    QCOMPARE(text(QStringLiteral("terminalDeviceId")), ownId());
    // The opening loaded this station's terminal token.
    QCOMPARE(
        m_screen->backend().requests("GET", QStringLiteral("/api/v1/getTerminalData/") + ownId()).size(), 1);
    // The title is the same in Arabic and in English, while the state and the button are
    // translated.
    QCOMPARE(text(QStringLiteral("terminalTitle")), QStringLiteral("Payment Terminal"));
    QCOMPARE(text(QStringLiteral("terminalNotConfigured")), QStringLiteral("غير مهيأ"));
    QCOMPARE(m_screen->find<QPushButton>(QStringLiteral("terminalCheck"))->text(), QStringLiteral("تحديث"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-terminal"), QStringLiteral("not-configured"));
    // The page stays open during the switch, so this also shows that its labels are translated in
    // place. The id is compared once more because it must survive that.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(text(QStringLiteral("terminalTitle")), QStringLiteral("Payment Terminal"));
    QCOMPARE(text(QStringLiteral("terminalNotConfigured")), QStringLiteral("Not configured"));
    QCOMPARE(text(QStringLiteral("terminalConditionsTitle")),
        QStringLiteral("Payment terminal activation conditions:"));
    QCOMPARE(text(QStringLiteral("terminalDeviceId")), ownId());
}

// Both rows expect the same request and the same result; they differ in whether the button on the
// page or the menu entry starts it.
void PaymentTerminalScreenTest::checkAndSyncLoadTheTokensBehindTheWaitPage_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Check") << false;
    QTest::newRow("Sync data") << true;
}

void PaymentTerminalScreenTest::checkAndSyncLoadTheTokensBehindTheWaitPage()
{
    QFETCH(bool, fromMenu);
    QVERIFY(open());
    // Opening the page already asked for the token. Emptying the record makes the count of 1 at
    // the end stand for this action alone.
    m_screen->backend().clear();
    // Held before the click, as a quick reply could take the wait page away before the polling
    // sees it.
    m_screen->backend().holdReplies();
    if (fromMenu) {
        // Arabic comes last, so the menu row goes on in the language the test started with. The
        // menu is closed after each picture and opened again below for the real click.
        for (const auto language : {ScreenFixture::Language::english, ScreenFixture::Language::arabic}) {
            m_screen->setLanguage(language);
            click(*m_screen, QStringLiteral("terminalMenuButton"));
            m_screen->screenshot(QStringLiteral("payment-terminal"), QStringLiteral("menu"));
            KdsDropDownMenu::current()->close();
            ScreenFixture::settle();
        }
        click(*m_screen, QStringLiteral("terminalMenuButton"));
        click(*m_screen, QStringLiteral("terminalMenuSync"));
    } else {
        click(*m_screen, QStringLiteral("terminalCheck"));
    }
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("processAndWait"); }, 5s));
    // The wait page can be on top before its request has arrived, so lastRequest() is read after
    // this wait.
    QVERIFY(m_screen->backend().waitForRequests(1, 5s));
    const RecordedRequest request = m_screen->backend().lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QStringLiteral("/api/v1/getTerminalData/") + ownId());
    m_screen->backend().releaseReplies();
    auto *wait = m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"));
    QVERIFY(wait);
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("paymentTerminalScreen"); }, 10s));
    // Counted after the page is back, so a second request sent while waiting would show up here.
    QCOMPARE(m_screen->backend().requestCount(), 1);
    // The same view again: this station has no terminal of its own.
    QCOMPARE(m_screen->find<PaymentTerminalScreen>(QStringLiteral("paymentTerminalScreen"))->bodyName(),
        QStringLiteral("paymentTerminalErrorLabel"));
}

// The login page has to appear without anything answering a question on the way. The logout reply
// is scripted before the click, and one recorded request shows that the service was told once.
void PaymentTerminalScreenTest::logoutDoesNotAsk()
{
    QVERIFY(open());
    m_screen->backend().setReply("POST", "/api/v1/staff/logout", FakeReply::json({{"message", "bye"}}));
    click(*m_screen, QStringLiteral("terminalMenuButton"));
    click(*m_screen, QStringLiteral("terminalMenuLogout"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    QVERIFY(!m_screen->find(QStringLiteral("confirmDialog")));
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
}

void PaymentTerminalScreenTest::theReadyView()
{
    // No station here can take card payments; the view is shown on its own.
    AppNavigationHandler::pushPage(new PaymentTerminalReady, true);
    ScreenFixture::settle();
    QCOMPARE(text(QStringLiteral("terminalReadyText")), QStringLiteral("جاهز لقبول المدفوعات"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-terminal"), QStringLiteral("ready"));
}

// QTEST_MAIN supplies the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PaymentTerminalScreenTest)
#include "tst_payment_terminal_screen.moc"
