#include "../../menu/menu_test_catalogue.h"

#include "data/models/payment_method.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_filter_builder.h"
#include "data/models/shift.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_logic.h"
#include "views/screens/home/payment_dialog/split_receipt/split_receipt_screen.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// The home page and the payment dialog over it, under the split page.
QWidget *pushUnderlyingDialog()
{
    // The object names matter more than the widgets: after a successful payment the tests expect
    // homeStandIn on top and no paymentDialog left, and after a refused one they expect
    // paymentDialog to be still there.
    auto *home = new QWidget;
    home->setObjectName(QStringLiteral("homeStandIn"));
    AppNavigationHandler::pushPage(home);
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("paymentDialog"));
    AppNavigationHandler::pushPage(dialog);
    return dialog;
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows to the slot of the
// same name, and init() and cleanup() run around every single row, so no row sees the page or the
// methods of the one before.
class SplitReceiptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void equalDivision_data();
    void equalDivision();
    void typingOnAPerson_data();
    void typingOnAPerson();
    void reSplitRestoresTheDivision();
    void peopleStayWithinTwoAndTen();
    void removingTheSelectedPersonLeavesNoSelection();
    void hardwareKeys();
    void mismatchIsRefused_data();
    void mismatchIsRefused();
    void moreThanTwoDecimalsCanBeMatched();
    void methodPerPersonAndTableChip();
    void confirmRecordsOnePaymentPerPerson();
    void refusedPaymentKeepsThePage();
    void screenshots();

private:
    // An empty callback is replaced by one that records into m_received and accepts. The order is
    // needed only for the table chip or for real recording; without it the page works from the
    // amount alone.
    SplitReceiptScreen *open(double amount, SplitReceipt::OnMultipleMethods callback = {},
        std::shared_ptr<RestaurantOrderController> order = {});
    // Persons count from 1, as in the card names. A card that does not exist gives the text "<no
    // card>", so a comparison fails with a readable value instead of crashing on a null pointer.
    QString amountOf(int person) const;
    bool unlikeShown() const;
    // Gives an empty string while no such alert is on screen, which lets a test poll for a
    // non-empty text and then compare it.
    QString alertText(const QString &name) const;
    void tapPerson(int person) const;
    void typeKeys(const QString &keys) const;

    std::unique_ptr<ScreenFixture> m_screen;
    // One entry per accepted confirmation, and inside it one method per person. The outer size
    // therefore counts confirmations and the inner size counts people.
    QList<QList<PaymentMethod>> m_received;
};

void SplitReceiptTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // The test object lives through the whole run, so entries of an earlier test would otherwise
    // satisfy the next wait for size 1.
    m_received.clear();
    usePushChannelOnLoopback(*m_screen);
    // The waits for an alert last at most 30 s. Keeping alerts up for 600 s means one cannot come
    // and go between two polls on a slow machine.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    restaurant.setListForTest<PaymentMethod>({});
    // Ids 2 and 5 share type 2, so a choice tracked by type instead of id would come out as the
    // wrong method. Id 3 has type 4, the kind this page has to leave out.
    for (const char *json : {R"({"id": 1, "ar_name": "نقدي", "en_name": "Cash", "type": 1})",
             R"({"id": 2, "ar_name": "مدى", "en_name": "Mada", "type": 2})",
             R"({"id": 3, "ar_name": "نيرباي", "en_name": "NearPay", "type": 4})",
             R"({"id": 5, "ar_name": "فيزا", "en_name": "Visa", "type": 2})"}) {
        restaurant.appendToListForTest<PaymentMethod>(
            std::make_shared<PaymentMethod>(PaymentMethod::fromJson(Json::parse(json))));
    }
}

void SplitReceiptTest::cleanup()
{
    ScreenFixture::end(m_screen, 30s);
}

SplitReceiptScreen *SplitReceiptTest::open(
    double amount, SplitReceipt::OnMultipleMethods callback, std::shared_ptr<RestaurantOrderController> order)
{
    pushUnderlyingDialog();
    if (!callback) {
        callback = [this](QList<PaymentMethod> methods) -> QCoro::Task<bool> {
            m_received.append(methods);
            co_return true;
        };
    }
    // order is a by-value parameter, so moving it away leaves the caller's own pointer intact.
    // confirmRecordsOnePaymentPerPerson() goes on using its copy after this call.
    openSplitPaymentDialog(callback, std::move(order), amount);
    ScreenFixture::settle();
    return m_screen->find<SplitReceiptScreen>(QStringLiteral("splitReceiptScreen"));
}

