/*
 * Takes card payments from the payment dialog to a station on the local network and back, then
 * checks the stored rows, the messages and the printed receipt. A ScriptedStation plays either the
 * paired customer display or a payment terminal, next to a fake back-end and a fake printer, each
 * on a loopback address. A typical test pairs the display, makes an order, opens the dialog, taps
 * the card button and waits for the request to arrive; with a held answer it can inspect the time
 * in between before calling release(). Since much of this work runs in the background, tests wait
 * for a visible result before they read the database, and cleanup() takes the parts down in a
 * fixed order.
 */
#include "payment_test_catalogue.h"
#include "scripted_station.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "data/models/local_printer.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_filter_builder.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/models/device_connecting_to.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/station_link_environment.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "logic/detached_task.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/compare_json.h"
#include "support/free_port.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/client_side/timeout_timer_label.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/payment_dialog/near_pay_buttons.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace PaymentTestCatalogue;

namespace {
// Both stations listen on the same port, so they need different addresses to exist side by side.
const QString displayIp = QStringLiteral("127.0.0.12");
const QString terminalIp = QStringLiteral("127.0.0.13");
const QString printerAddress = QStringLiteral("127.0.0.31");
const QString cardRoute = QStringLiteral("/cashier_send_near_pay_to_client");
// Tells the job of interest from other printer traffic: printed() returns the bytes of the first
// connection that contains this sequence.
const QByteArray rasterBand = QByteArray::fromHex("1B2A21");

quint16 stationPort()
{
    // Chosen once per process and kept, because the client code is told a single port in
    // initTestCase() and every later station has to listen there. It must be free on both
    // addresses, as either station may use it.
    static const quint16 port = freeLoopbackPort({QHostAddress(displayIp), QHostAddress(terminalIp)});
    return port;
}

QByteArray receiptPng()
{
    QImage image(160, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Paints a black block of 140 by 28 pixels inside a white margin, so that the receipt has dark
    // dots to print.
    for (int x = 10; x < 150; ++x) {
        for (int y = 10; y < 38; ++y) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList keysOf(const Json &object)
{
    // Keeps the object's own order, so comparing with a list checks the order of the keys as well
    // as their presence. The expected lists are not alphabetical: "token" comes before
    // "load_success_receipt".
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}
} // namespace

// Stations are created only by the tests that need them, through pairDisplay() and addTerminal(),
// so m_display and m_terminal may be null. The fixture, the printer and the home page exist in
// every test.
class CardPaymentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void displayPaysAndStoresTheCard();
    void failuresOnTheDisplay_data();
    void failuresOnTheDisplay();
    void missingTokenSendsNothing();
    void zeroAmountSendsNothing();
    void paymentTerminalSendsNoToken();
    void cashAndCardThroughTheDisplay();
    void approvedCardThatCannotBeStored();
    void answerAfterTheDialogClosedIsRecorded();
    void enterPaysOnTheDisplayWithoutCountdown();
    void refundOffersNoCardSection();
    void noSectionWithoutDisplayOrTerminal_data();
    void noSectionWithoutDisplayOrTerminal();

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    Order newOrder(qint64 product = 10, int quantity = 1);
    PaymentDialog *openDialog(const Order &order);
    // android ends up in the display's device record. With false the display can still be paired,
    // but the dialog offers no card payment through it.
    void pairDisplay(bool android = true);
    void addTerminal();
    // The payment's own work is over once only the home page is left (the
    // wait page of the completion has gone); nothing said the card was lost.
    bool paymentFinished() const
    {
        // One route is the home page alone. The alerts are checked only after that wait, when the
        // payment can no longer raise them, and with both references because either station may
        // have charged the card.
        return TestWait::waitUntil([&] { return m_screen->navigator().routeCount() == 1; }, 30s)
            && !alertShown(
                QStringLiteral("تم خصم المبلغ من البطاقة ولكن تعذر حفظ الدفع. المرجع: txn-approved"))
            && !alertShown(
                QStringLiteral("تم خصم المبلغ من البطاقة ولكن تعذر حفظ الدفع. المرجع: txn-terminal"));
    }
    bool textShown(const QString &objectName, const QString &text) const
    {
        // Several messages can be on screen at once under the same object name, so the labels are
        // all compared instead of taking the first one found.
        for (auto *label : m_screen->window().findChildren<QLabel *>(objectName)) {
            if (label->text() == text) {
                return true;
            }
        }
        return false;
    }
    // Alerts and toasts use different object names. A test has to ask for the right kind, or it
    // waits until its time runs out.
    bool alertShown(const QString &text) const { return textShown(QStringLiteral("alertText"), text); }
    bool toastShown(const QString &text) const { return textShown(QStringLiteral("toastText"), text); }
    // Reads from the database and not from the order in memory, so it proves what was stored. The
    // order must already have an id.
    QList<RestaurantOrderPayment> paymentRows(const Order &order) const
    {
        return TestWait::waitFor(RestaurantOrderPayment()
                                     .select()
                                     .restaurantOrderId()
                                     .equals(*order->restaurantOrder().id)
                                     .toList(),
            30s);
    }
    QByteArray printed() const
    {
        // Different jobs may arrive on separate connections. The result is empty while no job with
        // the marker has come in, so it can be polled.
        for (const auto &connection : m_printer->connections()) {
            if (connection.bytes().contains(rasterBand)) {
                return connection.bytes();
            }
        }
        return {};
    }
    // Read anew at each call, since init() builds a new fixture, and with it new providers, for
    // each test.
    RestaurantOperationProvider &operations() const
    {
        return m_screen->context().read<RestaurantOperationProvider>();
    }
    CashierSideForClientScreenProvider &cashier() const
    {
        return m_screen->context().read<CashierSideForClientScreenProvider>();
    }

    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<FakeTcpPrinter> m_printer;
    std::unique_ptr<ScriptedStation> m_display;
    std::unique_ptr<ScriptedStation> m_terminal;
};

void CardPaymentTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
    // The pairing and card requests go to this port. It is set before the first fixture exists, so
    // no station is ever addressed on another one.
    StationLinkEnvironment::standard()->port = stationPort();
}

void CardPaymentTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    prepareCashier(*m_screen, settings(Json {{"activate_kitchen_receipt", false}}));
    // Toasts normally go away by themselves. At 600 s they outlast the 30 s waits, so a poll
    // cannot miss one.
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
    m_screen->backend().setReply(
        "POST", "/api/v1/getQRCodeString", FakeReply::json(Json {{"qr_code_string", "QR-SECOND-STAGE"}}));
    // The route ends in the unique id that pairDisplay() gives its display. Pairing waits for this
    // token, so the reply has to be in place before that.
    m_screen->backend().setReply(
        "GET", "/api/v1/getTerminalData/display-1", FakeReply::json(Json {{"token", "tok-display"}}));
    m_printer = std::make_unique<FakeTcpPrinter>();
    // The printer has to listen before it is registered, so that the first job finds an open port.
    QVERIFY(m_printer->listen(QHostAddress(printerAddress)));
    m_screen->context().read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    // This is the single route that paymentFinished() waits to get back to.
    AppNavigationHandler::pushPage(new HomeScreen);
    ScreenFixture::settle();
}

