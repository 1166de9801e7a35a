/*
 * Drives the home screen of a restaurant cashier app through simulated clicks, keys and drags, and
 * checks what the receipt panel shows against what the database holds. Before a test function or
 * data row runs, init() builds a fresh fixture with a fake backend, an open shift and a logged-in
 * user; cleanup() ends it. A widget test then pushes the home page, opens takeaway orders through
 * newOrder(), acts on widgets found by object name, and polls until the screen, the order
 * controller or the stored row reaches the expected state. Two table-driven tests call the label
 * and line-control functions directly, without pushing the page.
 */
#include "../menu/menu_test_catalogue.h"

#include "data/models/restaurant_order_filter_builder.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/settle.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/receipt/add_order_phone_number_dialog.h"
#include "views/screens/home/receipt/add_pager_number_dialog.h"
#include "views/screens/home/receipt/order_notes_dialog.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/screens/home/receipt/receipt_menu.h"
#include "views/screens/home/tables/tables_dialog.h"
#include "views/widgets/slidable_row.h"
#include "views/widgets/toast/alert_box.h"
#include <QPlainTextEdit>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// The order is taken by value so that the coroutine frame holds its own share of it. The
// controller then stays alive while the coroutine is suspended, even if the caller lets go of its
// pointer. A reference parameter would not give that.
QCoro::Task<> pushNotes(std::shared_ptr<RestaurantOrderController> order)
{
    co_await AppNavigationHandler::pushDialog(OrderNotesDialog::forOrder(order), false);
}
// Same by-value rule as for the notes: the frame keeps the order alive across the await. The pager
// dialog is constructed directly here, while the notes dialog comes from its forOrder() factory.
QCoro::Task<> pushPager(std::shared_ptr<RestaurantOrderController> order)
{
    co_await AppNavigationHandler::pushDialog(new AddPagerNumberDialog(order), true);
}
} // namespace

// Qt Test finds the private slots by name and runs them in declaration order. A slot ending in
// _data fills the rows for the slot of the same name without that ending, so the two must be
// renamed together. Helpers sit outside the slots section, or they would be run as tests.
class HomeScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test function and again for each data row, so rows share nothing that lives
    // in the fixture.
    void init();
    void cleanup();

    void receiptPanelOnTheEndSide_data();
    void receiptPanelOnTheEndSide();
    void tabsOnlyWithTwoOrders();
    void stepperChangesTheStoredLine();
    void closeDeletesAnOrderNothingReached();
    void closeAsksWhenLinesAreUnsent();
    void weightLabels_data();
    void weightLabels();
    void lineControlMatrix_data();
    void lineControlMatrix();
    void screenshots();
    void notesCloseButtonStoresAndEmptyClears();
    void refusedNotesAreShown();
    void refusedPagerIsShown();
    void pagerIgnoresALeadingZero();
    void pagerTapOutsideAsksAfterAChange();
    void phoneStoredAsTenDigits_data();
    void phoneStoredAsTenDigits();
    void storedArabicIndicPhoneIsSavedInLatinDigits_data();
    void storedArabicIndicPhoneIsSavedInLatinDigits();
    void phoneRefusedKeepsTheDialog_data();
    void phoneRefusedKeepsTheDialog();
    void phoneQuestions();
    void takeawayToDineInThroughThePicker();
    void pickerClosedLeavesTakeaway();
    void dineInToTakeaway();
    void slidingRevealsTheLineActions();
    void sentLineDoesNotSlide();
    void unchangedPartsAreKept();
    void newCatalogueRenamesTheLines();

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    HomeScreen *pushHome();
    // An empty result means either that no alert of that name is up or that its text is empty,
    // which lets tests poll for an alert or check that none appeared.
    QString alertText(const QString &name) const;
    QString storedNotes(qint64 id) const;
    Order newOrder(QList<qint64> products = {});
    // Looks the provider up through the current fixture on each call, so it is usable only between
    // init() and cleanup(). Do not keep the reference beyond a test.
    RestaurantOperationProvider &operations() const
    {
        return m_screen->context().read<RestaurantOperationProvider>();
    }

    RestaurantOrder storedOrder(qint64 id) const;
    void openPhoneDialog();
    void typePhone(const QString &text);
    void dragLine(QWidget *line, int dx);

    // Built in init() and handed to ScreenFixture::end() in cleanup(). Widget pointers found
    // through it must not be carried over to another test.
    std::unique_ptr<ScreenFixture> m_screen;
};

void HomeScreenTest::initTestCase()
{
    // Done once here because initTestCase() runs a single time, ahead of the first init() that
    // starts a fixture with the fake backend.
    FakeBackend::trustTestCertificateInThisProcess();
}

// The fixture comes first because the later steps take it as their argument or work on what it set
// up. A failed shift check leaves init() early, and Qt Test then skips the test instead of running
// it on half a setup.
void HomeScreenTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Tests look for alerts with polls of up to 5 s. A display time of 600 s is far longer, so an
    // alert cannot time out before the test reads its text.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    // The view style and the return-mode state are reached through free functions and not through
    // the fixture, so a new fixture does not reset them. They are put into a known state before
    // each test.
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    // sentLineDoesNotSlide() turns return mode on for its order and leaves it on; without this
    // reset that state would reach the next test.
    returnItemsActivated().clear();
    QVERIFY(m_screen->openShift(0, false));
    logIn(*m_screen);
    load(*m_screen);
}

