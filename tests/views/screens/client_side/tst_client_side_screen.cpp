/*
 * Tests the customer display from its connection panel to the panel after payment, with this
 * program as the display and StationPeer objects as cashiers on other loopback addresses. A test
 * usually starts a cashier, opens the screen, types the cashier's address and lets the peer
 * accept; orders, paid orders and menus are then sent through the peer's link and arrive over the
 * display's own station server. The checks read widgets by object name and compare them with the
 * state of the display service and with what the peer recorded. Messages arrive through the event
 * loop, so results are waited for, and checks that nothing happened come after settling. Pairing
 * must be complete before anything is sent, since the senders address the display the cashier
 * holds.
 */
#include "station_peer.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/models/products_settings_from_cashier.h"
#include "data/providers/client_side/station_link_routes.h"
#include "orm/norvane_connection_registry.h"
#include "support/fake_backend.h"
#include "support/fake_reply.h"
#include "support/screen_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/client_side/after_payment_tap/after_payment_tap.h"
#include "views/screens/client_side/client_side_first_screen.h"
#include "views/screens/client_side/orders_tap/orders_tap.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/timer_widget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// One address per station, because all of them listen on the same port. The last two serve the
// tests that need more than one cashier.
const QString kDisplayIp = QStringLiteral("127.0.0.1");
const QString kCashierIp = QStringLiteral("127.0.0.2");
const QString kOtherCashierIp = QStringLiteral("127.0.0.3");
const QString kClosedShiftIp = QStringLiteral("127.0.0.4");

// Keeps the event loop running while it polls, which the sockets and timers of both sides need,
// and gives up after 5 s.
bool wait(const std::function<bool()> &condition)
{
    return TestWait::waitUntil(condition, 5s);
}

// Without `sizeId` the product has no size list at all; with it the list holds one size, whose
// Arabic name the order view puts in brackets after the product name.
Product product(qint64 id, const char *name, std::optional<qint64> sizeId = std::nullopt)
{
    Product made;
    made.id = id;
    made.ar_name = QString::fromUtf8(name);
    made.en_name = QStringLiteral("en");
    if (sizeId) {
        ProductSize size;
        size.id = sizeId;
        size.ar_size = QStringLiteral("كبير");
        made.product_size = QList<ProductSize> {size};
    }
    return made;
}

// The fixed ids return in later checks: a coupon reaches the cashier with local id 57, and a phone
// number with this uuid.
Json order(Json receipt, Json items = Json::array())
{
    return Json {{"local_id", "57"}, {"uuid", "0712345678901234567"}, {"receipt", std::move(receipt)},
        {"items", std::move(items)}};
}
} // namespace

class ClientSideScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StationNetworkEnvironment> m_own;
    // Declared after `m_own`, since the network provider in the fixture calls functions that point
    // into it.
    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<StationPeer> m_cashier;

    ScreenFixture &screen() { return *m_screen; }
    template<class T> T &service() { return screen().registry().read<T>(); }

    // `within` limits the search to one part of the page. The click is sent straight to the
    // widget, so its visibility is checked first. A failed check here returns from this helper
    // alone: the test is marked as failed but its next lines still run.
    void click(const QString &name, QWidget *within = nullptr)
    {
        QWidget *widget = within ? within->findChild<QWidget *>(name) : screen().find(name);
        QVERIFY2(widget, qPrintable(QStringLiteral("no ") + name));
        QVERIFY2(widget->isVisible(), qPrintable(name + QStringLiteral(" is hidden")));
        QTest::mouseClick(widget, Qt::LeftButton);
        ScreenFixture::settle();
    }

    // Clears what an earlier call left, then types key by key so the field's own input handling
    // takes part.
    void typeIp(const QString &text)
    {
        auto *edit = screen().find<QLineEdit>(QStringLiteral("ip_input"));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        ScreenFixture::settle();
    }

    // The newest alert shown.
    QString alertText() const
    {
        QString newest;
        for (auto *alert : m_screen->window().findChildren<QLabel *>(QStringLiteral("alertText"))) {
            newest = alert->text();
        }
        return newest;
    }

    // Looks through all the alerts in the window, since an earlier one may still be there next to
    // the one expected.
    bool alertShown(const QString &text) const
    {
        for (auto *alert : m_screen->window().findChildren<QLabel *>(QStringLiteral("alertText"))) {
            if (alert->text() == text) {
                return true;
            }
        }
        return false;
    }

    bool toastShown(const QString &text) const
    {
        for (auto *toast : m_screen->window().findChildren<QLabel *>(QStringLiteral("toastText"))) {
            if (toast->text() == text) {
                return true;
            }
        }
        return false;
    }

    bool shown(const QString &name) const
    {
        auto *widget = m_screen->find(name);
        return widget && widget->isVisible();
    }

    void openScreen()
    {
        // The station's presence on the network, as start-up begins it.
        TestWait::waitFor(service<LocalSynchronizationProvider>().init(), 10s);
        // Display mode is switched on before the page is built, so the page finds it active from
        // the start.
        service<ClientSideScreenProvider>().activateClientSide();
        AppNavigationHandler::pushPage(new ClientSideFirstScreen);
        ScreenFixture::settle();
        QVERIFY(screen().find(QStringLiteral("clientSideFirstScreen")));
    }

    // The cashier has a logged-in user and an open shift, which the list of stations asks for. The
    // extras are set before the server starts, so the first record it sends already carries them.
    void startCashier(Json extras = Json::object())
    {
        m_cashier = std::make_unique<StationPeer>(
            kCashierIp, QStringLiteral("cashier-1"), QStringLiteral("Sara"), qint64(31));
        m_cashier->recordExtras = std::move(extras);
        QVERIFY(m_cashier->start());
    }

    // Connects by address and lets the scripted cashier decide.
    void requestPairing()
    {
        // Needs a running cashier and an open screen. It waits for both sides, because the
        // cashier's copy of the request is what the callers answer, and the dialog on the display
        // is what they look at.
        typeIp(kCashierIp);
        click(QStringLiteral("manualConnectButton"));
        QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        QVERIFY(wait([&] { return shown(QStringLiteral("clientSideWaitConnecting")); }));
    }

    // Starts the cashier before the screen and returns once the display holds its cashier and the
    // wait dialog is gone, so a test can go on to send orders or click on the page.
    void pair(Json extras = Json {{"companyName", "مطعم النخيل"}})
    {
        startCashier(std::move(extras));
        openScreen();
        requestPairing();
        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(wait([&] { return service<ClientSideScreenProvider>().myTavrixDevice().has_value(); }));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
    }

    // The record the cashier stored while pairing, used as the address for everything it sends.
    // QVERIFY cannot be used here because it returns without a value, so a missing display ends
    // the program.
    LinkedStation displayRecord() const
    {
        if (!m_cashier->cashier->tavrixDevice()) {
            qFatal("the cashier holds no display");
        }
        return *m_cashier->cashier->tavrixDevice();
    }

    // An active order travels two levels deep, as `order` inside `ordersFromCashier`. A null in
    // place of the inner object means that there is no active order.
    void sendOrder(const Json &document)
    {
        Json body = Json::object();
        body["ordersFromCashier"] = Json {{"order", document}};
        TestWait::waitFor(
            ClientSideScreenApisHandlers::sendActiveOrdersToClient(m_cashier->link, displayRecord(), body),
            5s);
    }

    // Unlike an active order, a paid one is handed over as it is, without a wrapper.
    void sendPaidOrder(const Json &document)
    {
        TestWait::waitFor(ClientSideScreenApisHandlers::sendOrderAfterPaymentToClient(
                              m_cashier->link, displayRecord(), document),
            5s);
    }

    void sendMenu(ProductsSettingsFromCashier snapshot)
    {
        TestWait::waitFor(ClientSideScreenApisHandlers::sendProductsSettingsToClient(
                              m_cashier->link, displayRecord(), snapshot),
            5s);
    }

    // The two markers differ, so a failed comparison tells whether the row is missing or just its
    // amount.
    QString amountIn(const QString &rowName) const
    {
        auto *row = m_screen->find(rowName);
        if (!row) {
            return QStringLiteral("<none>");
        }
        auto *amount = row->findChild<RiyalMoneyAmount *>(QStringLiteral("invoiceTotalAmount"));
        return amount ? amount->text() : QStringLiteral("<no amount>");
    }