QString SplitReceiptTest::amountOf(int person) const
{
    auto *card = m_screen->find<QWidget>(QStringLiteral("splitPerson%1").arg(person));
    if (!card) {
        return QStringLiteral("<no card>");
    }
    // The amount widget has the same object name in whichever card it sits, so it has to be looked
    // up inside the card and not on the whole screen.
    return card->findChild<RiyalMoneyAmount *>(QStringLiteral("splitPersonAmount"))->text();
}

bool SplitReceiptTest::unlikeShown() const
{
    // Only person 1's marker is looked at, because that is the share that takes up the rounding
    // difference. isHidden() asks about the label's own state and does not depend on whether its
    // parents are on screen.
    auto *marker = m_screen->find<QWidget>(QStringLiteral("splitPerson1"))
                       ->findChild<QLabel *>(QStringLiteral("splitUnlike"));
    return !marker->isHidden() && marker->text() == QStringLiteral("مختلف عن القيم الأخرى");
}

QString SplitReceiptTest::alertText(const QString &name) const
{
    auto *alert = m_screen->find<AlertBox>(name);
    return alert ? alert->text() : QString();
}

void SplitReceiptTest::tapPerson(int person) const
{
    auto *card = m_screen->find<QWidget>(QStringLiteral("splitPerson%1").arg(person));
    // QVERIFY leaves only this helper when it fails. The failure is recorded, but the calling test
    // carries on with its next line.
    QVERIFY(card);
    // On the badge: outside the method buttons.
    auto *badge = card->findChild<QWidget *>(QStringLiteral("splitPersonNumber"));
    // The badge's geometry is given in its parent's coordinates while the click position is in the
    // card's, so the two agree when the badge sits directly in the card.
    QTest::mouseClick(card, Qt::LeftButton, {}, badge->geometry().center());
    ScreenFixture::settle();
}

void SplitReceiptTest::typeKeys(const QString &keys) const
{
    // A full stop stands for the decimal key and "<" for delete; other characters go straight into
    // the button name. "1.5<" presses numberKey_1, numberKey_dot, numberKey_5 and
    // numberKey_delete.
    for (const QChar key : keys) {
        const QString name = key == u'.' ? QStringLiteral("numberKey_dot")
            : key == u'<'                ? QStringLiteral("numberKey_delete")
                                         : QStringLiteral("numberKey_%1").arg(key);
        m_screen->click(name);
    }
}

void SplitReceiptTest::equalDivision_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("people");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("unlike");
    // The rounded share goes to everybody from person 2 on, and person 1 gets what is left: 100 /
    // 3 rounds to 33.33, and 100 - 66.66 leaves 33.34. The marker is expected just where person
    // 1's share differs from the others.
    QTest::newRow("100 for 3") << 100.0 << 3 << QStringList {"33.34", "33.33", "33.33"} << true;
    QTest::newRow("100 for 2") << 100.0 << 2 << QStringList {"50.0", "50.0"} << false;
    QTest::newRow("100 for 4") << 100.0 << 4 << QStringList {"25.0", "25.0", "25.0", "25.0"} << false;
    // Here the share rounds up, so person 1 pays less than the rest: 50 / 3 gives 16.67, and 50 -
    // 33.34 leaves 16.66.
    QTest::newRow("50 for 3") << 50.0 << 3 << QStringList {"16.66", "16.67", "16.67"} << true;
    // 45.5 / 6 is 7.5833, rounded to 7.58. Five of those make 37.90 and leave 7.60, which is shown
    // as 7.6: a trailing zero is dropped, though whole amounts keep one, as in 50.0.
    QTest::newRow("45.5 for 6") << 45.5 << 6 << QStringList {"7.6", "7.58", "7.58", "7.58", "7.58", "7.58"}
                                << true;
    QTest::newRow("0 for 2") << 0.0 << 2 << QStringList {"0.0", "0.0"} << false;
}