void HomeScreenTest::cleanup()
{
    // Ending the fixture does not touch the selected category, which also lives outside it. It is
    // reset separately, or the next test would open the menu on the category this one left behind.
    ScreenFixture::end(m_screen, 10s);
    selectedCategoryInMenu().setValue(std::nullopt);
}

// Settles after the push, so that callers can look up child widgets and read geometry at once.
HomeScreen *HomeScreenTest::pushHome()
{
    auto *home = new HomeScreen;
    AppNavigationHandler::pushPage(home);
    ScreenFixture::settle();
    return home;
}

// Makes a takeaway order holding the given product ids; the default empty list gives an order with
// no lines. Settling before the return lets the receipt panel catch up, so callers can search for
// its widgets. Callers check the result themselves, because a QVERIFY here would leave only this
// helper and not the test.
HomeScreenTest::Order HomeScreenTest::newOrder(QList<qint64> products)
{
    Order order = m_screen->newTakeawayOrder(products);
    ScreenFixture::settle();
    return order;
}

// 1133 is the width at which the panel has its nominal 443 pixels; 1024 checks that it scales down
// with the window. The Arabic row covers the mirrored layout.
void HomeScreenTest::receiptPanelOnTheEndSide_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QSize>("size");
    QTest::newRow("en 1133") << false << QSize(1133, 776);
    QTest::newRow("ar 1133") << true << QSize(1133, 776);
    QTest::newRow("en 1024") << false << QSize(1024, 768);
}

void HomeScreenTest::receiptPanelOnTheEndSide()
{
    QFETCH(bool, arabic);
    QFETCH(QSize, size);
    // Language and size are set before the page is pushed, so the page is built with them and does
    // not have to adapt afterwards.
    m_screen->setLanguage(arabic ? ScreenFixture::Language::arabic : ScreenFixture::Language::english);
    m_screen->resize(size);
    HomeScreen *home = pushHome();
    ScreenFixture::settle();
    ReceiptMenu *receipt = home->receiptMenu();
    HomeMenu *menu = home->homeMenu();
    // The panel takes a fixed share of the window width. At 1133 this gives 443; at 1024 it gives
    // 443 * 1024 / 1133 = 400.4, rounded to 400.
    QCOMPARE(receipt->width(), int(std::lround(443.0 * size.width() / 1133.0)));
    if (arabic) {
        QVERIFY(receipt->geometry().right() < menu->geometry().left());
    } else {
        // The comparison is strict because QRect::right() is the last column inside the rectangle:
        // panel and menu may not share even one pixel column.
        QVERIFY(receipt->geometry().left() > menu->geometry().right());
        // For the same reason a panel flush with the window's edge ends at width - 1, not at
        // width.
        QCOMPARE(receipt->geometry().right(), home->width() - 1);
    }
}

// One order shows its number and no tab strip; the second brings the strip in and becomes the
// active tab. Clicking a tab switches the active order without closing the other.
void HomeScreenTest::tabsOnlyWithTwoOrders()
{
    pushHome();
    Order first = newOrder({13});
    QVERIFY(first);
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("receiptTabs")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("receiptOrderNumber"))
                 ->text()
                 .endsWith(first->restaurantOrder().order_number.value_or(QString())),
        true);

    Order second = newOrder({10});
    QVERIFY(second);
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("receiptTabs")));
    auto *tab0 = m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_0"));
    auto *tab1 = m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_1"));
    QVERIFY(tab0 && tab1);
    // Tab names count from 0, so two orders give receiptTab_0 and receiptTab_1 and nothing at
    // index 2.
    QVERIFY(!m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_2")));
    QCOMPARE(tab1->property("active").toBool(), true);
    QCOMPARE(tab0->property("active").toBool(), false);
    QCOMPARE(tab1->findChild<QWidget *>(QStringLiteral("receiptTabUnderline"))->height(), DesignUnits::hi(3));
    QCOMPARE(tab0->width(), DesignUnits::wi(110));

    QTest::mouseClick(tab0, Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(operations().activeOrder(), first);
    QCOMPARE(operations().openOrders().size(), 2);
    // Searched for again instead of using tab0, since the switch may have replaced the tab
    // widgets.
    QCOMPARE(
        m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_0"))->property("active").toBool(), true);
    // Product 13 is in the first order only, so its name shows that the receipt body followed the
    // tab and not just the underline.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("receiptItemName"))->text(), QStringLiteral("ماء"));
}

// Walks one line from 1 to 2, back to 1 and then away, checking the label, the controller and the
// stored row on the way up.
void HomeScreenTest::stepperChangesTheStoredLine()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // Taken before the click, so the later check shows that this same line object was changed and
    // not swapped for a new one.
    auto line = order->items.first();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptItemPlus")), Qt::LeftButton);
    // Finds the label anew at each poll, because a changed line has its row drawn again. With no
    // label present it gives an empty string, so the poll goes on instead of following a null
    // pointer.
    auto shownQuantity = [&] {
        auto *label = m_screen->find<QLabel>(QStringLiteral("receiptItemQuantity"));
        return label ? label->text() : QString();
    };
    QVERIFY(TestWait::waitUntil([&] { return shownQuantity() == QStringLiteral("2"); }, 5s));
    QCOMPARE(line->quantity(), 2);
    // Stored, not only held.
    const auto stored = TestWait::waitFor(
        RestaurantOrderItem().select().id().equals(*line->restaurantOrderItem().id).toList(), 5s);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().quantity, 2);

    // At quantity 2 the minus still lowers the count, so it must not carry the delete look yet.
    auto *minus = m_screen->find<QAbstractButton>(QStringLiteral("receiptItemMinus"));
    QCOMPARE(minus->property("showsDelete").toBool(), false);
    QTest::mouseClick(minus, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return shownQuantity() == QStringLiteral("1"); }, 5s));
    // The quantity change redraws the row, so the earlier pointer may refer to a destroyed button.
    // The new button is the one that shows delete.
    minus = m_screen->find<QAbstractButton>(QStringLiteral("receiptItemMinus"));
    QCOMPARE(minus->property("showsDelete").toBool(), true);
    // At 1 the minus deletes the line that never reached the kitchen.
    QTest::mouseClick(minus, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("receiptItem")); }, 5s));
    QVERIFY(order->items.isEmpty());
}