private slots:
    // The display under test works through the standard link environment, so it has to use the
    // port the peers listen on.
    void initTestCase() { StationLinkEnvironment::standard()->port = stationTestPort(); }

    // Builds this program's station anew for each test. The cashier is left to the tests, as some
    // need several or special record fields.
    void init()
    {
        m_own = std::make_unique<StationNetworkEnvironment>(kDisplayIp, QStringLiteral("display-1"));
        // A station in the background does not scan by itself, and the tests of the station list
        // depend on the scan.
        m_own->foreground = true;
        m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        // The copy keeps functions that point at `m_own`, which therefore has to outlive the
        // provider built from it.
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
        auto &network = service<LocalSynchronizationProvider>();
        network.setObjectName(QStringLiteral("displayNetwork"));
        m_own->environment.isClientScreenDevice = [] { return true; };
    }

    // The display disconnects while the cashier is still listening, and settling lets the last
    // messages pass. Then the peer goes, the fixture with its services, and `m_own`, which those
    // services still call into. The database connections are closed when nothing uses them any
    // more.
    void cleanup()
    {
        if (m_screen) {
            service<ClientSideScreenProvider>().disconnectFromCashier();
        }
        TestWait::settle();
        m_cashier.reset();
        m_screen.reset();
        m_own.reset();
        NorvaneConnectionRegistry::instance().closeAll();
    }

    void listsOnlyStationsWithAnOpenShiftWhileASpinnerShowsTheScan()
    {
        // Three cases for the list: an open shift with a user, an open shift without one, and a
        // user whose shift is closed. The first two have to be listed and the third left out.
        StationPeer named(kCashierIp, QStringLiteral("cashier-1"), QStringLiteral("Sara"), qint64(31));
        StationPeer nameless(kOtherCashierIp, QStringLiteral("cashier-2"), std::nullopt, qint64(32));
        StationPeer closed(kClosedShiftIp, QStringLiteral("cashier-3"), QStringLiteral("Omar"), std::nullopt);
        QVERIFY(named.start());
        QVERIFY(nameless.start());
        QVERIFY(closed.start());
        openScreen();
        auto &network = service<LocalSynchronizationProvider>();
        // The start-up scan, then one asked for.
        QVERIFY(wait([&] { return !network.isSearching(); }));
        ScreenFixture::settle();
        QVERIFY(shown(QStringLiteral("autoSearchButton")));
        click(QStringLiteral("autoSearchButton"));
        // Waits for the scan to begin before anything else. Otherwise the later wait for its end
        // could succeed before it had started, and the spinner would never be seen.
        QVERIFY(wait([&] { return network.isSearching(); }));
        ScreenFixture::settle();
        QVERIFY(shown(QStringLiteral("autoSearchSpinner")));
        QVERIFY(!shown(QStringLiteral("autoSearchButton")));
        screen().screenshot(QStringLiteral("client-side"), QStringLiteral("connection-searching"));
        QVERIFY(wait([&] { return !network.isSearching(); }));
        ScreenFixture::settle();
        QVERIFY(shown(QStringLiteral("autoSearchButton")));
        QVERIFY(!shown(QStringLiteral("autoSearchSpinner")));

        auto *first = screen().find(QStringLiteral("clientSideDevice_") + kCashierIp);
        QVERIFY(first);
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("clientSideDeviceName"))->text(),
            QStringLiteral("Sara Ali"));
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("clientSideDeviceIp"))->text(), kCashierIp);
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("clientSideDeviceId"))->text(),
            QStringLiteral("cashier-1"));
        // A station where nobody is logged in is still listed. Its name label holds a single
        // space.
        auto *blank = screen().find(QStringLiteral("clientSideDevice_") + kOtherCashierIp);
        QVERIFY(blank);
        QCOMPARE(
            blank->findChild<QLabel *>(QStringLiteral("clientSideDeviceName"))->text(), QStringLiteral(" "));
        // The scan did find the station with the closed shift, as the next check shows, so leaving
        // it out is the work of the list and not a failed probe.
        QVERIFY(!screen().find(QStringLiteral("clientSideDevice_") + kClosedShiftIp));
        QVERIFY(network.deviceWithIp(kClosedShiftIp).has_value());
        // The menu QR shows the product's address while not paired.
        QCOMPARE(screen().find<QrCodeView>(QStringLiteral("menuQrCode"))->text(),
            QStringLiteral("https://tavrix.app"));
        QVERIFY(shown(QStringLiteral("backToTavrixButton")));
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("connection-tablet"));

        // A tap on a listed station asks it to pair.
        click(QStringLiteral("clientSideDevice_") + kCashierIp);
        // The tap takes the same path as a typed address: the cashier receives a request, and both
        // sides show the same code.
        QVERIFY(wait([&] { return named.cashier->deviceConnectingTo().has_value(); }));
        QVERIFY(shown(QStringLiteral("clientSideWaitConnecting")));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("waitConnectingCode"))->text(),
            QString::number(named.cashier->deviceConnectingTo()->confirmCode));
        // Ends the request on both sides while the local peers still exist, so nothing is pending
        // when they are destroyed at the end of the test.
        service<ClientSideScreenProvider>().disconnectFromCashier();
        TestWait::waitFor(named.cashier->cashierAcceptOrRejectClientScreenRequest(false), 5s);
    }

    // Covers a missing address, a part above 255 and an address with too few parts. The English
    // row repeats the second case to check the translated message.
    void theManualAddressIsCheckedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << false << QString() << QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا");
        QTest::newRow("out of range")
            << false << QStringLiteral("300.1.1.1") << QStringLiteral("الرجاء ادخال رقم IP صحيح");
        QTest::newRow("out of range, English")
            << true << QStringLiteral("300.1.1.1") << QStringLiteral("Please enter a valid IP address");
        QTest::newRow("three parts") << false << QStringLiteral("127.0.0")
                                     << QStringLiteral("الرجاء ادخال رقم IP صحيح");
    }
    void theManualAddressIsCheckedBeforeAnythingIsSent()
    {
        QFETCH(bool, english);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        startCashier();
        if (english) {
            screen().setLanguage(ScreenFixture::Language::english);
        }
        openScreen();
        // The empty row leaves the field untouched, so its error has to come from pressing the
        // button alone.
        if (!typed.isEmpty()) {
            typeIp(typed);
        }
        click(QStringLiteral("manualConnectButton"));
        auto *field = screen().find<AppTextInputField>(QStringLiteral("clientSideIpField"));
        QVERIFY(field);
        // The error is followed through the whole chain: the field shows it, the display holds no
        // request, no dialog opened, and after settling the running cashier has heard nothing.
        QCOMPARE(field->errorText(), error);
        QVERIFY(!service<ClientSideScreenProvider>().deviceConnectingTo());
        QVERIFY(!screen().find(QStringLiteral("clientSideWaitConnecting")));
        TestWait::settle();
        QVERIFY(!m_cashier->cashier->deviceConnectingTo());
        // The page stays right to left in Arabic whatever the interface language.
        QCOMPARE(screen().find(QStringLiteral("connectionPanel"))->layoutDirection(), Qt::RightToLeft);
        // One row is enough for the pictures. The tag is a plain char pointer, so it is compared
        // through a QByteArray to compare the text and not the addresses.
        if (QTest::currentDataTag() == QByteArray("out of range")) {
            screen().screenshotBothLanguages(
                QStringLiteral("client-side"), QStringLiteral("manual-address-error"));
        }
    }

    void acceptingShowsTheWelcomeThenTheActiveOrder()
    {
        startCashier(Json {{"companyName", "مطعم النخيل"}, {"menuLink", "https://menu.example/branch-4"}});
        openScreen();
        requestPairing();
        // The same code has to appear in the dialog, in the display's service and in the cashier's
        // service, as it is what people compare by eye.
        QCOMPARE(screen().find<QLabel>(QStringLiteral("waitConnectingCode"))->text(),
            QString::number(m_cashier->cashier->deviceConnectingTo()->confirmCode));
        QCOMPARE(service<ClientSideScreenProvider>().deviceConnectingTo()->confirmCode,
            m_cashier->cashier->deviceConnectingTo()->confirmCode);
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("wait-connecting"));

        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
        QVERIFY(wait([&] { return shown(QStringLiteral("welcomeText")); }));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("welcomeText"))->text(),
            QStringLiteral("مرحبًا بك في مطعم النخيل"));
        QCOMPARE(screen().find<QrCodeView>(QStringLiteral("menuQrCode"))->text(),
            QStringLiteral("https://menu.example/branch-4"));
        QVERIFY(!shown(QStringLiteral("backToTavrixButton")));
        // The hook runs for an accepted request. The rejection test below expects it to stay at 0.
        QCOMPARE(m_cashier->pairingDecisions, 1);
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("welcome-tablet"));

        // Tax and amount add up to the final value: 10 + 1.5 = 11.5.
        sendOrder(
            order(Json {{"receipt_amount", "10"}, {"receipt_final_amount", "11.5"}, {"tax_value", "1.5"}},
                Json::array({Json {{"product_id", "4"}, {"quantity", "2"}, {"full_price", "10"}}})));
        QVERIFY(wait([&] { return shown(QStringLiteral("ordersTap")); }));
        QCOMPARE(screen().find<ClientSideFirstScreen>(QStringLiteral("clientSideFirstScreen"))->content(),
            ClientSideFirstScreen::Content::orders);

        // No active order any more: the welcome again.
        Json none = Json::object();
        // The key is present with a null value, which `sendOrder` cannot produce because it always
        // wraps a document.
        none["ordersFromCashier"] = nullptr;
        TestWait::waitFor(
            ClientSideScreenApisHandlers::sendActiveOrdersToClient(m_cashier->link, displayRecord(), none),
            5s);
        QVERIFY(wait([&] { return shown(QStringLiteral("welcomeText")); }));
        QVERIFY(!screen().find(QStringLiteral("ordersTap")));
        // Brings an order back on screen, so the disconnect below has to replace the order view
        // and not merely the welcome.
        sendOrder(order(Json {{"receipt_amount", "10"}, {"receipt_final_amount", "10"}}));
        QVERIFY(wait([&] { return shown(QStringLiteral("ordersTap")); }));

        // The cashier's disconnect brings the connection panel and the way back.
        TestWait::waitFor(m_cashier->cashier->cashierDisconnectFromClient(), 5s);
        QVERIFY(wait([&] { return shown(QStringLiteral("connectionPanel")); }));
        QVERIFY(shown(QStringLiteral("backToTavrixButton")));
    }

    // Two ways a request ends without pairing: the cashier says no, or nobody answers. Both must
    // leave the display ready to ask again.
    void rejectingOrLettingTheRequestRunOutClosesTheDialogUnpaired()
    {
        startCashier();
        openScreen();
        requestPairing();
        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(false), 5s);
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
        QVERIFY(!service<ClientSideScreenProvider>().myTavrixDevice());
        QVERIFY(wait([&] { return toastShown(QStringLiteral("Connection was rejected")); }));
        QCOMPARE(m_cashier->pairingDecisions, 0);
        QVERIFY(shown(QStringLiteral("connectionPanel")));

        // Nobody decides: the countdown ends the request on the display.
        TestClock clock;
        // The second request goes to the same cashier that has just refused one, so a rejection
        // must not block either side. The clock is already under control here, which makes the
        // first caption exactly 0:10.
        requestPairing();
        auto *countdown = screen().find<QLabel>(QStringLiteral("timeoutTimerLabel"));
        QVERIFY(countdown);
        QCOMPARE(countdown->text(), QStringLiteral("الغاء الاتصال 0:10"));
        // After 5 s half of the 10 s are left, shown as 0:5 without a leading zero. The next 6 s
        // bring the total to 11 s, past the limit.
        clock.advance(5s);
        QCOMPARE(countdown->text(), QStringLiteral("الغاء الاتصال 0:5"));
        clock.advance(6s);
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
        QVERIFY(!service<ClientSideScreenProvider>().deviceConnectingTo());
        QVERIFY(!service<ClientSideScreenProvider>().myTavrixDevice());
    }

    void cancellingAsksFirstAndActsOnce()
    {
        startCashier();
        openScreen();
        requestPairing();
        click(QStringLiteral("waitConnectingCancel"));
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("confirmMessage"))->text(),
            QStringLiteral("هل أنت متأكد من الغاء الاتصال"));
        // This button belongs to the confirmation, so pressing it answers no: the wait dialog and
        // its request both have to survive.
        click(QStringLiteral("cancelButton"));
        QVERIFY(shown(QStringLiteral("clientSideWaitConnecting")));
        QVERIFY(service<ClientSideScreenProvider>().deviceConnectingTo().has_value());
        // Escape does not close it either: it asks too.
        QTest::keyClick(screen().find(QStringLiteral("clientSideWaitConnecting")), Qt::Key_Escape);
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
        click(QStringLiteral("cancelButton"));
        QVERIFY(shown(QStringLiteral("clientSideWaitConnecting")));
        // Counted with the wait dialog open and the confirmation already closed. One closing
        // leaves `routes - 1`; a second one would also take the page underneath and leave `routes
        // - 2`.
        const int routes = screen().navigator().routeCount();
        click(QStringLiteral("waitConnectingCancel"));
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
        click(QStringLiteral("confirmButton"));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
        ScreenFixture::settle();
        // One route less than with the dialog: it closed once.
        QCOMPARE(screen().navigator().routeCount(), routes - 1);
        QVERIFY(!service<ClientSideScreenProvider>().deviceConnectingTo());
    }

    // Two state changes follow each other before the event loop runs. The dialog must react to
    // them with a single closing, because another one would remove the first screen below it.
    void twoQuickChangesCloseTheWaitDialogOnce()
    {
        startCashier();
        openScreen();
        const int before = screen().navigator().routeCount();
        requestPairing();
        // Confirms that the dialog is a route of its own, so the return to `before` at the end
        // means that exactly this one was removed.
        QCOMPARE(screen().navigator().routeCount(), before + 1);
        auto &display = service<ClientSideScreenProvider>();
        display.disconnectFromCashier();
        display.disconnectFromCashier();
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideWaitConnecting")); }));
        TestWait::settle();
        QCOMPARE(screen().navigator().routeCount(), before);
        QVERIFY(screen().find(QStringLiteral("clientSideFirstScreen")));
    }

    void theOrderViewShowsTheCashiersAmounts()
    {
        pair();
        ProductsSettingsFromCashier menu;
        // The order carries ids and no names, so the display looks the names up in this snapshot:
        // product 4 with size 9, and option 12.
        menu.products = {product(4, "برجر", 9)};
        SupplementaryOption cheese;
        cheese.supplementary_option_id = 12;
        cheese.supplementary_option_name = QStringLiteral("جبنة");
        menu.supplementaryOptions = {cheese};
        sendMenu(menu);
        // The order is sent after the snapshot has arrived, so its lines can be resolved when they
        // are first drawn.
        QVERIFY(wait(
            [&] { return service<ClientSideScreenProvider>().productsSettingsFromCashier().has_value(); }));
        // The coupon and the product discount share one row, 5 + 3 = 8. Zero amounts are sent on
        // purpose: the subtotal and the total must show 0 and not vanish. Fields that are absent,
        // here the tobacco tax and the gift value, produce no row. Product 99 is not in the
        // snapshot.
        sendOrder(order(Json {{"receipt_amount", "0"}, {"coupon_value", "5"},
                            {"products_discount_from_server_value", "3"}, {"tax_value", "1.5"},
                            {"receipt_final_amount", "0"}},
            Json::array(
                {Json {{"product_id", "4"}, {"product_size_id", "9"}, {"full_price", "12.5"},
                     {"supplementary_options",
                         Json::array({Json {{"supplementary_option_id", "12"}, {"full_price", "2"}}})}},
                    Json {{"product_id", "99"}, {"is_gift", true}, {"quantity", "3"}}})));
        QVERIFY(wait([&] { return shown(QStringLiteral("ordersTap")); }));
        ScreenFixture::settle();
        QCOMPARE(amountIn(QStringLiteral("subtotalRow")), QStringLiteral("0"));
        QCOMPARE(amountIn(QStringLiteral("discountRow")), QStringLiteral("8"));
        QCOMPARE(amountIn(QStringLiteral("taxRow")), QStringLiteral("1.5"));
        QVERIFY(!screen().find(QStringLiteral("tobaccoRow")));
        QVERIFY(!screen().find(QStringLiteral("giftRow")));
        // The tax row is the last one above the total here and has no divider, while the discount
        // row before it has one.
        QVERIFY(
            !screen().find(QStringLiteral("taxRow"))->findChild<QWidget *>(QStringLiteral("invoiceDivider")));
        QVERIFY(screen()
                    .find(QStringLiteral("discountRow"))
                    ->findChild<QWidget *>(QStringLiteral("invoiceDivider")));
        QCOMPARE(amountIn(QStringLiteral("totalRow")), QStringLiteral("0"));

        // Three labels for two items, because the option has a line of its own below its product.
        // The unknown product keeps its line, with a space as its name.
        const auto names = screen()
                               .find(QStringLiteral("itemsBox"))
                               ->findChildren<QLabel *>(QStringLiteral("invoiceItemName"));
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[0]->text(), QStringLiteral("برجر  (كبير)"));
        QCOMPARE(names[1]->text(), QStringLiteral("جبنة"));
        QCOMPARE(names[2]->text(), QStringLiteral(" "));
        const auto quantities = screen()
                                    .find(QStringLiteral("itemsBox"))
                                    ->findChildren<QLabel *>(QStringLiteral("invoiceItemQuantity"));
        // The first item came without a quantity and counts as one. Index 2 is the second item, as
        // the option's line takes index 1.
        QCOMPARE(quantities[0]->text(), QStringLiteral("x1"));
        QCOMPARE(quantities[2]->text(), QStringLiteral("x3"));
        QCOMPARE(screen()
                     .find(QStringLiteral("itemsBox"))
                     ->findChildren<QWidget *>(QStringLiteral("invoiceItemGift"))
                     .size(),
            1);
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("order-tablet"));

        // With a gift row the tax row has its divider.
        sendOrder(order(Json {{"receipt_amount", "20"}, {"tax_value", "3"}, {"gift_value", "4"},
            {"tobacco_tax_value", "2"}, {"receipt_final_amount", "21"}}));
        // The order view is already open from the first order, so the wait is for a row that just
        // the second order has.
        QVERIFY(wait([&] { return screen().find(QStringLiteral("giftRow")); }));
        ScreenFixture::settle();
        QVERIFY(
            screen().find(QStringLiteral("taxRow"))->findChild<QWidget *>(QStringLiteral("invoiceDivider")));
        QVERIFY(!screen()
                     .find(QStringLiteral("giftRow"))
                     ->findChild<QWidget *>(QStringLiteral("invoiceDivider")));
        QCOMPARE(amountIn(QStringLiteral("tobaccoRow")), QStringLiteral("2"));
        // The row of the previous order must disappear when the new one has no discount.
        QVERIFY(!screen().find(QStringLiteral("discountRow")));
        QCOMPARE(amountIn(QStringLiteral("totalRow")), QStringLiteral("21"));
    }

    void aCouponCodeGoesToTheCashierForTheShownOrder()
    {
        // Only the animations are shortened: the link's waits run in real
        // time, and at a hundredth of their length a loaded run misses them.
        ShortPeriods shorter(1.0);
        shorter.set(QStringLiteral("clientCouponsFade"), 7ms);
        shorter.set(QStringLiteral("clientCouponsSlide"), 10ms);
        pair();
        sendOrder(order(Json {{"receipt_amount", "10"}, {"receipt_final_amount", "10"}}));
        QVERIFY(wait([&] { return shown(QStringLiteral("doYouHaveCouponButton")); }));
        auto *tap = screen().find<OrdersTap>(QStringLiteral("ordersTap"));
        QVERIFY(!tap->showCoupons());
        click(QStringLiteral("doYouHaveCouponButton"));
        // The flag changes with the click, before the slide has ended. The position is therefore
        // checked after the animation is over.
        QVERIFY(tap->showCoupons());
        QVERIFY(shown(QStringLiteral("clientCouponsDialog")));
        QVERIFY(wait([&] { return !tap->isAnimatingCoupons(); }));
        // In place: its end edge 20 units inside the page's start edge.
        auto *coupons = screen().find(QStringLiteral("clientCouponsDialog"));
        // QRect::right() is the left edge plus the width less one, so one is added to get the real
        // edge.
        QCOMPARE(coupons->geometry().right() + 1, tap->width() - 20);
        QVERIFY(!shown(QStringLiteral("doYouHaveCouponButton")));
        // Passed to `click` so that the digits are looked for inside this keypad.
        auto *keypad = screen().find(QStringLiteral("couponKeypad"));
        click(QStringLiteral("numberKey_1"), keypad);
        click(QStringLiteral("numberKey_2"), keypad);
        click(QStringLiteral("confirmCouponButton"));
        // The code 12 has two digits and is refused on the display itself, so nothing may reach
        // the cashier.
        QVERIFY(alertShown(QStringLiteral("الكود يجب أن يكون 3 ارقام على الاقل")));
        TestWait::settle();
        QVERIFY(m_cashier->gifts.isEmpty());
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("coupon-keypad"));

        // The delete key takes the last digit; the eleventh digit is ignored.
        click(QStringLiteral("numberKey_delete"), keypad);
        // Deleting the last digit of 12 leaves 1.
        auto *code = screen().find<QLabel>(QStringLiteral("couponCode"));
        QCOMPARE(code->text(), QStringLiteral("1"));
        // Types 0 to 9 after the 1 already there. The digits 0 to 8 fill the code up to ten,
        // giving 1012345678, and the 9 is dropped. Seven deletions then leave 101, which is long
        // enough to send.
        for (int i = 0; i < 10; ++i) {
            click(QStringLiteral("numberKey_%1").arg(i % 10), keypad);
        }
        QCOMPARE(code->text(), QStringLiteral("1012345678"));
        for (int i = 0; i < 7; ++i) {
            click(QStringLiteral("numberKey_delete"), keypad);
        }
        QCOMPARE(code->text(), QStringLiteral("101"));

        // With a refusal the panel stays open and the code is kept, so the customer can try again
        // without typing it anew.
        m_cashier->giftAnswer = false;
        click(QStringLiteral("confirmCouponButton"));
        QVERIFY(wait([&] { return toastShown(QStringLiteral("فشل إضافة الكوبون")); }));
        // The button has to be back before it can be pressed for the second attempt.
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmCouponButton")); }));
        QCOMPARE(code->text(), QStringLiteral("101"));
        QVERIFY(tap->showCoupons());

        m_cashier->giftAnswer = true;
        click(QStringLiteral("confirmCouponButton"));
        QVERIFY(wait([&] { return toastShown(QStringLiteral("تم إضافة الكوبون بنجاح")); }));
        // Two entries, because the peer also records the attempt it refused.
        QCOMPARE(m_cashier->gifts.size(), 2);
        QCOMPARE(m_cashier->gifts.last().first, QStringLiteral("101"));
        // The order's local id travels as text and reaches the cashier as the number 57.
        QCOMPARE(m_cashier->gifts.last().second, std::optional<qint64>(57));
        QVERIFY(!tap->showCoupons());
        QVERIFY(wait([&] { return shown(QStringLiteral("doYouHaveCouponButton")); }));
        QCOMPARE(code->text(), QString());

        // The close button forgets what was typed, on the keypad or the keyboard.
        click(QStringLiteral("doYouHaveCouponButton"));
        // One digit comes from the keypad and one from the keyboard. The period is no digit and
        // must be ignored, which leaves 74.
        click(QStringLiteral("numberKey_7"), keypad);
        QTest::keyClick(screen().topPage(), Qt::Key_4);
        QTest::keyClick(screen().topPage(), Qt::Key_Period);
        QCOMPARE(code->text(), QStringLiteral("74"));
        click(QStringLiteral("closeCouponsButton"));
        QVERIFY(!tap->showCoupons());
        QCOMPARE(code->text(), QString());
        // Still the two earlier attempts: closing the panel sends nothing.
        QCOMPARE(m_cashier->gifts.size(), 2);
        // The panel stays visible while it slides out, so it is checked for being hidden after the
        // animation has ended.
        QVERIFY(wait([&] { return !tap->isAnimatingCoupons(); }));
        QVERIFY(!coupons->isVisible());
    }

    void afterPaymentAsksForThePhoneAndCountsDown()
    {
        // The ratio turns the amount into points and the fraction is dropped: 75.5 × 0.5 = 37.75
        // is shown as 37. The second order gives 25 × 0.5 = 12.5, shown as 12.
        pair(Json {{"companyName", "مطعم النخيل"}, {"receiptAmountToPointsRatio", 0.5},
            {"quovaAppLink", "https://quova.example/app"}});
        sendPaidOrder(order(Json {{"receipt_final_amount", "75.5"}}));
        QVERIFY(wait([&] { return shown(QStringLiteral("afterPaymentTap")); }));
        QVERIFY(wait([&] { return alertShown(QStringLiteral("تم استلام طلبك بنجاح!")); }));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("pointsValue"))->text(), QStringLiteral("37"));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("receiptValue"))->text(), QStringLiteral("75.5"));
        QCOMPARE(screen().find<QrCodeView>(QStringLiteral("appLinkQrCode"))->text(),
            QStringLiteral("https://quova.example/app"));
        auto *tap = screen().find<AfterPaymentTap>(QStringLiteral("afterPaymentTap"));
        QCOMPARE(tap->timerDuration(), 25s);
        screen().screenshotBothLanguages(
            QStringLiteral("client-side"), QStringLiteral("after-payment-tablet"));

        // The countdown restarts once at 65 s with the first digit.
        click(QStringLiteral("phoneKey_0"));
        QCOMPARE(tap->timerDuration(), 65s);
        QVERIFY(tap->isTimerExtended());
        QCOMPARE(screen().find<TimerWidget>(QStringLiteral("afterPaymentTimer"))->remaining(), 65s);
        // A further digit must not extend the time again, so the duration stays at 65 s.
        click(QStringLiteral("phoneKey_5"));
        QCOMPARE(tap->timerDuration(), 65s);
        // A newer paid order meanwhile: the number stays with the first one.
        Json newer = order(Json {{"receipt_final_amount", "25"}});
        // A different uuid is what tells the two paid orders apart when the phone number arrives
        // at the cashier.
        newer["uuid"] = "0799999999999999999";
        sendPaidOrder(newer);
        // The panel is already open, so its appearance says nothing about the second order. The
        // changed amount does.
        QVERIFY(wait([&] {
            return screen().find<QLabel>(QStringLiteral("receiptValue"))->text() == QStringLiteral("25.0");
        }));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("pointsValue"))->text(), QStringLiteral("12"));
        // The digits 0 and 5 were typed before the newer order came in, so these eight complete
        // 0551234567. Nothing typed earlier may be lost when the amounts change.
        for (const char digit : QByteArray("51234567")) {
            click(QStringLiteral("phoneKey_%1").arg(QChar::fromLatin1(digit)));
        }
        click(QStringLiteral("phoneConfirm"));
        QVERIFY(wait([&] { return m_cashier->phones.size() == 1; }));
        // The number carries the uuid of the order that was shown when typing began, although the
        // panel now displays the amounts of the newer one.
        QCOMPARE(
            m_cashier->phones.first().first, std::optional<QString>(QStringLiteral("0712345678901234567")));
        QCOMPARE(m_cashier->phones.first().second, std::optional<QString>(QStringLiteral("0551234567")));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("afterPaymentTap")); }));
        QVERIFY(wait([&] { return alertShown(QStringLiteral("تم استلام رقمك. نورتونا")); }));
        QVERIFY(!service<ClientSideScreenProvider>().paidOrder());
    }

    void backOrTheEndOfTheCountdownSendNothing_data()
    {
        QTest::addColumn<bool>("byBack");
        QTest::newRow("back") << true;
        QTest::newRow("countdown") << false;
    }
    // Both ways out of the panel must leave the number unsent and the paid order forgotten, with
    // the welcome shown again.
    void backOrTheEndOfTheCountdownSendNothing()
    {
        QFETCH(bool, byBack);
        pair();
        // Created after pairing, so the waits of the pairing keep their full length.
        ShortPeriods shorter;
        shorter.set(QStringLiteral("timerWidgetTick"), 2ms);
        screen().setLanguage(ScreenFixture::Language::english);
        sendPaidOrder(order(Json {{"receipt_final_amount", "25"}}));
        QVERIFY(wait([&] { return shown(QStringLiteral("afterPaymentTap")); }));
        QCOMPARE(screen().find<QLabel>(QStringLiteral("receiptValue"))->text(), QStringLiteral("25.0"));
        // The default record of `pair` has no points ratio, so there is nothing to calculate and a
        // dash is shown.
        QCOMPARE(screen().find<QLabel>(QStringLiteral("pointsValue"))->text(), QStringLiteral("-"));
        QCOMPARE(screen().find(QStringLiteral("afterPaymentTap"))->layoutDirection(), Qt::RightToLeft);
        if (byBack) {
            click(QStringLiteral("afterPaymentBack"));
        }
        // One wait serves both rows: the back button closes the panel directly, while in the other
        // row nothing is pressed and the countdown has to close it.
        QVERIFY(TestWait::waitUntil([&] { return !screen().find(QStringLiteral("afterPaymentTap")); }, 10s));
        TestWait::settle();
        QVERIFY(m_cashier->phones.isEmpty());
        QVERIFY(!service<ClientSideScreenProvider>().paidOrder());
        QVERIFY(shown(QStringLiteral("welcomeText")));
    }

    void onlyThePairedCashierIsShown()
    {
        pair(Json {{"companyName", "مطعم النخيل"}, {"companyLogo", "file:///etc/passwd"}});
        // A logo that is not a web address is not fetched; its box stays empty.
        auto *logo = screen().find<AppNetworkImageBox>(QStringLiteral("companyLogo"));
        QVERIFY(logo);
        QVERIFY(!logo->imageUrl().has_value());
        // A complete cashier with a user and an open shift. What sets it apart is that the display
        // did not pair with it.
        StationPeer stranger(
            kOtherCashierIp, QStringLiteral("cashier-2"), QStringLiteral("Omar"), qint64(40));
        QVERIFY(stranger.start());
        Json body = Json::object();
        body["ordersFromCashier"] = Json {{"order", order(Json {{"receipt_final_amount", "99"}})}};
        // The display's address is taken from the paired cashier, so the stranger's messages go to
        // the right place and the display has to turn them down by their sender.
        TestWait::waitFor(
            ClientSideScreenApisHandlers::sendActiveOrdersToClient(stranger.link, displayRecord(), body), 5s);
        TestWait::waitFor(ClientSideScreenApisHandlers::sendOrderAfterPaymentToClient(
                              stranger.link, displayRecord(), order(Json {{"receipt_final_amount", "99"}})),
            5s);
        // A refused message leaves nothing to wait for, so settling gives it time to arrive before
        // the display is checked.
        TestWait::settle();
        QVERIFY(!service<ClientSideScreenProvider>().ordersFromCashier());
        QVERIFY(!service<ClientSideScreenProvider>().paidOrder());
        QVERIFY(shown(QStringLiteral("welcomeText")));
    }

    void theCompanyLogoLoadsWithinItsBounds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("loads");
        QTest::newRow("a picture") << QStringLiteral("png") << true;
        QTest::newRow("no answer") << QStringLiteral("silent") << false;
        QTest::newRow("not a picture") << QStringLiteral("text") << false;
    }
    // Whatever the server does with the logo, the welcome has to appear. The picture either loads
    // or gives way to a placeholder.
    void theCompanyLogoLoadsWithinItsBounds()
    {
        QFETCH(QString, how);
        QFETCH(bool, loads);
        // Only the picture's limit is shortened: the pairing's waits run in
        // real time, and at a hundredth of their length a loaded run misses them.
        ShortPeriods shorter(1.0);
        shorter.set(QStringLiteral("networkImageTimeLimit"), 300ms);
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        // Encodes the picture into `png` in memory, so the test needs no image file.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QString path = QStringLiteral("/logos/") + how + QStringLiteral(".png");
        if (how == QLatin1String("png")) {
            screen().backend().setReply("GET", path.toUtf8(), FakeReply::bytes(png, "image/png"));
        } else if (how == QLatin1String("silent")) {
            // The request is never answered, so the shortened limit of 300 ms has to end it.
            screen().backend().setReply("GET", path.toUtf8(), FakeReply::silence());
        } else {
            // The content type claims a picture while the bytes are text, so the failure has to
            // come from decoding them.
            screen().backend().setReply("GET", path.toUtf8(), FakeReply::bytes("not a picture", "image/png"));
        }
        // The address includes the fake backend's own host, as the logo box takes complete web
        // addresses. It goes into the record before pairing because the display learns the logo
        // from there.
        const QString link = screen().backend().url(path).toString();
        pair(Json {{"companyName", "مطعم النخيل"}, {"companyLogo", JsonText::toStd(link)}});
        auto *logo = screen().find<AppNetworkImageBox>(QStringLiteral("companyLogo"));
        QVERIFY(logo);
        QCOMPARE(logo->imageUrl(), std::optional<QString>(link));
        const auto expected = loads ? AppNetworkImageBox::State::loaded : AppNetworkImageBox::State::failed;
        QVERIFY(TestWait::waitUntil([&] { return logo->state() == expected; }, 10s));
        // The placeholder has to exist exactly when loading failed, which checks both directions
        // in one comparison.
        QCOMPARE(screen().find(QStringLiteral("companyLogoMissing")) != nullptr, !loads);
        QVERIFY(shown(QStringLiteral("welcomeText")));
    }

    // A page is put below the display screen first, so leaving display mode has somewhere to
    // return to and the test can tell that just one page was removed.
    void leavingDisplayModeIsConfirmed()
    {
        auto *login = new QWidget;
        login->setObjectName(QStringLiteral("loginStandIn"));
        AppNavigationHandler::pushPage(login);
        openScreen();
        click(QStringLiteral("backToTavrixButton"));
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
        QCOMPARE(
            screen().find<QLabel>(QStringLiteral("confirmTitle"))->text(), QStringLiteral("تأكيد الرجوع"));
        // Answering no has to keep both the display mode and the page. The second round below
        // confirms and loses both.
        click(QStringLiteral("cancelButton"));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("confirmDialog")); }));
        QVERIFY(service<ClientSideScreenProvider>().isClientSide());
        QVERIFY(screen().find(QStringLiteral("clientSideFirstScreen")));
        click(QStringLiteral("backToTavrixButton"));
        QVERIFY(wait([&] { return shown(QStringLiteral("confirmDialog")); }));
        click(QStringLiteral("confirmButton"));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("clientSideFirstScreen")); }));
        QVERIFY(!service<ClientSideScreenProvider>().isClientSide());
        QCOMPARE(screen().topPage()->objectName(), QStringLiteral("loginStandIn"));
    }

    // Walks through the whole sequence in the phone layout, which leaves out parts of the tablet
    // one: the menu code, the coupon button, the app link code and the receipt amount.
    void thePhoneLayoutFollowsTheSwitch()
    {
        startCashier(Json {{"companyName", "مطعم النخيل"}});
        openScreen();
        auto *toggle = screen().find<QCheckBox>(QStringLiteral("deviceTypeSwitch"));
        // Checked stands for the tablet layout, which is the one the screen starts with.
        QVERIFY(toggle->isChecked());
        screen().resize(QSize(393, 852));
        // Looked up again after the resize, so the test does not depend on the old widget still
        // being there.
        toggle = screen().find<QCheckBox>(QStringLiteral("deviceTypeSwitch"));
        toggle->click();
        QVERIFY(wait([&] { return service<AppSettingsProvider>().deviceType() == DeviceMobileType::phone; }));
        ScreenFixture::settle();
        QVERIFY(!screen().find(QStringLiteral("menuQrCode")));
        QVERIFY(!screen().find<QCheckBox>(QStringLiteral("deviceTypeSwitch"))->isChecked());
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("connection-phone"));

        requestPairing();
        screen().screenshotBothLanguages(
            QStringLiteral("client-side"), QStringLiteral("wait-connecting-phone"));
        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(wait([&] { return shown(QStringLiteral("welcomeText")); }));
        // Pairing must not put the display back to the tablet layout.
        QCOMPARE(service<AppSettingsProvider>().deviceType(), DeviceMobileType::phone);
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("welcome-phone"));

        sendOrder(
            order(Json {{"receipt_amount", "10"}, {"tax_value", "1.5"}, {"receipt_final_amount", "11.5"}},
                Json::array({Json {{"product_id", "4"}, {"full_price", "10"}}})));
        QVERIFY(wait([&] { return shown(QStringLiteral("ordersTap")); }));
        QVERIFY(!screen().find(QStringLiteral("doYouHaveCouponButton")));
        screen().screenshotBothLanguages(QStringLiteral("client-side"), QStringLiteral("order-phone"));

        sendPaidOrder(order(Json {{"receipt_final_amount", "11.5"}}));
        QVERIFY(wait([&] { return shown(QStringLiteral("afterPaymentTap")); }));
        QVERIFY(!screen().find(QStringLiteral("appLinkQrCode")));
        QVERIFY(!screen().find(QStringLiteral("receiptValue")));
        QVERIFY(shown(QStringLiteral("afterPaymentTimer")));
        screen().screenshotBothLanguages(
            QStringLiteral("client-side"), QStringLiteral("after-payment-phone"));
        // Closing the panel without a number must send none, as with the back button in the tablet
        // layout.
        click(QStringLiteral("afterPaymentClose"));
        QVERIFY(wait([&] { return !screen().find(QStringLiteral("afterPaymentTap")); }));
        TestWait::settle();
        QVERIFY(m_cashier->phones.isEmpty());
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ClientSideScreenTest)
#include "tst_client_side_screen.moc"