void CardPaymentTest::cleanup()
{
    // Ends the pairing while the display is still there to answer. Tests that never paired have no
    // device here and skip it.
    if (m_screen && cashier().tavrixDevice()) {
        TestWait::waitFor(cashier().cashierDisconnectFromClient(), 30s);
    }
    // A test that failed halfway may leave a card request unanswered. Releasing it lets the
    // waiting task end, so the join below need not sit through the reply's time-out.
    if (m_display) {
        m_display->release();
    }
    // The work a payment started (its upload, its receipts) ends against the
    // fake back-end and printer while they still exist: an upload whose
    // back-end went away under it would wait out its whole time-out. The
    // dialogs left open are closed first.
    if (m_screen) {
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        ScreenFixture::settle();
        TestWait::waitFor(TaskScope::joinAll(), 30s);
    }
    m_screen.reset();
    // Joined a second time, because taking the fixture down can itself leave work to finish. Only
    // then do the stations and the printer go, so no task loses its peer halfway.
    TestWait::waitFor(TaskScope::joinAll(), 30s);
    m_display.reset();
    m_terminal.reset();
    m_printer.reset();
    NorvaneConnectionRegistry::instance().closeAll();
    // The periods, the selected category and the list of activated returns belong to the process
    // and not to the fixture. Left alone, they would carry over into the next test.
    NamedPeriods::reset();
    selectedCategoryInMenu().setValue(std::nullopt);
    returnItemsActivated().clear();
}

