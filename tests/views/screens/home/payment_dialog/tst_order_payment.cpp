/*
 * Takes orders through payment on the home screen against a fake back-end, from the receipt's
 * totals to the stored rows, the printed job and the uploads. A typical test opens the home
 * screen, makes an order, presses the receipt's bottom button and then waits for the order, the
 * alerts and the dialog to reach the expected state, because payments run as asynchronous tasks.
 * Stored rows, recorded requests and printer bytes are read afterwards as evidence. Some state
 * outlives the screen fixture, so the clean-up closes pages, joins running tasks, ends the fixture
 * and then resets that state, in that order.
 */
#include "payment_test_catalogue.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "data/models/local_printer.h"
#include "data/models/online_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_filter_builder.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_payment_out_side_source_filter_builder.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "l10n/app_localizations.h"
#include "logic/detached_task.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/settle.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/screens/home/receipt/receipt_bottom_button.h"
#include "views/screens/home/receipt/receipt_details.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/toast/alert_box.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

// Lets QtTest carry a whole receipt in a data column: addColumn and QFETCH need the type known to
// the meta-type system.
Q_DECLARE_METATYPE(RestaurantOrderReceiptDetails)

using namespace std::chrono_literals;
using namespace PaymentTestCatalogue;

namespace {
// A loopback address used both for listening and for the registered printer. The two must agree,
// or the job never reaches the fake.
const QString printerAddress = QStringLiteral("127.0.0.31");

// Reads the raster bands of a print job (ESC * 33 n: 3 bytes per column
// of 24 dots, each band ending with a line feed); the dark dots counted, -1
// when the bands do not read.
int decodedDots(const QByteArray &bytes)
{
    const QByteArray band = QByteArray::fromHex("1B2A21");
    // Anything before the first band, such as printer set-up commands, is skipped. With no band at
    // all this is -1, the loop never runs and the result is -1.
    qsizetype at = bytes.indexOf(band);
    int bands = 0;
    int dots = 0;
    // Bands must follow each other directly. The first bytes that are not a band header end the
    // loop, and what comes after them is ignored.
    while (at >= 0 && bytes.mid(at, 3) == band) {
        if (bytes.size() < at + 5) {
            return -1;
        }
        // The column count is two bytes, low byte first: 0x40 0x02 reads as 64 + 256 * 2 = 576
        // columns. The casts to quint8 keep a byte above 127 from counting as negative.
        const int columns = quint8(bytes[at + 3]) + 256 * quint8(bytes[at + 4]);
        at += 5;
        // The extra byte is the closing line feed, so the check covers every read below. With 576
        // columns, 1728 data bytes and one more must still be there.
        if (columns <= 0 || bytes.size() < at + qsizetype(columns) * 3 + 1) {
            return -1;
        }
        for (qsizetype i = 0; i < qsizetype(columns) * 3; ++i) {
            // One bit is one dot, so the set bits of a byte are its dark dots.
            dots += qPopulationCount(quint8(bytes[at + i]));
        }
        at += qsizetype(columns) * 3;
        if (bytes.at(at) != '\x0A') {
            return -1;
        }
        ++at;
        ++bands;
    }
    // Zero and -1 mean different things: zero is a readable but blank picture, -1 is a job without
    // bands or with a broken one.
    return bands > 0 ? dots : -1;
}

} // namespace