// An order with no lines closes without a question, and its row is removed from the database as
// well as from the list of open orders.
void HomeScreenTest::closeDeletesAnOrderNothingReached()
{
    pushHome();
    Order order = newOrder();
    QVERIFY(order);
    const qint64 id = order->restaurantOrder().id.value();
    // Counts the stored rows with this id, so the result is 1 while the order exists and 0 once it
    // is deleted. Each call runs a new query.
    auto rows
        = [id] { return TestWait::waitFor(RestaurantOrder().select().id().equals(id).toList(), 5s).size(); };
    QCOMPARE(rows(), 1);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptClose")), Qt::LeftButton);
    // The open list and the stored row are polled one after the other, so the test does not depend
    // on which of them is cleared first.
    QVERIFY(TestWait::waitUntil([&] { return operations().openOrders().isEmpty(); }, 5s));
    QVERIFY(TestWait::waitUntil([&] { return rows() == 0; }, 5s));
    ScreenFixture::settle();
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("orderReceipt")));
}

// The order has a line that was not sent to the kitchen, so closing it must ask first. Both
// answers are tried: declining keeps the order open, confirming drops it.
void HomeScreenTest::closeAsksWhenLinesAreUnsent()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("confirmDialog"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("يوجد طلبات لم يتم تأكيدها, هل تريد تجاهلها؟"));
    // confirmClose is the declining button and confirmButton the accepting one; the other dialog
    // tests rely on the same two names.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(operations().openOrders().size(), 1);

    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return operations().openOrders().isEmpty(); }, 5s));
}

// The unit changes at 1000 grams: 999 stays in grams while 1000 becomes 1 kilogram. Kilograms have
// at most two decimals and no trailing zeros, so 1234 gives 1.23 and 1500 gives 1.5, not 1.50. A
// missing weight reads as 0 grams.
void HomeScreenTest::weightLabels_data()
{
    QTest::addColumn<std::optional<qint64>>("grams");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");
    QTest::newRow("1500") << std::optional<qint64>(1500) << "1.5 Kilogram"
                          << "1.5 كيلو جرام";
    QTest::newRow("2000") << std::optional<qint64>(2000) << "2 Kilogram"
                          << "2 كيلو جرام";
    QTest::newRow("1234") << std::optional<qint64>(1234) << "1.23 Kilogram"
                          << "1.23 كيلو جرام";
    QTest::newRow("1000") << std::optional<qint64>(1000) << "1 Kilogram"
                          << "1 كيلو جرام";
    QTest::newRow("999") << std::optional<qint64>(999) << "999 Gram"
                         << "999 جرام";
    QTest::newRow("missing") << std::optional<qint64>() << "0 Gram"
                             << "0 جرام";
}

// The function under test takes only the weight and picks its wording from the current language,
// so the language has to be set before each call.
void HomeScreenTest::weightLabels()
{
    QFETCH(std::optional<qint64>, grams);
    QFETCH(QString, english);
    QFETCH(QString, arabic);
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(weightLabelText(grams), english);
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QCOMPARE(weightLabelText(grams), arabic);
}

// Each row is one state of a receipt line and the controls it must offer. The expected text has
// seven places in fixed order, with a dot where a control is off. For example "+ - X . S D E"
// means that plus and minus work, minus shows delete, the line is not canceled, and it slides to
// reveal delete and edit.
void HomeScreenTest::lineControlMatrix_data()
{
    QTest::addColumn<bool>("canAddItems");
    QTest::addColumn<bool>("canceledOrder");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<bool>("returnCode");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("quantity");
    // Expected: plus, minus, minus shows delete, "Canceled", slide, delete action, edit action.
    QTest::addColumn<QString>("expected");
    QTest::newRow("unpaid, new line")
        << true << false << false << false << false << false << 2 << "+ - . . S D E";
    // Only the quantity differs from the row above: at 1 the minus turns into delete.
    QTest::newRow("unpaid, new line at 1")
        << true << false << false << false << false << false << 1 << "+ - X . S D E";
    // Once a line is sent, the stepper still works on an unpaid order, but sliding and both of its
    // actions are gone.
    QTest::newRow("unpaid, sent") << true << false << false << false << false << true << 2 << "+ - . . . . .";
    // With a return code, lowering a sent line is blocked until return mode is on. The next row
    // adds that mode and gets minus and delete back, though not edit.
    QTest::newRow("unpaid, sent, return code")
        << true << false << false << false << true << true << 2 << "+ . . . . . .";
    QTest::newRow("unpaid, sent, return code, return mode")
        << true << false << false << true << true << true << 2 << "+ - . . S D .";
    // A return code has no effect on a line that was not sent: the result equals that of a plain
    // new line at 1.
    QTest::newRow("unpaid, not sent, return code")
        << true << false << false << false << true << false << 1 << "+ - X . S D E";
    // Paid is expressed by canAddItems being false. Nothing is enabled until return mode is on,
    // and even then plus and edit stay off.
    QTest::newRow("paid") << false << false << false << false << false << true << 2 << ". . . . . . .";
    QTest::newRow("paid, return mode")
        << false << false << false << true << false << true << 2 << ". - . . S D .";
    QTest::newRow("paid, return mode at 1")
        << false << false << false << true << false << true << 1 << ". - X . S D .";
    // A gift has no stepper although items can be added, but an unsent one can still be slid,
    // deleted and edited. In return mode the minus comes back and edit goes.
    QTest::newRow("gift") << true << false << true << false << false << false << 1 << ". . . . S D E";
    QTest::newRow("gift, return mode")
        << true << false << true << true << false << true << 1 << ". - X . S D .";
    // On a canceled order return mode offers delete by sliding, but not the minus. This differs
    // from the paid row with the same quantity.
    QTest::newRow("canceled order") << false << true << false << true << false << true << 2
                                    << ". . . . S D .";
    // A sent line at 0 stays on the receipt marked as canceled, with every other control off.
    QTest::newRow("sent then down to 0")
        << true << false << false << false << false << true << 0 << ". . . C . . .";
}