CardPaymentTest::Order CardPaymentTest::newOrder(qint64 productId, int quantity)
{
    Order order = m_screen->newTakeawayOrder({productId}, quantity);
    ScreenFixture::settle();
    return order;
}

PaymentDialog *CardPaymentTest::openDialog(const Order &order)
{
    // Awaiting the dialog here would not give the test its turn to click, so the push runs as a
    // detached task. The lambda captures nothing and takes the dialog as an argument: arguments
    // are copied into the coroutine's frame, whereas captures would vanish with the temporary
    // lambda at the first suspension.
    startDetached(
        [](PaymentDialog *dialog) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(dialog, false);
        }(PaymentDialog::forOrder(order, order->calculateReceipt().amountToPay)),
        QStringLiteral("payment dialog"));
    ScreenFixture::settle();
    return m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
}

void CardPaymentTest::pairDisplay(bool android)
{
    m_display = std::make_unique<ScriptedStation>(displayIp, stationPort());
    m_display->receiptImage = receiptPng();
    // A failed QVERIFY returns only from this helper, so a test whose pairing failed still runs on
    // and may fail again further down.
    QVERIFY(m_display->listen());
    TavrixDevice record;
    record.ip = displayIp;
    // Has to match the id in the fake back-end's token route and the key waited for below.
    record.appUniqueId = QStringLiteral("display-1");
    record.isClientScreenDevice = true;
    record.isAndroidDevice = android;
    // The device record is turned into a linked station by way of its JSON form. The result is
    // optional, so a record that cannot be read stops the pairing here.
    const std::optional<LinkedStation> linked = LinkedStation::fromJson(record.toJson());
    QVERIFY(linked);
    DeviceConnectingTo request;
    request.ip = displayIp;
    request.confirmCode = 4321;
    // Lies a minute ahead by the application's own clock, so the request is still valid when it is
    // accepted.
    request.timeout = TimeProvider::currentUTCMoment().addSecs(60);
    // Two steps, as for a cashier: the request has to be pending before there is anything to
    // accept.
    cashier().acceptingClientConnectionRequest(*linked, request);
    TestWait::waitFor(cashier().cashierAcceptOrRejectClientScreenRequest(true), 30s);
    QVERIFY(cashier().isPaired());
    // The display's terminal token comes from the back-end once paired.
    const auto &tokens = m_screen->context().read<RestaurantProvider>().nearPayTerminalTokens();
    // The card request carries this token, so no test may pay before it has arrived.
    QVERIFY(TestWait::waitUntil([&] { return tokens.contains(QStringLiteral("display-1")); }, 30s));
    ScreenFixture::settle();
    // The accept dialog is gone with the decision.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->find(QStringLiteral("cashierAcceptClientConnection")); }, 30s));
}

void CardPaymentTest::addTerminal()
{
    m_terminal = std::make_unique<ScriptedStation>(terminalIp, stationPort());
    m_terminal->receiptImage = receiptPng();
    // Differs from the display's "txn-approved", so a stored row shows which station made the
    // charge.
    m_terminal->transactionUuid = QStringLiteral("txn-terminal");
    QVERIFY(m_terminal->listen());
    TavrixDevice record;
    record.ip = terminalIp;
    record.appUniqueId = QStringLiteral("terminal-1");
    record.isPaymentTerminalDevice = true;
    record.isAndroidDevice = true;
    record.cashierName = QStringLiteral("Terminal A");
    // A terminal is not paired: being discovered on the network with isPaymentTerminalDevice set
    // is enough for the dialog to offer it.
    m_screen->context().read<LocalSynchronizationProvider>().discoveredNewDevice(record);
    ScreenFixture::settle();
}