// QtTest runs the private slots in their declared order and feeds a test from the slot of the same
// name ending in _data. init() and cleanup() surround each data row as well as each plain test, so
// rows share no screen.
class OrderPaymentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void totalsRows_data();
    void totalsRows();
    void onlineTotals_data();
    void onlineTotals();
    void bottomButtonModes();
    void payingCashStoresOnePaymentPrintsAndUploads();
    void paidOrderButtonDoesNothing();
    void confirmReturnSendsThePaidOrder();
    void confirmReturnWithNothingReturnedShowsWhy();
    void deliveryAppOrderIsPaidOutside_data();
    void deliveryAppOrderIsPaidOutside();
    void settledFromTheCustomerDisplayCloses();
    void emptyOrderIsNotPaid();
    void refusedOrderPaymentKeepsTheDialog();
    void splitOpensItsPageOverTheDialog();
    void receiptScreenshots();

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    void pushHome();
    // Without a channel the order belongs to no particular sales channel. The product ids come
    // from the test catalogue.
    Order newOrder(QList<qint64> products, std::optional<qint64> channel = std::nullopt);
    RestaurantOperationProvider &operations() const
    {
        // Read from the context on each call and not kept, because the fixture is replaced for
        // each test and a stored reference would outlive it.
        return m_screen->context().read<RestaurantOperationProvider>();
    }
    // The texts of every alert of that kind now shown (the kitchen's own
    // alerts may stand beside the payment's).
    QStringList alertTexts(const QString &name) const
    {
        // A list is returned, empty when no such alert is shown, so that callers ask whether it
        // contains a text and do not depend on how many alerts there are.
        QStringList texts;
        for (auto *alert : m_screen->window().findChildren<AlertBox *>(name)) {
            texts.append(alert->text());
        }
        return texts;
    }

    // Made in init() and ended in cleanup(). The test object itself lives through all tests, so
    // nothing else may be kept in it between them.
    std::unique_ptr<ScreenFixture> m_screen;
};

void OrderPaymentTest::initTestCase()
{
    // Runs once for the process, before the first init() starts a fake back-end.
    FakeBackend::trustTestCertificateInThisProcess();
}

void OrderPaymentTest::init()
{
    // The replies must be in place before a test pays: a completed payment uploads the order and
    // asks for its QR code in the background, and the cash test waits for both requests.
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    prepareCashier(*m_screen, settings(Json {{"is_phase_two_compliance", true}}));
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
    m_screen->backend().setReply(
        "POST", "/api/v1/getQRCodeString", FakeReply::json(Json {{"qr_code_string", "QR-SECOND-STAGE"}}));
}

void OrderPaymentTest::cleanup()
{
    // Uploads started by a payment end against the fake back-end while it
    // still exists (the dialogs left open are closed first).
    AppNavigationHandler::popAllPagesExceptFirstScreen();
    ScreenFixture::settle();
    // Joining comes after the pages are closed, since an open dialog could still hold a task, and
    // before the fixture ends, since the tasks use its back-end.
    TestWait::waitFor(TaskScope::joinAll(), 30s);
    ScreenFixture::end(m_screen, 20s);
    // This and the return state are reached through free functions and survive the fixture. Left
    // set, they would open the next test with a chosen category or with the receipt in return
    // mode.
    selectedCategoryInMenu().setValue(std::nullopt);
    returnItemsActivated().clear();
}

void OrderPaymentTest::pushHome()
{
    // The receipt and its bottom button are part of this screen, so a test that finds them by name
    // has to call this first. Settling lets the page appear before anything is looked up.
    AppNavigationHandler::pushPage(new HomeScreen);
    ScreenFixture::settle();
}

OrderPaymentTest::Order OrderPaymentTest::newOrder(QList<qint64> products, std::optional<qint64> channel)
{
    // The list may be empty, which gives an order without items. Callers check the returned
    // pointer before they use it.
    Order order = m_screen->newTakeawayOrder(products, 1, channel);
    ScreenFixture::settle();
    return order;
}