void SplitReceiptTest::equalDivision()
{
    QFETCH(double, amount);
    QFETCH(int, people);
    QFETCH(QStringList, shown);
    QFETCH(bool, unlike);
    SplitReceiptScreen *page = open(amount);
    QVERIFY(page);
    // The page opens with two people, so only the difference is clicked: one press for three
    // people, none for two.
    for (int count = 2; count < people; ++count) {
        m_screen->click(QStringLiteral("splitPeoplePlus"));
    }
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitPeopleCount"))->text(), QString::number(people));
    QStringList texts;
    for (int person = 1; person <= people; ++person) {
        texts << amountOf(person);
    }
    QCOMPARE(texts, shown);
    QCOMPARE(unlikeShown(), unlike);
    // A fresh division adds up to the bill, so there is neither a difference to report nor
    // anything to divide again.
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitRemaining"))->isHidden());
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitResplit"))->isHidden());
    // Nothing can be confirmed when nobody has anything to pay.
    QCOMPARE(page->canSend(), amount > 0);
    // The button's "ready" property has to agree with canSend(); the other tests read one or the
    // other.
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("splitConfirm"))->property("ready").toBool(), amount > 0);
}

void SplitReceiptTest::typingOnAPerson_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("person2");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");
    // The bill is 100 for two people and person 1 stays at 50. Typing 40 for person 2 makes 90, so
    // 10 is still missing.
    QTest::newRow("too little") << "40"
                                << "40"
                                << "المبلغ المتبقي: 10" << QColor::fromRgba(0xFFE84242);
    // 50 + 60 makes 110. The difference is shown without a sign; the wording and the colour say
    // that it is too much.
    QTest::newRow("too much") << "60"
                              << "60"
                              << "المبلغ الزائد: 10" << QColor::fromRgba(0xFFF9A825);
    // The 5 is dropped, not rounded into the amount: 12.345 stays 12.34, and 100 - 62.34 leaves
    // 37.66.
    QTest::newRow("third decimal ignored") << "12.345"
                                           << "12.34"
                                           << "المبلغ المتبقي: 37.66" << QColor::fromRgba(0xFFE84242);
    QTest::newRow("dot first") << ".5"
                               << "0.5"
                               << "المبلغ المتبقي: 49.5" << QColor::fromRgba(0xFFE84242);
}

void SplitReceiptTest::typingOnAPerson()
{
    QFETCH(QString, keys);
    QFETCH(QString, person2);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    SplitReceiptScreen *page = open(100);
    // No person chosen: the keypad changes nothing.
    typeKeys(QStringLiteral("9"));
    QCOMPARE(amountOf(1), QStringLiteral("50.0"));
    QCOMPARE(amountOf(2), QStringLiteral("50.0"));

    // The keypad writes to the chosen person, so the tap has to come before the keys.
    tapPerson(2);
    typeKeys(keys);
    QCOMPARE(amountOf(2), person2);
    // The other share is not adjusted to make up the difference; that is left to the re-split
    // button.
    QCOMPARE(amountOf(1), QStringLiteral("50.0"));
    QVERIFY(unlikeShown());
    auto *remaining = m_screen->find<QLabel>(QStringLiteral("splitRemaining"));
    QVERIFY(!remaining->isHidden());
    QCOMPARE(remaining->text(), label);
    // QColor::name() gives lower-case #rrggbb, for example #e84242, and the search is
    // case-sensitive, so the style sheet has to spell the colour the same way.
    QVERIFY(remaining->styleSheet().contains(color.name()));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("splitResplit"))->isHidden());
    QVERIFY(!page->canSend());
}

void SplitReceiptTest::reSplitRestoresTheDivision()
{
    open(100);
    m_screen->click(QStringLiteral("splitPeoplePlus"));
    tapPerson(3);
    typeKeys(QStringLiteral("1"));
    QCOMPARE(amountOf(3), QStringLiteral("1"));
    // Dividing again resets the amounts but keeps person 3 chosen, which is why the keys further
    // down need no new tap.
    m_screen->click(QStringLiteral("splitResplit"));
    QCOMPARE(amountOf(1), QStringLiteral("33.34"));
    QCOMPARE(amountOf(3), QStringLiteral("33.33"));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitResplit"))->isHidden());
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitRemaining"))->isHidden());
    // The divided amount is replaced by the first key again, not extended.
    typeKeys(QStringLiteral("5"));
    QCOMPARE(amountOf(3), QStringLiteral("5"));
    // The first delete on a divided amount empties it.
    m_screen->click(QStringLiteral("splitResplit"));
    typeKeys(QStringLiteral("<"));
    // A null QString equals an empty one, so this asks for an amount with no text at all, not for
    // 0.0.
    QCOMPARE(amountOf(3), QString());
}