void CardPaymentTest::displayPaysAndStoresTheCard()
{
    pairDisplay();
    Order order = newOrder();
    QVERIFY(order);
    const double due = order->calculateReceipt().amountToPay;
    // From here on the test moves the time itself. The block and the countdown can then be passed
    // with advance() instead of being sat out.
    TestClock clock;
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    QVERIFY(m_screen->find(QStringLiteral("paymentNearPayTile")));
    QCOMPARE(dialog->nearPayCustomerReferenceNumber(), order->globalUuid());
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    QVERIFY(m_screen->find(QStringLiteral("nearPayClientScreenButton")));
    QVERIFY(!m_screen->find(QStringLiteral("nearPayThisStationButton")));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("card-section"));

    // With the answer held, the dialog stays between request and result for as long as the checks
    // below need.
    m_display->cardAnswer = ScriptedStation::CardAnswer::held;
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return m_display->cardRequests().size() == 1; }, 30s));
    QVERIFY(dialog->isBlocking());
    auto *label = m_screen->find<TimeoutTimerLabel>(QStringLiteral("nearPayWaitLabel"));
    QVERIFY(label);
    // The countdown starts at 20 s. After the block period it reads 0:10, and a further 11 s take
    // it past zero.
    QCOMPARE(label->text(), QStringLiteral("في انتظار الدفع:  0:20"));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("card-countdown"));

    // Taken only after the wait above has seen one request. body is empty for a request that
    // carried no JSON, so this also relies on the dialog having sent some.
    const Json body = *m_display->cardRequests().first().body;
    QCOMPARE(keysOf(body),
        QStringList({"amount_in_rial", "customer_reference_number", "token", "load_success_receipt",
            "load_fail_receipt", "shift_server_id", "shift_uuid"}));
    QCOMPARE(body["amount_in_rial"].get<double>(), due);
    QCOMPARE(
        QString::fromStdString(body["customer_reference_number"].get<std::string>()), order->globalUuid());
    COMPARE_JSON(body["token"], Json("tok-display"));
    COMPARE_JSON(body["load_success_receipt"], Json(true));
    COMPARE_JSON(body["load_fail_receipt"], Json(true));
    // The shift's server id travels as text, "57", and not as a number.
    COMPARE_JSON(body["shift_server_id"], Json("57"));
    COMPARE_JSON(body["shift_uuid"], Json("shift-57"));

    // Selections and closing are refused while blocked; the block ends
    // within its period, the countdown goes on.
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // Either nothing or the card method (type 4) may be selected; what must not happen is that the
    // tap on cash took effect.
    QVERIFY(!dialog->selectedMethod() || dialog->selectedMethod()->type == 4);
    clock.advance(PaymentDialog::nearPayBlockPeriod());
    ScreenFixture::settle();
    QVERIFY(!dialog->isBlocking());
    label = m_screen->find<TimeoutTimerLabel>(QStringLiteral("nearPayWaitLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("في انتظار الدفع:  0:10"));
    // A tap during the countdown does nothing.
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    // The block is over by now, so it is the running countdown alone that swallows this tap.
    QCOMPARE(m_display->cardRequests().size(), 1);
    // Once the countdown is over the buttons are usable again, but a second
    // charge waits for the first request's answer.
    clock.advance(11s);
    ScreenFixture::settle();
    QVERIFY(!m_screen->find(QStringLiteral("nearPayWaitLabel")));
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil(
        [&] { return toastShown(QStringLiteral("لا يزال الدفع بالبطاقة بانتظار الرد")); }, 30s));
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // Types the amount due key by key from its formatted text, with the decimal point mapped to
    // the key of its own.
    for (const QChar key : MoneyFormat::moneyDecimalPlacesHandler(due, false)) {
        m_screen->click(key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                                : QStringLiteral("numberKey_%1").arg(key));
    }
    // The cash entry is complete, so the refusal that follows can only come from the card request
    // still waiting for its answer.
    QVERIFY(dialog->canSend());
    m_screen->click(QStringLiteral("paymentPayButton"));
    ScreenFixture::settle();
    QCOMPARE(m_display->cardRequests().size(), 1);
    QVERIFY(!order->isPaid());

    m_display->release();
    // The late answer still counts: it arrives after the countdown has run out and pays the order
    // by card, although cash had been typed meanwhile.
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
    QVERIFY(paymentFinished());
    QVERIFY(TestWait::waitUntil([&] { return alertShown(QStringLiteral("تم الدفع")); }, 30s));
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("paymentDialog")); }, 30s));
    const QList<RestaurantOrderPayment> rows = paymentRows(order);
    // Exactly one row, so neither the second card tap nor the cash attempt left a payment behind.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().payment_id, std::optional<qint64>(4));
    // Both sides are rounded to two decimals, so that leftover binary digits in the price do not
    // fail the comparison.
    QCOMPARE(moneyRoundedToTowDecimals(rows.first().price.value_or(0)), moneyRoundedToTowDecimals(due));
    QCOMPARE(rows.first().near_pay_transaction_UUID, std::optional<QString>(QStringLiteral("txn-approved")));
    QCOMPARE(rows.first().near_pay_customer_reference_number, std::optional<QString>(order->globalUuid()));
    // The success receipt reaches the cashier printer.
    QVERIFY(TestWait::waitUntil([&] { return !printed().isEmpty(); }, 15s));
}