void OrderPaymentTest::totalsRows_data()
{
    // Labels and amounts are parallel lists in the order in which the box shows its rows. An
    // amount left out of the receipt must give no row at all.
    QTest::addColumn<RestaurantOrderReceiptDetails>("receipt");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<double>("toPay");
    QTest::newRow("only the total") << RestaurantOrderReceiptDetails {.subtotal = 30, .amountToPay = 30}
                                    << QStringList {"Total"} << QList<double> {30} << 30.0;
    // The two discounts share one row: 3 + 2 = 5, and 40 - 5 leaves 35 to pay.
    QTest::newRow("price change and coupon") << RestaurantOrderReceiptDetails {.subtotal = 40,
        .amountToPay = 35,
        .priceChangeDiscount = 3,
        .couponDiscount = 2} << QStringList {"Total", "Discount"}
                                             << QList<double> {40, 5} << 35.0;
    // The row shows the card's whole 50, not the 30 used, while the amount to pay stops at 0
    // instead of becoming -20.
    QTest::newRow("gift card above the order")
        << RestaurantOrderReceiptDetails {.subtotal = 30, .amountToPay = 0, .giftAmount = 50, .giftUsed = 30}
        << QStringList {"Total", "Gift card"} << QList<double> {30, 50} << 0.0;
    // The 140 is not the sum of the rows: 100 - 1 + 25 + 7 + 15 + 20 - 10 would be 156. The row
    // thus proves that the box shows the amount it is given and computes none. The fields stand in
    // the order of their declaration, as designated initializers require.
    QTest::newRow("every row") << RestaurantOrderReceiptDetails {.deliveryFees = 7,
        .subtotal = 100,
        .amountToPay = 140,
        .priceChangeDiscount = 1,
        .vatAmount = 15,
        .tobaccoTaxAmount = 25,
        .insuranceTotal = 20,
        .giftAmount = 10}
                               << QStringList {"Total", "Discount", "Tobacco tax", "Delivery fees", "VAT",
                                      "Insurance", "Gift card"}
                               << QList<double> {100, 1, 25, 7, 15, 20, 10} << 140.0;
}

void OrderPaymentTest::totalsRows()
{
    QFETCH(RestaurantOrderReceiptDetails, receipt);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, amounts);
    QFETCH(double, toPay);
    // The labels in the data rows are English.
    m_screen->setLanguage(ScreenFixture::Language::english);
    // The box is built alone, without the home screen, and the test owns it.
    std::unique_ptr<ReceiptDetails> box(ReceiptDetails::forNormalOrder(receipt));
    // Checked first because a failed comparison leaves the test; the loop below can then index
    // both lists up to the same length.
    QCOMPARE(box->rows().size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(
            box->findChild<QLabel *>(QStringLiteral("receiptDetailsLabel_%1").arg(i))->text(), labels.at(i));
        QCOMPARE(box->rows().at(i).amount, amounts.at(i));
        QCOMPARE(box->findChild<RiyalMoneyAmount *>(QStringLiteral("receiptDetailsAmount_%1").arg(i))->text(),
            RiyalMoneyAmount::amountText(amounts.at(i), true));
    }
    // The index is -1 when the receipt has no such row, and the colour check is then skipped. The
    // same holds for the gift card below.
    const int discount = int(labels.indexOf(QStringLiteral("Discount")));
    if (discount >= 0) {
        // Colours are written as ARGB: an opaque red for what is taken off, an opaque green for
        // the gift card.
        QCOMPARE(box->rows().at(discount).color, std::optional<QColor>(QColor::fromRgba(0xFFE84242)));
    }
    const int gift = int(labels.indexOf(QStringLiteral("Gift card")));
    if (gift >= 0) {
        QCOMPARE(box->rows().at(gift).color, std::optional<QColor>(QColor::fromRgba(0xFF2C9A45)));
    }
    QCOMPARE(box->amountToPay(), toPay);
    QCOMPARE(box->findChild<RiyalMoneyAmount *>(QStringLiteral("receiptDetailsTotal"))->text(),
        RiyalMoneyAmount::amountText(toPay, true));
    // In English both totals read the same, so this comparison alone could not tell a mix-up of
    // the two labels. The Arabic part below can.
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("receiptDetailsTotalLabel"))->text(),
        QStringLiteral("Total"));
    // The two totals differ in Arabic: subtotal and amount to pay.
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the labels have their new texts before the next comparison,
    // and the event may live on the stack.
    QCoreApplication::sendEvent(box.get(), &change);
    QCOMPARE(
        box->findChild<QLabel *>(QStringLiteral("receiptDetailsLabel_0"))->text(), QStringLiteral("المجموع"));
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("receiptDetailsTotalLabel"))->text(),
        QStringLiteral("الإجمالي"));
}