void HomeScreenTest::lineControlMatrix()
{
    QFETCH(bool, canAddItems);
    QFETCH(bool, canceledOrder);
    QFETCH(bool, gift);
    QFETCH(bool, returnMode);
    QFETCH(bool, returnCode);
    QFETCH(bool, sent);
    QFETCH(int, quantity);
    QFETCH(QString, expected);
    // The state is filled by position. Its first six fields all take a bool, so two swapped
    // arguments would still compile; keep this order in step with the columns.
    const ReceiptLineControls c = receiptLineControls(
        ReceiptLineState {canAddItems, canceledOrder, gift, returnMode, returnCode, sent, qint64(quantity)});
    // Packs the seven flags into one text in the order of the expected column, so a failing row
    // prints the whole set of controls and not just the first wrong one.
    const QString shown
        = QStringList {c.plusEnabled ? "+" : ".", c.minusEnabled ? "-" : ".", c.minusShowsDelete ? "X" : ".",
            c.canceled ? "C" : ".", c.canSlide ? "S" : ".", c.canDelete ? "D" : ".", c.canEdit ? "E" : "."}
              .join(QLatin1Char(' '));
    QCOMPARE(shown, expected);
    // Kept out of the text because it holds for every row, including the one with quantity 0.
    QVERIFY(c.drawn);
}

// Captures the receipt with one order and then with three, each at both window sizes. Nothing is
// asserted here.
void HomeScreenTest::screenshots()
{
    pushHome();
    newOrder({13, 10});
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("one-order"));
    m_screen->resize(QSize(1024, 768));
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("one-order-1024"));
    // Goes back to the wide window before the further orders are added, so the first three-order
    // picture is taken at 1133 like the first one-order picture.
    m_screen->resize(QSize(1133, 776));
    newOrder({21});
    newOrder({13});
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("three-orders"));
    m_screen->resize(QSize(1024, 768));
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("three-orders-1024"));
}

QString HomeScreenTest::alertText(const QString &name) const
{
    auto *alert = m_screen->find<AlertBox>(name);
    return alert ? alert->text() : QString();
}

QString HomeScreenTest::storedNotes(qint64 id) const
{
    const auto rows = TestWait::waitFor(RestaurantOrder().select().id().equals(id).toList(), 5s);
    return rows.isEmpty() ? QStringLiteral("<no row>")
                          : rows.first().notes.value_or(QStringLiteral("<none>"));
}

// The dialog is used twice: its close button must save the typed text just as Done does, and
// saving an emptied text must clear the stored notes.
void HomeScreenTest::notesCloseButtonStoresAndEmptyClears()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptAddNotes")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("orderNotesDialog"));
    QTest::keyClicks(
        m_screen->find<QPlainTextEdit>(QStringLiteral("orderNotesText")), QStringLiteral("no ice"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("orderNotesClose")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return storedNotes(id) == QStringLiteral("no ice"); }, 5s));
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->find<QWidget>(QStringLiteral("toastText")) != nullptr; }, 5s));

    // The second visit starts from the stored text, which shows that the dialog loads existing
    // notes and does not open blank.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptAddNotes")), Qt::LeftButton);
    ScreenFixture::settle();
    auto *text = m_screen->find<QPlainTextEdit>(QStringLiteral("orderNotesText"));
    QCOMPARE(text->toPlainText(), QStringLiteral("no ice"));
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("orderNotesDone")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return storedNotes(id) == QStringLiteral("<none>"); }, 5s));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

// Uses a second controller built from a copy of the order's row, so the dialog works on an order
// that counts as paid while the one on the receipt stays unpaid. The dialog is pushed directly
// because the receipt's notes button would open it for the unpaid order.
void HomeScreenTest::refusedNotesAreShown()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // Paid since the dialog opened: the refusal is shown, not a success.
    RestaurantOrder paidRow = order->restaurantOrder();
    // Changes only the copy in memory; nothing is written to the database.
    paidRow.is_paid = true;
    auto paid = std::make_shared<RestaurantOrderController>(paidRow);
    // Started as a detached task so that the test can go on to type into the dialog while the
    // coroutine runs.
    startDetached(pushNotes(paid), QStringLiteral("notes"));
    ScreenFixture::settle();
    QTest::keyClicks(
        m_screen->find<QPlainTextEdit>(QStringLiteral("orderNotesText")), QStringLiteral("late"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("orderNotesDone")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("Order is paid"));
    // The toast is what a successful save shows, so it must be absent here.
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("toastText")));
}