void CardPaymentTest::failuresOnTheDisplay_data()
{
    QTest::addColumn<int>("answer");
    // printFailed is the setting for printing failed receipts; receiptPrinted is the expected
    // outcome. They differ where the station sends no receipt to print.
    QTest::addColumn<bool>("printFailed");
    QTest::addColumn<bool>("receiptPrinted");
    QTest::newRow("declined, receipt printed") << int(ScriptedStation::CardAnswer::decline) << true << true;
    QTest::newRow("declined, receipt not wanted")
        << int(ScriptedStation::CardAnswer::decline) << false << false;
    // Silence and garbage carry no receipt image, so nothing is printed even though the setting is
    // on.
    QTest::newRow("no answer") << int(ScriptedStation::CardAnswer::silent) << true << false;
    QTest::newRow("garbage") << int(ScriptedStation::CardAnswer::garbage) << true << false;
}

void CardPaymentTest::failuresOnTheDisplay()
{
    QFETCH(int, answer);
    QFETCH(bool, printFailed);
    QFETCH(bool, receiptPrinted);
    // A display that never answers is given up on after a short wait. Only
    // here: the wait runs in real time, and a held answer elsewhere must come
    // when the test releases it, however slowly the test gets there.
    if (ScriptedStation::CardAnswer(answer) == ScriptedStation::CardAnswer::silent) {
        NamedPeriods::setOverride(QStringLiteral("localNetwork.reply.cashierSendNearPayToClient"), 400ms);
    }
    // The changed setting is loaded before the display is paired and the dialog opened, so the
    // whole payment runs under it.
    if (!printFailed) {
        load(*m_screen, false,
            settings(Json {{"activate_kitchen_receipt", false}, {"near_pay_print_failed_receipt", false}}));
    }
    pairDisplay();
    m_display->cardAnswer = ScriptedStation::CardAnswer(answer);
    Order order = newOrder();
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return alertShown(QStringLiteral("فشل الدفع")); }, 30s));
    // A failure is not retried by itself; another attempt could charge the card twice.
    QCOMPARE(m_display->cardRequests().size(), 1);
    // No clock is moved in this test, so it is the failed answer that lifts the block, not the end
    // of its period.
    QVERIFY(!dialog->isBlocking());
    QVERIFY(m_screen->find(QStringLiteral("paymentDialog")));
    QVERIFY(!order->isPaid());
    QVERIFY(paymentRows(order).isEmpty());
    if (receiptPrinted) {
        QVERIFY(TestWait::waitUntil([&] { return !printed().isEmpty(); }, 15s));
    } else {
        // An empty result only means something once printing is over. Joining the printing
        // provider's tasks rules out a job that has simply not arrived yet.
        TestWait::waitFor(TaskScope::of(&m_screen->context().read<RestaurantPrintingProvider>()).join(), 30s);
        QVERIFY(printed().isEmpty());
    }
}