void OrderPaymentTest::onlineTotals_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("toPay");
    // A missing final amount gives 0 to pay; the price of 20 is not used in its place.
    QTest::newRow("no final amount") << QByteArray(R"({"id": 1, "price": 20})") << 1 << 0.0;
    // Five amounts are given besides the final one, but the tobacco tax is zero, so four rows are
    // expected. The numbers agree: 50 - 5 + 10 + 7.5 = 62.5.
    QTest::newRow("all amounts") << QByteArray(
        R"({"id": 1, "price": 50, "discount_amount": 5, "tobacco_tax_value": 0, "delivery_fees": 10, "tax_value": 7.5, "final_amount": 62.5})")
                                 << 4 << 62.5;
}

void OrderPaymentTest::onlineTotals()
{
    QFETCH(QByteArray, document);
    QFETCH(int, rows);
    QFETCH(double, toPay);
    const OnlineOrder order = OnlineOrder::fromJson(Json::parse(document.toStdString()));
    std::unique_ptr<ReceiptDetails> box(ReceiptDetails::forOnlineOrder(order));
    QCOMPARE(box->rows().size(), rows);
    QCOMPARE(box->amountToPay(), toPay);
}

// The button tells its state through the "mode" property, which the test reads after switching the
// return state on and off for an unpaid order.
void OrderPaymentTest::bottomButtonModes()
{
    pushHome();
    Order order = newOrder({13, 10});
    QVERIFY(order);
    auto *button = m_screen->find<ReceiptBottomButton>(QStringLiteral("receiptBottomButton"));
    QVERIFY(button);
    QCOMPARE(button->property("mode").toString(), QStringLiteral("pay"));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("receiptBottomPaid")));
    QCOMPARE(m_screen->find<RiyalMoneyAmount>(QStringLiteral("receiptBottomAmount"))->text(),
        RiyalMoneyAmount::amountText(order->calculateReceipt(false).amountToPay, true));
    returnItemsActivated().activate(order);
    ScreenFixture::settle();
    // Looked up again after each switch, so the test holds whether the receipt keeps its button or
    // builds another.
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("receiptBottomButton"))->property("mode").toString(),
        QStringLiteral("confirmReturn"));
    // No language is chosen in this test, so the Arabic text is the one shown.
    QCOMPARE(
        m_screen->find<QLabel>(QStringLiteral("receiptBottomText"))->text(), QStringLiteral("تأكيد الارجاع"));
    returnItemsActivated().clear();
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("receiptBottomButton"))->property("mode").toString(),
        QStringLiteral("pay"));
}