void SplitReceiptTest::peopleStayWithinTwoAndTen()
{
    open(100);
    m_screen->click(QStringLiteral("splitPeopleMinus"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitPeopleCount"))->text(), QStringLiteral("2"));
    // Twelve presses from two people would lead to fourteen, so the last four have to be ignored.
    for (int press = 0; press < 12; ++press) {
        m_screen->click(QStringLiteral("splitPeoplePlus"));
    }
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitPeopleCount"))->text(), QStringLiteral("10"));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitPerson10")));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("splitPerson11")));
    QCOMPARE(amountOf(10), QStringLiteral("10.0"));
    m_screen->click(QStringLiteral("splitPeopleMinus"));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("splitPerson10")));
    // Every change of the count divides again for everybody.
    QCOMPARE(amountOf(1), QStringLiteral("11.12"));
    // With nine people the share is 100 / 9 = 11.11; eight of them make 88.88 and leave 11.12 for
    // person 1.
    QCOMPARE(amountOf(9), QStringLiteral("11.11"));
}

void SplitReceiptTest::removingTheSelectedPersonLeavesNoSelection()
{
    open(90);
    m_screen->click(QStringLiteral("splitPeoplePlus"));
    tapPerson(3);
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitPerson3"))->property("selected").toBool());
    m_screen->click(QStringLiteral("splitPeopleMinus"));
    // The chosen person has just been removed. The key must go nowhere: if the choice slid to a
    // neighbour, one of the two 45.0 amounts would turn into 7.
    typeKeys(QStringLiteral("7"));
    QCOMPARE(amountOf(1), QStringLiteral("45.0"));
    QCOMPARE(amountOf(2), QStringLiteral("45.0"));
    tapPerson(1);
    typeKeys(QStringLiteral("7"));
    QCOMPARE(amountOf(1), QStringLiteral("7"));
}

void SplitReceiptTest::hardwareKeys()
{
    open(100);
    auto *page = m_screen->find<QWidget>(QStringLiteral("splitReceiptScreen"));
    QTest::keyClick(page, Qt::Key_Plus, Qt::NoModifier);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitPeopleCount"))->text(), QStringLiteral("3"));
    QTest::keyClick(page, Qt::Key_Minus, Qt::NoModifier);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitPeopleCount"))->text(), QStringLiteral("2"));
    tapPerson(2);
    // Arabic-Indic digits type like Latin ones.
    for (const QString &digit : {QStringLiteral("٤"), QStringLiteral("٠")}) {
        // The key code is unknown on purpose, so only the event's text carries the digit.
        // sendEvent() delivers at once and does not take ownership, so events on the stack are
        // fine.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, digit);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, digit);
        QApplication::sendEvent(page, &press);
        QApplication::sendEvent(page, &release);
    }
    ScreenFixture::settle();
    QCOMPARE(amountOf(2), QStringLiteral("40"));
    QTest::keyClick(page, Qt::Key_Backspace);
    QTest::keyClicks(page, QStringLiteral("50"));
    ScreenFixture::settle();
    // A typed amount is extended, unlike a divided one: backspace turns 40 into 4, and 5 and 0
    // make it 450.
    QCOMPARE(amountOf(2), QStringLiteral("450"));
    // Three deletes empty the 450. The 50 typed next brings the sum back to 100, without which
    // Return would confirm nothing.
    QTest::keyClick(page, Qt::Key_Delete);
    QTest::keyClick(page, Qt::Key_Delete);
    QTest::keyClick(page, Qt::Key_Delete);
    QTest::keyClicks(page, QStringLiteral("50"));
    QTest::keyClick(page, Qt::Key_Return);
    ScreenFixture::settle();
    QVERIFY(TestWait::waitUntil([&] { return m_received.size() == 1; }, 30s));
    QCOMPARE(m_received.first().size(), 2);
}