void CardPaymentTest::missingTokenSendsNothing()
{
    pairDisplay();
    Order order = newOrder();
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    // The card section is opened while the token still exists, so it is the payment itself that
    // meets the missing token.
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    // The token is gone by the time the cashier pays.
    m_screen->context().read<RestaurantProvider>().setNearPayTerminalTokensForTest({});
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return toastShown(QStringLiteral("Payment token not Found!")); }, 30s));
    // Two messages are expected: the toast gives the cause, the alert the outcome.
    QVERIFY(TestWait::waitUntil([&] { return alertShown(QStringLiteral("فشل الدفع")); }, 30s));
    QVERIFY(m_display->cardRequests().isEmpty());
    QVERIFY(m_screen->find(QStringLiteral("paymentDialog")));
}

void CardPaymentTest::zeroAmountSendsNothing()
{
    pairDisplay();
    // Shared by the callbacks instead of captured by reference: the dialog is still open when this
    // function returns, and a reference to a local would then dangle.
    auto collected = std::make_shared<int>(0);
    const auto keep = [collected](PaymentMethod) -> QCoro::Task<bool> {
        ++*collected;
        co_return true;
    };
    // The three callbacks add to the same counter, so a single check for 0 covers whichever way
    // the dialog might have reported a payment.
    PaymentDialog *dialog = PaymentDialog::forCustomUsage(
        TextPair {"Deposit", "تأمين"}, 0, QStringLiteral("deposit-1"),
        [collected](QList<PaymentMethod>) -> QCoro::Task<bool> {
            ++*collected;
            co_return true;
        },
        keep, keep, false);
    startDetached(
        [](PaymentDialog *shown) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(shown, false);
        }(dialog),
        QStringLiteral("payment dialog"));
    ScreenFixture::settle();
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(
        TestWait::waitUntil([&] { return toastShown(QStringLiteral("يجب أن يكون المبلغ أكبر من 0")); }, 30s));
    QVERIFY(m_display->cardRequests().isEmpty());
    QCOMPARE(*collected, 0);
    QVERIFY(!dialog->isBlocking());
}

void CardPaymentTest::paymentTerminalSendsNoToken()
{
    addTerminal();
    Order order = newOrder();
    const double due = order->calculateReceipt().amountToPay;
    QVERIFY(openDialog(order));
    // The tile's name ends in the device's unique id and its text is the cashierName from the
    // discovered record.
    auto *tile = m_screen->find<QAbstractButton>(QStringLiteral("paymentTerminalTile_terminal-1"));
    QVERIFY(tile);
    // Only the terminal's tile: this station and the display offer no card.
    QVERIFY(!m_screen->find(QStringLiteral("paymentNearPayTile")));
    QCOMPARE(tile->text(), QStringLiteral("Terminal A"));
    m_screen->click(QStringLiteral("paymentTerminalTile_terminal-1"));
    // With a terminal selected, the ordinary pay button gives way to the terminal's own.
    QVERIFY(!m_screen->find(QStringLiteral("paymentPayButton")));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("card-terminal"));
    m_screen->click(QStringLiteral("nearPayTerminalButton"));
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
    QVERIFY(paymentFinished());
    QCOMPARE(m_terminal->cardRequests().size(), 1);
    const Json body = *m_terminal->cardRequests().first().body;
    // The same keys in the same order as for the display, only without "token".
    QCOMPARE(keysOf(body),
        QStringList({"amount_in_rial", "customer_reference_number", "load_success_receipt",
            "load_fail_receipt", "shift_server_id", "shift_uuid"}));
    QCOMPARE(body["amount_in_rial"].get<double>(), due);
    const QList<RestaurantOrderPayment> rows = paymentRows(order);
    QCOMPARE(rows.size(), 1);
    // A terminal payment is stored under the same method id as one through the display; only the
    // transaction id tells them apart.
    QCOMPARE(rows.first().payment_id, std::optional<qint64>(4));
    QCOMPARE(rows.first().near_pay_transaction_UUID, std::optional<QString>(QStringLiteral("txn-terminal")));
}