void OrderPaymentTest::payingCashStoresOnePaymentPrintsAndUploads()
{
    FakeTcpPrinter printer;
    // The printer has to listen before it is registered and long before the payment sends its
    // first job.
    QVERIFY(printer.listen(QHostAddress(printerAddress)));
    m_screen->context().read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    pushHome();
    Order order = newOrder({13, 10});
    QVERIFY(order);
    // Taken before the payment, so that the dialog, the stored row and the change are all measured
    // against the same amount.
    const double due = order->calculateReceipt().amountToPay;
    QVERIFY(due > 0);
    selectedCategoryInMenu().setValue(*m_screen->context().read<RestaurantProvider>().categories().first());
    m_screen->click(QStringLiteral("receiptBottomButton"));
    auto *dialog = m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->amount(), due);
    // The dialog carries the order's global uuid. A card payment settled elsewhere is matched to
    // its dialog by this value.
    QCOMPARE(dialog->operationUuid(), order->globalUuid());
    QCOMPARE(tx(dialog->title()), QStringLiteral("دفع طلب"));
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    // Handing over 20 too much makes the expected change exactly 20, whatever the catalogue's
    // prices add up to.
    const double handed = due + 20;
    // Each character of the formatted amount becomes the name of a key, so 35.5 clicks 3, 5, dot
    // and 5. The text may hold only digits and a point.
    for (const QChar key : MoneyFormat::moneyDecimalPlacesHandler(handed, false)) {
        m_screen->click(key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                                : QStringLiteral("numberKey_%1").arg(key));
    }
    m_screen->click(QStringLiteral("paymentPayButton"));
    // The paid order, the alert and the closed dialog are awaited one by one, because each may
    // come at its own moment.
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 20s));
    QVERIFY(TestWait::waitUntil(
        [&] { return alertTexts(QStringLiteral("successAlert")).contains(QStringLiteral("تم الدفع")); },
        20s));
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("paymentDialog")); }, 20s));

    const QList<RestaurantOrderPayment> rows = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderId().equals(*order->restaurantOrder().id).toList(),
        20s);
    // A single row, although the order has two products: one method makes one payment.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().payment_id, std::optional<qint64>(1));
    // The price is what was due, not what was handed over. Both sides are rounded to two decimals
    // because sums of doubles such as due + 20 need not match to the last bit.
    QCOMPARE(moneyRoundedToTowDecimals(rows.first().price), moneyRoundedToTowDecimals(due));
    QCOMPARE(moneyRoundedToTowDecimals(rows.first().cash_inputted_amount), moneyRoundedToTowDecimals(handed));
    QCOMPARE(moneyRoundedToTowDecimals(rows.first().cash_remaining_amount), 20.0);

    QVERIFY(m_screen->backend().waitForRequests(1, 20s));
    // The uploads run after the sale is finished, so the requests are polled for and not read
    // once.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->backend().requests("POST", "/api/v1/sendOrderData").isEmpty(); }, 20s));
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->backend().requests("POST", "/api/v1/getQRCodeString").isEmpty(); }, 20s));
    // The drawer kick and the receipt (raster bands) reach the cashier printer.
    const QByteArray band = QByteArray::fromHex("1B2A21");
    // Gives all bytes of the first connection that holds the part, or an empty array. The drawer
    // kick and the receipt may therefore come over different connections.
    const auto printed = [&](const QByteArray &part) {
        for (const auto &connection : printer.connections()) {
            if (connection.bytes().contains(part)) {
                return connection.bytes();
            }
        }
        return QByteArray();
    };
    QVERIFY(TestWait::waitUntil([&] { return !printed(EscPosEncoder::drawerKick()).isEmpty(); }, 20s));
    // Seeing a band is not enough, since the job may still be arriving and a band cut short
    // decodes to -1. Two closed connections must be there as well before the bytes are decoded.
    QVERIFY(TestWait::waitUntil(
        [&] { return printer.closedConnections() >= 2 && !printed(band).isEmpty(); }, 20s));
    // Greater than zero refuses both an unreadable job (-1) and a blank one (0).
    QCOMPARE(decodedDots(printed(band)) > 0, true);
}

void OrderPaymentTest::paidOrderButtonDoesNothing()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // The order is paid through the operations provider, without the dialog. The full amount and
    // no change make a valid card payment.
    PaymentMethod card;
    card.id = 2;
    card.type = 2;
    card.inputtedAmount = order->calculateReceipt().amountToPay;
    card.remainingAmount = 0;
    // An empty optional means success; otherwise it holds the error.
    QCOMPARE(TestWait::waitFor(operations().completePayment({card}, order), 20s), std::nullopt);
    // Makes sure that the receipt shows this order, whatever the payment did to the active one.
    operations().setActiveOrder(order, false);
    ScreenFixture::settle();
    auto *button = m_screen->find<QWidget>(QStringLiteral("receiptBottomButton"));
    QVERIFY(button);
    // The mode stays "pay" for a paid order; only the extra label tells the two apart.
    QCOMPARE(button->property("mode").toString(), QStringLiteral("pay"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("receiptBottomPaid"))->text(), QStringLiteral("مدفوع"));
    // A dialog or page opened by the click would raise this count, so an equal count shows that
    // the button did nothing.
    const int routes = m_screen->navigator().routeCount();
    m_screen->click(QStringLiteral("receiptBottomButton"));
    TestWait::settle();
    QCOMPARE(m_screen->navigator().routeCount(), routes);
    m_screen->screenshotBothLanguages(QStringLiteral("receipt-totals"), QStringLiteral("paid"));
}