// The same paid copy as in the refused notes test, but through the pager dialog. Here the alert
// gives a general failure text and not the reason.
void HomeScreenTest::refusedPagerIsShown()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    RestaurantOrder paidRow = order->restaurantOrder();
    paidRow.is_paid = true;
    auto paid = std::make_shared<RestaurantOrderController>(paidRow);
    startDetached(pushPager(paid), QStringLiteral("pager"));
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("numberKey_4")), Qt::LeftButton);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("pagerDone")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("Failed to add pager number"));
    QVERIFY(alertText(QStringLiteral("successAlert")).isEmpty());
}

// Pressing 0, 7, 0 must give 70: a zero is dropped while the display is empty and accepted after
// another digit. The number then has to reach the stored row.
void HomeScreenTest::pagerIgnoresALeadingZero()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptPager")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("addPagerNumberDialog"));
    auto key = [&](const char *name) {
        QTest::mouseClick(m_screen->find<QAbstractButton>(QString::fromLatin1(name)), Qt::LeftButton);
    };
    // The label is updated in place, so one pointer serves for all the digit keys. It is not used
    // after Done, which ends the dialog.
    auto *digits = m_screen->find<QLabel>(QStringLiteral("pagerDigits"));
    key("numberKey_0");
    QCOMPARE(digits->text(), QString());
    key("numberKey_7");
    key("numberKey_0");
    QCOMPARE(digits->text(), QStringLiteral("70"));
    key("pagerDone");
    // Gives an empty optional when the row is missing. That never equals 70, so the poll simply
    // goes on.
    auto pager = [&] {
        const auto rows = TestWait::waitFor(RestaurantOrder().select().id().equals(id).toList(), 5s);
        return rows.isEmpty() ? std::optional<qint64>() : rows.first().pager_number;
    };
    QVERIFY(TestWait::waitUntil([&] { return pager() == 70; }, 5s));
    QVERIFY(TestWait::waitUntil(
        [&] {
            return alertText(QStringLiteral("successAlert")) == QStringLiteral("تم اضافة رقم الجهاز بنجاح");
        },
        5s));
}

// Queries on each call, so a check on the result is about what was saved and not about what the
// controller holds. A missing row gives a default-built order, which lets callers read fields
// without testing for a row.
RestaurantOrder HomeScreenTest::storedOrder(qint64 id) const
{
    const auto rows = TestWait::waitFor(RestaurantOrder().select().id().equals(id).toList(), 5s);
    return rows.isEmpty() ? RestaurantOrder() : rows.first();
}

// Clicks the phone button on the receipt, so the home page must be on top with an order shown. A
// failed check is recorded but leaves only this helper; the calling test carries on.
void HomeScreenTest::openPhoneDialog()
{
    QTest::mouseClick(
        m_screen->find<QAbstractButton>(QStringLiteral("receiptCustomerPhone")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("addOrderPhoneNumberDialog"));
}

// Sends one key event per character to the focused phone field, choosing the kind of event by
// character: a Latin 5 goes as an ordinary key click, U+0665 as an event that carries text.
void HomeScreenTest::typePhone(const QString &text)
{
    auto *input = m_screen->find<QLineEdit>(QStringLiteral("phone_input"));
    QVERIFY(input);
    input->setFocus();
    for (const QChar c : text) {
        // An Arabic keyboard's digits carry their text, not a Latin key code.
        if (c.unicode() < 0x80) {
            QTest::keyClick(input, c.toLatin1());
        } else {
            // The character form of keyClick() takes a single char, which cannot hold a digit such
            // as U+0665. Sending the event with explicit text lets the field receive it as typed
            // input.
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Both accepted lengths must end as the same ten digits: 512345678 gets a leading 0, while
// 0512345678 is stored as it is. The rows also cover both ways to finish, the Done button and the
// Enter key.
void HomeScreenTest::phoneStoredAsTenDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("without the zero") << "512345678" << false;
    QTest::newRow("with the zero") << "0512345678" << false;
    QTest::newRow("enter acts as done") << "512345678" << true;
    // Typed with the Arabic keyboard's digits: stored in Latin digits.
    QTest::newRow("arabic-indic digits with the zero")
        << QStringLiteral("\u0660\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668") << false;
    QTest::newRow("arabic-indic digits without the zero")
        << QStringLiteral("\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668") << true;
}

// Fills in name and number, finishes by button or Enter, then follows the result from the stored
// row to the success alert and back to the home page.
void HomeScreenTest::phoneStoredAsTenDigits()
{
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    openPhoneDialog();
    QTest::keyClicks(m_screen->find<QLineEdit>(QStringLiteral("name_input")), QStringLiteral("Huda"));
    typePhone(typed);
    // Taken with the dialog still in use: the typed text has to survive the pictures, since it is
    // submitted right after.
    m_screen->screenshotBothLanguages(QStringLiteral("phone-dialog"), QStringLiteral("filled"));
    if (byEnter) {
        QTest::keyClick(m_screen->find<QLineEdit>(QStringLiteral("phone_input")), Qt::Key_Return);
    } else {
        QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("phoneDialogDone")), Qt::LeftButton);
    }
    QVERIFY(TestWait::waitUntil(
        [&] { return storedOrder(id).client_phone_number == QStringLiteral("0512345678"); }, 5s));
    // Read after the wait above has seen the phone number, so a name saved together with it is
    // there by now.
    QCOMPARE(storedOrder(id).client_name, std::optional<QString>(QStringLiteral("Huda")));
    QVERIFY(TestWait::waitUntil(
        [&] { return alertText(QStringLiteral("successAlert")) == QStringLiteral("تم اضافة رقم الهاتف"); },
        5s));
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

void HomeScreenTest::storedArabicIndicPhoneIsSavedInLatinDigits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("Arabic-Indic digits after the 5")
        << QStringLiteral("\u06605\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668");
    QTest::newRow("Arabic-Indic digits only")
        << QStringLiteral("\u0660\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668");
}

// The stored value is planted through the provider, bypassing the dialog's own input handling. The
// user then presses Done without editing, and that alone must rewrite the number.
void HomeScreenTest::storedArabicIndicPhoneIsSavedInLatinDigits()
{
    QFETCH(QString, stored);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    // A number kept with Arabic-Indic digits, as an older record may hold it:
    // the dialog shows it in Latin digits and saves what it shows.
    QCOMPARE(
        TestWait::waitFor(operations().addPhoneNumberAndCustomerNameOnOrder(std::nullopt, order, stored), 5s),
        std::nullopt);
    ScreenFixture::settle();
    openPhoneDialog();
    // Checked before Done is pressed, so the conversion is shown to happen on opening and not only
    // on saving.
    QCOMPARE(m_screen->find<QLineEdit>(QStringLiteral("phone_input"))->text(), QStringLiteral("0512345678"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("phoneDialogDone")), Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage()->objectName() == QStringLiteral("homeScreen"); }, 5s));
    QVERIFY(TestWait::waitUntil(
        [&] { return storedOrder(id).client_phone_number == QStringLiteral("0512345678"); }, 5s));
    // The order held in memory must carry the converted number too, or the receipt would go on
    // working with the old digits.
    QCOMPARE(
        order->restaurantOrder().client_phone_number, std::optional<QString>(QStringLiteral("0512345678")));
}