void CardPaymentTest::cashAndCardThroughTheDisplay()
{
    pairDisplay();
    // Twenty waters: the cash part 30, the card the rest.
    Order order = newOrder(13, 20);
    const double due = order->calculateReceipt().amountToPay;
    // Makes sure something is left for the card after the 30 in cash.
    QVERIFY(due > 30);
    // Rounded once here and then used for typing, for the request and for the stored row, so the
    // three are compared with the same value.
    const double card = moneyRoundedToTowDecimals(due - 30);
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentSplitCashCardTile"));
    // The first field takes the keys without being clicked, so 30 goes to cash.
    for (const QString &key : {QStringLiteral("numberKey_3"), QStringLiteral("numberKey_0")}) {
        m_screen->click(key);
    }
    // Fields count from 0, so this is the second one, the card part. It has to be clicked before
    // its amount is typed, or the digits would be added to the cash.
    auto *cell = m_screen->find<QWidget>(QStringLiteral("paymentField_1"))
                     ->findChild<QWidget *>(QStringLiteral("paymentFieldCell"));
    QTest::mouseClick(cell, Qt::LeftButton);
    ScreenFixture::settle();
    for (const QChar key : MoneyFormat::moneyDecimalPlacesHandler(card, false)) {
        m_screen->click(key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                                : QStringLiteral("numberKey_%1").arg(key));
    }
    QVERIFY(dialog->canSend());
    QVERIFY(m_screen->find(QStringLiteral("nearPayClientScreenButton")));
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
    QVERIFY(paymentFinished());
    QCOMPARE(m_display->cardRequests().size(), 1);
    // The station is asked for the card part alone, not for the whole bill.
    QCOMPARE((*m_display->cardRequests().first().body)["amount_in_rial"].get<double>(), card);
    const QList<RestaurantOrderPayment> rows = paymentRows(order);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].payment_id, std::optional<qint64>(1));
    QCOMPARE(moneyRoundedToTowDecimals(rows[0].price.value_or(0)), 30.0);
    QCOMPARE(rows[1].payment_id, std::optional<qint64>(4));
    QCOMPARE(moneyRoundedToTowDecimals(rows[1].price.value_or(0)), card);
    QCOMPARE(rows[1].near_pay_transaction_UUID, std::optional<QString>(QStringLiteral("txn-approved")));
}

void CardPaymentTest::approvedCardThatCannotBeStored()
{
    pairDisplay();
    Order order = newOrder();
    const double due = order->calculateReceipt().amountToPay;
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    m_display->cardAnswer = ScriptedStation::CardAnswer::held;
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return m_display->cardRequests().size() == 1; }, 30s));
    // Meanwhile the order was paid another way: the card cannot be recorded.
    PaymentMethod cash;
    cash.id = 1;
    cash.type = 1;
    cash.inputtedAmount = due;
    cash.remainingAmount = 0;
    // std::nullopt means that no error occurred. This has to finish before release(), or the card
    // answer could reach an order that is still open.
    QCOMPARE(TestWait::waitFor(operations().completePayment({cash}, order), 30s), std::nullopt);
    m_display->release();
    const QString mended
        = QStringLiteral("تم خصم المبلغ من البطاقة ولكن تعذر حفظ الدفع. المرجع: txn-approved");
    // The customer has been charged at this point, so the message has to give the transaction's
    // reference; a plain failure notice would hide that.
    QVERIFY(TestWait::waitUntil([&] { return alertShown(mended); }, 30s));
    QVERIFY(!alertShown(QStringLiteral("تم الدفع")));
    QVERIFY(m_screen->find(QStringLiteral("paymentDialog")));
    // The single row is the cash payment. The card must not be added to an order that is already
    // paid.
    QCOMPARE(paymentRows(order).size(), 1);
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("card-not-stored"));
}