void OrderPaymentTest::confirmReturnSendsThePaidOrder()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    PaymentMethod card;
    card.id = 2;
    card.type = 2;
    card.inputtedAmount = order->calculateReceipt().amountToPay;
    card.remainingAmount = 0;
    QCOMPARE(TestWait::waitFor(operations().completePayment({card}, order), 20s), std::nullopt);
    operations().setActiveOrder(order, false);
    // Return mode is switched on directly here, without the menu's way to it. It takes precedence
    // over the paid state, as the mode below shows.
    returnItemsActivated().activate(order);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("receiptBottomButton"))->property("mode").toString(),
        QStringLiteral("confirmReturn"));
    m_screen->click(QStringLiteral("receiptBottomButton"));
    // The menu's send to the kitchen runs for the active order, behind the
    // wait page; nothing is paid.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage()->objectName() == QStringLiteral("processAndWait"); }, 20s));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentDialog")));
}

void OrderPaymentTest::confirmReturnWithNothingReturnedShowsWhy()
{
    // The error stays until the test has looked at it.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 600s);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    PaymentMethod card;
    card.id = 2;
    card.type = 2;
    card.inputtedAmount = order->calculateReceipt().amountToPay;
    card.remainingAmount = 0;
    QCOMPARE(TestWait::waitFor(operations().completePayment({card}, order), 20s), std::nullopt);
    // Lets the payment's own upload finish, so that it is counted below as already made.
    TestWait::waitFor(TaskScope::joinAll(), 20s);
    operations().setActiveOrder(order, false);
    ScreenFixture::settle();
    // The baseline: what the payment has sent. The same count at the end proves that the return
    // sent nothing.
    const qsizetype uploads = m_screen->backend().requests("POST", "/api/v1/sendOrderData").size();

    // The cashier starts a partial return and confirms it without taking
    // anything back.
    m_screen->click(QStringLiteral("menuActionReturnBill"));
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage()->objectName() == QStringLiteral("chooseCancelMood"); }, 20s));
    m_screen->click(QStringLiteral("cancelPartial"));
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("receiptBottomButton"))->property("mode").toString(),
        QStringLiteral("confirmReturn"));
    m_screen->click(QStringLiteral("receiptBottomButton"));

    // The wait page says why nothing was sent, readable in its field.
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitErrorBox")); }, 20s));
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("waitErrorTitle"))->text(), QStringLiteral("خطأ"));
    auto *field = m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"));
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->toPlainText(), QStringLiteral("No items to be sent to kitchen"));
    // The right text in a field squeezed flat would pass the checks above; at least one line of it
    // must fit.
    QVERIFY(field->viewport()->height() >= field->fontMetrics().height());
    m_screen->screenshotBothLanguages(QStringLiteral("confirm-return"), QStringLiteral("nothing-returned"));

    // A tap outside the box closes the page; nothing was returned, stored or sent.
    auto *page = m_screen->find<QWidget>(QStringLiteral("processAndWait"));
    // The point is close to the page's corner, away from the box in its middle.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("processAndWait")); }, 5s));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
    QVERIFY(order->returns.isEmpty());
    // Without this wait an upload still on its way would be missed and the counts would agree too
    // early.
    TestWait::waitFor(TaskScope::joinAll(), 20s);
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/sendOrderData").size(), uploads);
    // Compares pointers: the very same order is still active.
    QCOMPARE(operations().activeOrder(), order);
}