// Each row breaks one rule. 0412345678 has ten digits but does not begin with 05; 51234567 begins
// correctly but has eight digits, one short of the nine needed without the zero.
void HomeScreenTest::phoneRefusedKeepsTheDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("starts with 04") << "0412345678";
    QTest::newRow("seven digits after 5") << "51234567";
}

// A refusal has three signs: the dialog stays on top, the field shows an error text, and the row
// still has no phone number.
void HomeScreenTest::phoneRefusedKeepsTheDialog()
{
    QFETCH(QString, typed);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    openPhoneDialog();
    typePhone(typed);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("phoneDialogDone")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("addOrderPhoneNumberDialog"));
    auto *error = m_screen->find<QLabel>(QStringLiteral("phone_error"));
    // The null test comes first so that a missing label fails the check instead of being
    // dereferenced.
    QVERIFY(error && error->isVisible() && !error->text().isEmpty());
    m_screen->screenshotBothLanguages(QStringLiteral("phone-dialog"), QStringLiteral("refused"));
    QCOMPARE(storedOrder(id).client_phone_number, std::optional<QString>());
}

// Goes through the dialog's leave questions in one run: Done with nothing entered, the close
// button with a stored number, and a tap outside. The message differs between no number entered
// and number not saved.
void HomeScreenTest::phoneQuestions()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // "Done" with no number asks whether to leave; yes leaves storing nothing.
    openPhoneDialog();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("phoneDialogDone")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("لم تدخل رقم الهاتف, هل تريد الخروج؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));

    // A stored number: the close button asks even without a change.
    QCOMPARE(TestWait::waitFor(operations().addPhoneNumberAndCustomerNameOnOrder(
                                   std::nullopt, order, QStringLiteral("0512345678")),
                 5s),
        std::nullopt);
    // The number was written through the provider, so the screen gets time to take it in before
    // the dialog reads it.
    ScreenFixture::settle();
    openPhoneDialog();
    QCOMPARE(m_screen->find<QLineEdit>(QStringLiteral("phone_input"))->text(), QStringLiteral("0512345678"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("phoneDialogClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("لم تحفظ رقم الهاتف, هل تريد الخروج؟"));
    // Declining leads back to the phone dialog, not to the home page, so the next step can use the
    // dialog that is still open.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("addOrderPhoneNumberDialog"));

    // A tap outside runs the same question.
    auto *barrier = m_screen->topPage()->parentWidget();
    // The barrier is the parent of the top page and was looked up before this click, since
    // afterwards the confirmation is on top. The point (2, 2) is in the barrier's corner, away
    // from the dialog.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("confirmDialog"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

// The switch takes two steps: a confirmation and then the table picker. Continuing without a table
// still makes the order dine-in.
void HomeScreenTest::takeawayToDineInThroughThePicker()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    auto *chip = m_screen->find<QAbstractButton>(QStringLiteral("receiptTypeChip"));
    QCOMPARE(chip->text(), QStringLiteral("سفري"));
    QTest::mouseClick(chip, Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل تريد تغيير نوع الطلب الى محلي؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ScreenFixture::settle();
    auto *picker = qobject_cast<TablesDialog *>(m_screen->topPage());
    QVERIFY(picker);
    QTest::mouseClick(
        m_screen->find<QAbstractButton>(QStringLiteral("tablesContinueWithoutTable")), Qt::LeftButton);
    // Table id 0 means dine-in with no table chosen, while a takeaway order has no table id at
    // all. The comparison is with an optional holding 0, so a missing id does not pass.
    QVERIFY(TestWait::waitUntil([&] { return storedOrder(id).table_id == std::optional<qint64>(0); }, 5s));
    QCOMPARE(storedOrder(id).is_take_out.value_or(false), false);
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *shown = m_screen->find<QAbstractButton>(QStringLiteral("receiptTypeChip"));
            return shown && shown->text() == QStringLiteral("محلي");
        },
        5s));
    // With id 0 there is no table to name, so the label must be absent and not show 0.
    QVERIFY(!m_screen->find<QLabel>(QStringLiteral("receiptTableNumber")));
}

// Confirming the change is not enough by itself: closing the picker has to leave the order as
// takeaway with no table id.
void HomeScreenTest::pickerClosedLeavesTakeaway()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptTypeChip")), Qt::LeftButton);
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(qobject_cast<TablesDialog *>(m_screen->topPage()));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("tablesClose")), Qt::LeftButton);
    // Nothing is expected to change, so there is no condition to poll for. Settling gives a
    // mistaken save the chance to show before the row is read.
    TestWait::settle();
    QVERIFY(storedOrder(id).is_take_out.value_or(false));
    QCOMPARE(storedOrder(id).table_id, std::optional<qint64>());
}