void CardPaymentTest::answerAfterTheDialogClosedIsRecorded()
{
    pairDisplay();
    Order order = newOrder();
    TestClock clock;
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    m_display->cardAnswer = ScriptedStation::CardAnswer::held;
    m_screen->click(QStringLiteral("nearPayClientScreenButton"));
    QVERIFY(TestWait::waitUntil([&] { return m_display->cardRequests().size() == 1; }, 30s));
    // Closing is refused while blocked, allowed once the block has ended.
    m_screen->click(QStringLiteral("paymentDialogClose"));
    QVERIFY(m_screen->find(QStringLiteral("paymentDialog")));
    // Only the block has to end. About ten seconds of the countdown remain, and they do not keep
    // the dialog open.
    clock.advance(PaymentDialog::nearPayBlockPeriod());
    ScreenFixture::settle();
    m_screen->click(QStringLiteral("paymentDialogClose"));
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("paymentDialog")); }, 30s));
    // The answer now arrives with no dialog left to receive it, and the payment still has to be
    // stored.
    m_display->release();
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
    QVERIFY(paymentFinished());
    const QList<RestaurantOrderPayment> rows = paymentRows(order);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().near_pay_transaction_UUID, std::optional<QString>(QStringLiteral("txn-approved")));
    // Gives a message that might still be queued the chance to appear before the test claims there
    // is none.
    ScreenFixture::settle();
    QVERIFY(!alertShown(QStringLiteral("تم الدفع")));
    QVERIFY(!alertShown(QStringLiteral("فشل الدفع")));
}

void CardPaymentTest::enterPaysOnTheDisplayWithoutCountdown()
{
    pairDisplay();
    Order order = newOrder();
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentNearPayTile"));
    m_display->cardAnswer = ScriptedStation::CardAnswer::held;
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return m_display->cardRequests().size() == 1; }, 30s));
    // Return starts the same blocked request as the button does, but without the waiting label.
    QVERIFY(dialog->isBlocking());
    QVERIFY(!m_screen->find(QStringLiteral("nearPayWaitLabel")));
    m_display->release();
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
    QVERIFY(paymentFinished());
    QCOMPARE(paymentRows(order).size(), 1);
}

void CardPaymentTest::refundOffersNoCardSection()
{
    // Both kinds of station are available, so their missing tiles can only be due to the refund.
    pairDisplay();
    addTerminal();
    const auto keep = [](PaymentMethod) -> QCoro::Task<bool> { co_return true; };
    PaymentDialog *dialog = PaymentDialog::forCustomUsage(
        TextPair {"Refund", "استرجاع"}, 20, QStringLiteral("refund-1"),
        [](QList<PaymentMethod>) -> QCoro::Task<bool> { co_return true; }, keep, keep, true);
    startDetached(
        [](PaymentDialog *shown) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(shown, false);
        }(dialog),
        QStringLiteral("payment dialog"));
    ScreenFixture::settle();
    QVERIFY(m_screen->find(QStringLiteral("paymentMethodTile_1")));
    QVERIFY(!m_screen->find(QStringLiteral("paymentNearPayTile")));
    QVERIFY(!m_screen->find(QStringLiteral("paymentTerminalTile_terminal-1")));
    // The settings still allow card payments; for a refund the dialog answers no regardless.
    QVERIFY(!dialog->isNearPayActivatedFromSettings());
}

void CardPaymentTest::noSectionWithoutDisplayOrTerminal_data()
{
    QTest::addColumn<bool>("android");
    QTest::addColumn<bool>("overall");
    // Each row has just one obstacle: the first a display of the wrong kind, the second the
    // switched-off service.
    QTest::newRow("display is no android device") << false << true;
    QTest::newRow("terminal service switched off") << true << false;
}

void CardPaymentTest::noSectionWithoutDisplayOrTerminal()
{
    QFETCH(bool, android);
    QFETCH(bool, overall);
    if (!overall) {
        load(*m_screen, false,
            settings(Json {{"activate_kitchen_receipt", false}, {"near_pay_overall_status", false}}));
    }
    // pairDisplay() also waits for the token, so in both rows the display is paired and has one. A
    // missing token cannot be the reason for the missing section.
    pairDisplay(android);
    Order order = newOrder();
    QVERIFY(openDialog(order));
    // Shows that the dialog has built its method tiles, so the absence checked next is not just an
    // empty page.
    QVERIFY(m_screen->find(QStringLiteral("paymentMethodTile_1")));
    QVERIFY(!m_screen->find(QStringLiteral("paymentNearPayTile")));
    bool header = false;
    // The section's heading is looked for by its text among all labels of the window, since a
    // heading could remain even when its tile is gone.
    for (auto *label : m_screen->window().findChildren<QLabel *>()) {
        header = header || label->text() == QStringLiteral("نيرباي");
    }
    QVERIFY(!header);
}

QTEST_MAIN(CardPaymentTest)
#include "tst_card_payment.moc"