void OrderPaymentTest::deliveryAppOrderIsPaidOutside_data()
{
    // Each channel has id 7, the one the test gives its order. The payment id is compared only for
    // confirmed orders, so its 0 in the last row is just a filler.
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<bool>("deliveryApp");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<qint64>("paymentId");
    QTest::newRow("delivery app, confirmed")
        << QByteArray(R"({"id": 7, "en_name": "Hungerstation", "is_delivery_app": true, "payment_id": 9})")
        << true << true << qint64(9);
    // A channel without the flag but with a payment id counts as a delivery app; only an explicit
    // false leads to the normal dialog.
    QTest::newRow("flag missing, confirmed")
        << QByteArray(R"({"id": 7, "en_name": "Jahez", "payment_id": 11})") << true << true << qint64(11);
    QTest::newRow("delivery app, refused")
        << QByteArray(R"({"id": 7, "en_name": "Hungerstation", "is_delivery_app": true, "payment_id": 9})")
        << true << false << qint64(9);
    QTest::newRow("not a delivery app")
        << QByteArray(R"({"id": 7, "en_name": "Walk-in", "is_delivery_app": false})") << false << false
        << qint64(0);
}

void OrderPaymentTest::deliveryAppOrderIsPaidOutside()
{
    QFETCH(QByteArray, channel);
    QFETCH(bool, deliveryApp);
    QFETCH(bool, confirm);
    QFETCH(qint64, paymentId);
    // The reply is set before the channels are loaded, and they are loaded before the order is
    // made, so that the order finds its channel.
    m_screen->backend().setReply(
        "GET", "/api/v1/salesChannels", FakeReply::json(Json::array({Json::parse(channel.toStdString())})));
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadSalesChannels(), 20s));
    pushHome();
    Order order = newOrder({10}, 7);
    QCOMPARE(order->items.size(), 1);
    QVERIFY(order);
    m_screen->click(QStringLiteral("receiptBottomButton"));
    // An ordinary channel opens the payment dialog and asks nothing, which ends this row.
    if (!deliveryApp) {
        QVERIFY(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")));
        QVERIFY(!m_screen->find<QWidget>(QStringLiteral("confirmDialog")));
        return;
    }
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentDialog")));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("confirmDialog")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("سيتم الدفع من خلال تطبيق التوصيل"));
    const double due = order->calculateReceipt().amountToPay;
    m_screen->click(confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
    // After a refusal there is no event to wait for, so the test settles and checks that the order
    // is still unpaid.
    if (!confirm) {
        TestWait::settle();
        QVERIFY(!order->isPaid());
        return;
    }
    QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 20s));
    QVERIFY(TestWait::waitUntil(
        [&] { return alertTexts(QStringLiteral("successAlert")).contains(QStringLiteral("تم الدفع")); },
        20s));

    // Payments made in the delivery app have their own table. The row carries the channel's
    // payment id and the full amount due.
    const auto outside = TestWait::waitFor(RestaurantOrderPaymentOutSideSource()
                                               .select()
                                               .restaurantOrderId()
                                               .equals(*order->restaurantOrder().id)
                                               .toList(),
        20s);
    QCOMPARE(outside.size(), 1);
    QCOMPARE(outside.first().payment_id, std::optional<qint64>(paymentId));
    QCOMPARE(outside.first().price, std::optional<double>(due));
    const auto payments = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderId().equals(*order->restaurantOrder().id).toList(),
        20s);
    // The normal payment table must stay empty, or the sale would be stored twice.
    QVERIFY(payments.isEmpty());
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("paymentDialog")));
}