// The way back needs only the confirmation and no picker. It must also clear the table id to null,
// not leave the 0 that stands for dine-in without a table.
void HomeScreenTest::dineInToTakeaway()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    const qint64 id = *order->restaurantOrder().id;
    // Makes the order dine-in through the provider, so this test does not depend on the picker.
    // The chip text below confirms that the switch took place.
    TestWait::waitFor(operations().switchOrderType(order, Table::nonIdentifiedTable()), 5s);
    ScreenFixture::settle();
    auto *chip = m_screen->find<QAbstractButton>(QStringLiteral("receiptTypeChip"));
    QCOMPARE(chip->text(), QStringLiteral("محلي"));
    QTest::mouseClick(chip, Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل تريد تغيير نوع الطلب الى سفري؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return storedOrder(id).is_take_out.value_or(false); }, 5s));
    QCOMPARE(storedOrder(id).table_id, std::optional<qint64>());
}

// Drags horizontally from the widget's centre; a positive dx goes right, a negative one left. The
// way is split into four moves, for example 50, 100, 150 and 200 for a dx of 200, so the row sees
// a drag in progress and not one jump. Multiplying before dividing makes the last move land
// exactly on dx, where the button is released.
void HomeScreenTest::dragLine(QWidget *line, int dx)
{
    const QPoint from(line->width() / 2, line->height() / 2);
    QTest::mousePress(line, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(line, from + QPoint(dx * step / 4, 0));
    }
    QTest::mouseRelease(line, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

// Slides a line open in English and deletes it through the revealed action, then adds another to
// check that Arabic mirrors the direction.
void HomeScreenTest::slidingRevealsTheLineActions()
{
    // With no slide duration the row reaches its end position at once, so isOpen() and
    // slideOffset() can be read straight after the drag.
    NamedPeriods::setOverride(QStringLiteral("slidableRow.slide"), 0ms);
    m_screen->setLanguage(ScreenFixture::Language::english);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    auto *row = m_screen->find<SlidableRow>(QStringLiteral("receiptItemRow"));
    QVERIFY(row);
    auto *name = m_screen->find<QLabel>(QStringLiteral("receiptItemName"));
    // Towards the end side: right in English.
    dragLine(name, DesignUnits::wi(200));
    QVERIFY(row->isOpen());
    QCOMPARE(row->actionNames(),
        QStringList({QStringLiteral("receiptItemDeleteAction"), QStringLiteral("receiptItemEditAction")}));
    // The drag covers 200 design units but the row comes to rest at 2 * 69 + 8 = 146, so the
    // offset is set by the row and not by how far the pointer went.
    QCOMPARE(row->slideOffset(), double(DesignUnits::wi(2 * 69 + 8)));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("receiptItemEditAction"))->isVisible());
    m_screen->screenshot(QStringLiteral("receipt"), QStringLiteral("line-slid"));
    QTest::mouseClick(
        m_screen->find<QAbstractButton>(QStringLiteral("receiptItemDeleteAction")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return order->items.isEmpty(); }, 5s));

    // In Arabic the line slides to the left.
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    // The first line was deleted above, so the order needs a new one. The product is picked by its
    // position in the list, not by its id, and a result of nullopt means that no error was
    // reported.
    QVERIFY(TestWait::waitFor(operations().addProductToOrder(std::nullopt, order,
                                  m_screen->context().read<RestaurantProvider>().products().at(3),
                                  std::nullopt, 1, std::nullopt, std::nullopt),
                5s)
        == std::nullopt);
    ScreenFixture::settle();
    // The earlier pointer belonged to the deleted line, so the new row has to be found before it
    // is used.
    row = m_screen->find<SlidableRow>(QStringLiteral("receiptItemRow"));
    dragLine(m_screen->find<QLabel>(QStringLiteral("receiptItemName")), -DesignUnits::wi(200));
    QVERIFY(row->isOpen());
    m_screen->screenshot(QStringLiteral("receipt"), QStringLiteral("line-slid"));
    // A small drag back closes it.
    dragLine(m_screen->find<QLabel>(QStringLiteral("receiptItemName")), DesignUnits::wi(200));
    QVERIFY(!row->isOpen());
}