void SplitReceiptTest::mismatchIsRefused_data()
{
    QTest::addColumn<QString>("keys");
    // Person 1 keeps 50 in each row, so the sums are 99, 50 and 50 against a bill of 100.
    QTest::newRow("sum below") << "49";
    QTest::newRow("empty amount") << "<";
    QTest::newRow("zero") << "0";
}

void SplitReceiptTest::mismatchIsRefused()
{
    QFETCH(QString, keys);
    open(100);
    tapPerson(2);
    typeKeys(keys);
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("splitConfirm"))->property("ready").toBool());
    // The button still takes clicks when it is not ready. The click answers with an alert instead
    // of running the callback.
    m_screen->click(QStringLiteral("splitConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 30s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("المبالغ المقسمة غير مساوية للفاتورة"));
    QVERIFY(m_received.isEmpty());
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitReceiptScreen")));
}

void SplitReceiptTest::moreThanTwoDecimalsCanBeMatched()
{
    // 20.004 cannot be typed, but its two-decimal money can be paid.
    SplitReceiptScreen *page = open(20.004);
    QCOMPARE(amountOf(1), QStringLiteral("10.0"));
    QCOMPARE(amountOf(2), QStringLiteral("10.0"));
    // The sum is compared as two-decimal money: 20.004 counts as 20.00, which two shares of 10.00
    // meet exactly.
    QVERIFY(page->canSend());
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitRemaining"))->isHidden());
    m_screen->click(QStringLiteral("splitConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return m_received.size() == 1; }, 30s));
}

void SplitReceiptTest::methodPerPersonAndTableChip()
{
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    restaurant.setListForTest<Table>(
        {std::make_shared<Table>(Table::fromJson(Json::parse(R"({"id": 44, "disk_no": 12})")))});
    // The table's id is 44 and its disk_no is 12. Different numbers show that the chip finds the
    // table by id but displays the other value.
    RestaurantOrder row;
    row.table_id = 44;
    auto order = std::make_shared<RestaurantOrderController>(row);
    open(100, {}, order);
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("splitTableChip"))->isHidden());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("splitTableNumber"))->text(), QStringLiteral("12"));
    auto *card2 = m_screen->find<QWidget>(QStringLiteral("splitPerson2"));
    // The terminal's method is never offered here.
    QVERIFY(card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_1")));
    QVERIFY(card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_5")));
    QVERIFY(!card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_3")));
    QCOMPARE(
        card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_2"))->text(), QStringLiteral("مدى"));
    // The button name does not say whose it is, so it is looked up inside card 2 and clicked
    // directly.
    QTest::mouseClick(card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_5")), Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(
        card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_5"))->property("current").toBool());
    QVERIFY(
        !card2->findChild<QAbstractButton *>(QStringLiteral("splitMethod_1"))->property("current").toBool());
    // Choosing a method does not choose the person.
    QVERIFY(!card2->property("selected").toBool());
    m_screen->click(QStringLiteral("splitConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return m_received.size() == 1; }, 30s));
    const QList<PaymentMethod> sent = m_received.first();
    QCOMPARE(sent.size(), 2);
    // Person 1 never chose a method and is sent with the first in the list, cash, while person 2's
    // choice arrives as id 5.
    QCOMPARE(sent[0].id, 1);
    QCOMPARE(sent[0].type, 1);
    QCOMPARE(sent[0].en_name, QStringLiteral("Cash"));
    QCOMPARE(sent[0].inputtedAmount, 50.0);
    QCOMPARE(sent[0].remainingAmount, 0.0);
    QCOMPARE(sent[1].id, 5);
    QCOMPARE(sent[1].ar_name, QStringLiteral("فيزا"));
    QCOMPARE(sent[1].inputtedAmount, 50.0);
    // The restaurant's own method objects were not written.
    QVERIFY(!restaurant.paymentMethods().first()->inputtedAmount);
}

void SplitReceiptTest::confirmRecordsOnePaymentPerPerson()
{
    QVERIFY(m_screen->openShift(0, false));
    logIn(*m_screen);
    load(*m_screen);
    // The reply is set before anything is paid, so the upload that follows the payment finds its
    // answer ready.
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(!TestWait::waitFor(
        operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt, false), 30s));
    auto order = operations.activeOrder();
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    for (const auto &product : restaurant.products()) {
        if (product->id == 10) {
            QVERIFY(!TestWait::waitFor(operations.addProductToOrder(std::nullopt, order, product,
                                           std::nullopt, 3, std::nullopt, std::nullopt),
                30s));
        }
    }
    const double due = order->calculateReceipt().amountToPay;
    // If the catalogue held no product 10, the loop above would add nothing. This check stops the
    // test there instead of dividing an empty bill.
    QVERIFY(due > 0);
    // The page only learns whether the payment was stored: true when completePayment() reported no
    // error, false otherwise. operations is held by reference and outlives the page; order is
    // shared by value.
    auto record = [&operations, order](QList<PaymentMethod> methods) -> QCoro::Task<bool> {
        const auto error = co_await operations.completePayment(methods, order);
        co_return !error.has_value();
    };
    open(due, record, order);
    m_screen->click(QStringLiteral("splitPeoplePlus"));
    m_screen->click(QStringLiteral("splitConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("successAlert")).isEmpty(); }, 30s));
    QCOMPARE(alertText(QStringLiteral("successAlert")), QStringLiteral("تم الدفع"));
    // The page and the dialog under it are gone.
    QVERIFY(TestWait::waitUntil([&] {
        return !m_screen->find<QWidget>(QStringLiteral("splitReceiptScreen"))
            && !m_screen->find<QWidget>(QStringLiteral("paymentDialog"));
    }));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeStandIn"));
    const auto rows = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderId().equals(*order->restaurantOrder().id).toList(),
        30s);
    QCOMPARE(rows.size(), 3);
    const QList<double> shares = SplitReceipt::equalDivision(due, 3);
    double sum = 0;
    for (int index = 0; index < rows.size(); ++index) {
        QCOMPARE(rows[index].payment_id, 1);
        // Rows are expected in the order of the people, so the share with the rounding difference
        // comes first.
        QCOMPARE(rows[index].price, shares[index]);
        sum += *rows[index].price;
    }
    // Adding doubles can leave a tiny error in the last digits, so the total is compared as money
    // and not bit by bit.
    QVERIFY(SplitReceipt::sameMoney(sum, due));
    const auto stored = TestWait::waitFor(
        RestaurantOrder().select().id().equals(*order->restaurantOrder().id).toList(), 30s);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().is_paid, true);
    // The paid order goes up once, with its three payments.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->backend().requests("POST", "/api/v1/sendOrderData").isEmpty(); }, 30s));
    // Counting straight away could miss a second upload still on its way. Once the background
    // tasks have ended, the number of requests is final.
    TestWait::waitFor(TaskScope::joinAll(), 30s);
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/sendOrderData").size(), 1);
}

void SplitReceiptTest::refusedPaymentKeepsThePage()
{
    int calls = 0;
    auto refuse = [&calls](QList<PaymentMethod>) -> QCoro::Task<bool> {
        ++calls;
        co_return false;
    };
    open(100, refuse);
    m_screen->click(QStringLiteral("splitConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 30s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("فشل الدفع"));
    // The refusal must not be retried behind the cashier's back; one click means one call.
    QCOMPARE(calls, 1);
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("splitReceiptScreen")));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("paymentDialog")));
    QCOMPARE(amountOf(1), QStringLiteral("50.0"));
    // "Return" leaves the payment dialog.
    m_screen->click(QStringLiteral("splitReturn"));
    // Only the split page goes. A successful payment, by contrast, also takes the payment dialog
    // with it.
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("splitReceiptScreen")); }));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("paymentDialog")));
}

void SplitReceiptTest::screenshots()
{
    open(100);
    m_screen->click(QStringLiteral("splitPeoplePlus"));
    m_screen->screenshotBothLanguages(QStringLiteral("splitReceipt"), QStringLiteral("equal"));
    tapPerson(2);
    typeKeys(QStringLiteral("20"));
    m_screen->screenshotBothLanguages(QStringLiteral("splitReceipt"), QStringLiteral("remaining"));
    // Person 2's 20 leaves 13.33 open (33.34 + 20 + 33.33 = 86.67), which the second picture
    // shows. The typed amount has to survive the taking of the pictures.
    QCOMPARE(amountOf(2), QStringLiteral("20"));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(SplitReceiptTest)
#include "tst_split_receipt.moc"