void OrderPaymentTest::settledFromTheCustomerDisplayCloses()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    m_screen->click(QStringLiteral("receiptBottomButton"));
    QVERIFY(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")));
    // A reference of some other order must leave this dialog open even though the listeners are
    // told.
    operations().addSettledCardReferenceForTest(QStringLiteral("another-order"));
    operations().notifyListeners();
    ScreenFixture::settle();
    QVERIFY(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")));
    operations().addSettledCardReferenceForTest(order->globalUuid());
    operations().notifyListeners();
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("paymentDialog")); }, 20s));
    // Both references are gone, the foreign one included, so the next dialog finds none left over.
    QVERIFY(operations().settledCardReferences().isEmpty());
    // The dialog only closes here. It made no payment of its own and so announces none.
    QVERIFY(!alertTexts(QStringLiteral("successAlert")).contains(QStringLiteral("تم الدفع")));
}

void OrderPaymentTest::emptyOrderIsNotPaid()
{
    pushHome();
    Order order = newOrder({});
    QVERIFY(order);
    const int routes = m_screen->navigator().routeCount();
    // Called directly and awaited to its end, so the checks after it cannot run too early.
    TestWait::waitFor(onPay(order), 20s);
    QCOMPARE(m_screen->navigator().routeCount(), routes);
    QVERIFY(!order->isPaid());
}

void OrderPaymentTest::refusedOrderPaymentKeepsTheDialog()
{
    // Short, unlike in the return test, because nothing here reads the error on the wait page.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 50ms);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    m_screen->click(QStringLiteral("receiptBottomButton"));
    auto *dialog = m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QVERIFY(dialog);
    // Paid meanwhile by other means: the order service refuses a second payment.
    PaymentMethod card;
    card.id = 2;
    card.type = 2;
    card.inputtedAmount = dialog->amount();
    card.remainingAmount = 0;
    QCOMPARE(TestWait::waitFor(operations().completePayment({card}, order), 20s), std::nullopt);
    // A method other than the one already used, so the selection checked at the end can only come
    // from this click.
    m_screen->click(QStringLiteral("paymentMethodTile_3"));
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil(
        [&] { return alertTexts(QStringLiteral("failAlert")).contains(QStringLiteral("فشل الدفع")); }, 20s));
    // The same pointer, so the dialog was kept and not closed and opened again.
    QCOMPARE(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")), dialog);
    QVERIFY(!alertTexts(QStringLiteral("successAlert")).contains(QStringLiteral("تم الدفع")));
    QCOMPARE(dialog->selectedMethod()->id, std::optional<qint64>(3));
    const auto payments = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderId().equals(*order->restaurantOrder().id).toList(),
        20s);
    // The one row belongs to the first payment; the refused attempt stored nothing.
    QCOMPARE(payments.size(), 1);
}

void OrderPaymentTest::splitOpensItsPageOverTheDialog()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    m_screen->click(QStringLiteral("receiptBottomButton"));
    auto *dialog = m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QVERIFY(dialog);
    // Cash is chosen first, so that the cleared selection below is a real change.
    m_screen->click(QStringLiteral("paymentMethodTile_1"));
    m_screen->click(QStringLiteral("paymentSplitMultipleTile"));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("splitReceiptScreen"));
    QCOMPARE(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")), dialog);
    // The split tile is never the selection; nothing stays selected.
    QVERIFY(!dialog->selectedMethod());
    QVERIFY(!dialog->selectedMultipleMethods());
}

void OrderPaymentTest::receiptScreenshots()
{
    pushHome();
    Order order = newOrder({13, 21, 10});
    QVERIFY(order);
    m_screen->screenshotBothLanguages(QStringLiteral("receipt-totals"), QStringLiteral("unpaid"));
    // The same unpaid order is shown again in return mode, which gives two comparable pairs of
    // pictures.
    returnItemsActivated().activate(order);
    ScreenFixture::settle();
    m_screen->screenshotBothLanguages(QStringLiteral("receipt-totals"), QStringLiteral("return-mode"));
}

// The class with Q_OBJECT is declared in a source file, so its moc file has to be included after
// it; without that the program does not link.
QTEST_MAIN(OrderPaymentTest)
#include "tst_order_payment.moc"