// Sending a line to the kitchen takes its slide actions away, and return mode gives back delete
// but not edit.
void HomeScreenTest::sentLineDoesNotSlide()
{
    NamedPeriods::setOverride(QStringLiteral("slidableRow.slide"), 0ms);
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    QCOMPARE(
        TestWait::waitFor(operations().sendOrderToKitchen(order, true, false, false), 10s), std::nullopt);
    ScreenFixture::settle();
    auto *row = m_screen->find<SlidableRow>(QStringLiteral("receiptItemRow"));
    QVERIFY(row && !row->canSlide());
    // The test sets no language and the default is Arabic, so left is the direction that would
    // open the row. Dragging right would prove nothing.
    dragLine(m_screen->find<QLabel>(QStringLiteral("receiptItemName")), -DesignUnits::wi(200));
    QVERIFY(!row->isOpen());
    // In return mode only the delete action is there.
    returnItemsActivated().activate(order);
    ScreenFixture::settle();
    // Found again because turning on return mode may have redrawn the row.
    row = m_screen->find<SlidableRow>(QStringLiteral("receiptItemRow"));
    QVERIFY(row->canSlide());
    QCOMPARE(row->actionNames(), QStringList {QStringLiteral("receiptItemDeleteAction")});
}

// Checks by widget identity that a change to one line leaves the rest of the receipt alone.
// QPointer makes this possible: it turns null when its widget is destroyed, so a kept widget can
// be told from a rebuilt one.
void HomeScreenTest::unchangedPartsAreKept()
{
    pushHome();
    Order order = newOrder({13, 10});
    QVERIFY(order);
    // findChildren() follows the object tree and not the screen, and a redrawn row can take
    // another place among the children. Sorting by y makes index 0 the upper line both before and
    // after the change.
    auto rows = [&] {
        QList<QPointer<QWidget>> found;
        for (auto *row : m_screen->root().findChildren<SlidableRow *>(QStringLiteral("receiptItemRow"))) {
            found.append(row);
        }
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a->y() < b->y(); });
        return found;
    };
    const auto before = rows();
    QCOMPARE(before.size(), 2);
    QPointer<QWidget> header = m_screen->find<QWidget>(QStringLiteral("receiptHeader"));
    QPointer<QWidget> top = m_screen->find<QWidget>(QStringLiteral("receiptTop"));
    // The second line changes: only its row is drawn again.
    QList<QAbstractButton *> plus;
    // Searches inside the second row only; a search over the whole screen could return the first
    // line's button.
    for (auto *button : before.at(1)->findChildren<QAbstractButton *>(QStringLiteral("receiptItemPlus"))) {
        plus.append(button);
    }
    QCOMPARE(plus.size(), 1);
    QTest::mouseClick(plus.first(), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return order->items.at(1)->quantity() == 2; }, 5s));
    // The increase ends once it is saved, and tells the catalogue the stock
    // it used: the first line stays as it is after that too.
    TestWait::settle();
    ScreenFixture::settle();
    const auto after = rows();
    QCOMPARE(after.size(), 2);
    // Tested before the addresses are compared: a non-null QPointer shows that the old widget
    // still exists, so an equal address means the same widget and not a new one in reused memory.
    QVERIFY(before.at(0));
    QCOMPARE(after.at(0).data(), before.at(0).data());
    // Polled because the replaced row may be destroyed a little later than the new one appears.
    QVERIFY(TestWait::waitUntil([&] { return !before.at(1); }, 5s));
    QVERIFY(header && top);
    QCOMPARE(m_screen->find<QWidget>(QStringLiteral("receiptHeader")), header.data());
}

// A tap outside closes the pager dialog at once while nothing was typed, but asks first after a
// digit was entered. Confirming then leaves without saving.
void HomeScreenTest::pagerTapOutsideAsksAfterAChange()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // Looks up the top page at each call, so it always clicks beside the dialog that is open at
    // that moment. The parent of that page receives the click, near its corner.
    auto tapOutside = [&] {
        QTest::mouseClick(m_screen->topPage()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        ScreenFixture::settle();
    };
    // Nothing typed: a tap outside closes at once.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptPager")), Qt::LeftButton);
    ScreenFixture::settle();
    tapOutside();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
    // After a change it asks, as the close button does.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptPager")), Qt::LeftButton);
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("numberKey_5")), Qt::LeftButton);
    tapOutside();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("لم تحفظ رقم الجهاز, هل تريد الخروج؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeScreen"));
}

// The order itself is not touched: reloading the catalogue has to be enough to change the name on
// a line that is already on the receipt.
void HomeScreenTest::newCatalogueRenamesTheLines()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("receiptItemName"))->text(), QStringLiteral("ماء"));
    // Starts from the regular test catalogue and renames product 13 alone, so the reload differs
    // from the first load in nothing else.
    Json list = products(false);
    for (auto &product : list) {
        if (product["id"] == 13) {
            product["ar_name"] = "مياه معدنية";
        }
    }
    // Must be in place before loadProducts() runs, since that request is the one meant to receive
    // the changed list.
    m_screen->backend().setReply("GET", "/api/v1/cashier/products", FakeReply::json(list));
    // The awaited result converts to true on failure, hence the negation.
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadProducts(), 10s));
    // Finds the label at each poll and allows for none, because the line may be redrawn while the
    // new names come in.
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *name = m_screen->find<QLabel>(QStringLiteral("receiptItemName"));
            return name && name->text() == QStringLiteral("مياه معدنية");
        },
        5s));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
