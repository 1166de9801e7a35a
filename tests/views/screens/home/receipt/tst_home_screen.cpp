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
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/receipt/add_pager_number_dialog.h"
#include "views/screens/home/receipt/order_notes_dialog.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/screens/home/receipt/receipt_menu.h"
#include "views/widgets/toast/alert_box.h"
#include <QPlainTextEdit>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
QCoro::Task<> pushNotes(std::shared_ptr<RestaurantOrderController> order)
{
    co_await AppNavigationHandler::pushDialog(OrderNotesDialog::forOrder(order), false);
}
QCoro::Task<> pushPager(std::shared_ptr<RestaurantOrderController> order)
{
    co_await AppNavigationHandler::pushDialog(new AddPagerNumberDialog(order), true);
}
} // namespace

class HomeScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    HomeScreen *pushHome();
    QString alertText(const QString &name) const;
    QString storedNotes(qint64 id) const;
    Order newOrder(QList<qint64> products = {});
    RestaurantOperationProvider &operations() const
    {
        return m_screen->context().read<RestaurantOperationProvider>();
    }

    std::unique_ptr<ScreenFixture> m_screen;
};

void HomeScreenTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void HomeScreenTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    returnItemsActivated().clear();
    Shift shift;
    shift.server_id = QStringLiteral("57");
    shift.uuid = QStringLiteral("shift-57");
    shift.membership_number = QStringLiteral("M100");
    shift.status_index = 0;
    shift.user_id = 5;
    shift.start_at = QDateTime::currentDateTimeUtc();
    shift.start_drawer_amount = 0;
    QVERIFY(TestWait::waitFor(shift.save(), 10s));
    m_screen->context().read<ShiftProvider>().activeShift = shift;
    logIn(*m_screen);
    load(*m_screen);
}

void HomeScreenTest::cleanup()
{
    m_screen.reset();
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    NorvaneConnectionRegistry::instance().closeAll();
    NamedPeriods::reset();
    selectedCategoryInMenu().setValue(std::nullopt);
}

HomeScreen *HomeScreenTest::pushHome()
{
    auto *home = new HomeScreen;
    AppNavigationHandler::pushPage(home);
    ScreenFixture::settle();
    return home;
}

HomeScreenTest::Order HomeScreenTest::newOrder(QList<qint64> products)
{
    const auto refused = TestWait::waitFor(
        operations().createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt, false), 10s);
    if (refused) {
        qWarning() << "order refused" << *refused;
        return {};
    }
    Order order = operations().activeOrder();
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    for (qint64 id : products) {
        for (const auto &product : restaurant.products) {
            if (product->id == id) {
                const auto error
                    = TestWait::waitFor(operations().addProductToOrder(std::nullopt, order, product,
                                            std::nullopt, 1, std::nullopt, std::nullopt),
                        10s);
                if (error) {
                    qWarning() << "line refused" << *error;
                }
            }
        }
    }
    ScreenFixture::settle();
    return order;
}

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
    m_screen->setLanguage(arabic ? ScreenFixture::Language::arabic : ScreenFixture::Language::english);
    m_screen->resize(size);
    HomeScreen *home = pushHome();
    ScreenFixture::settle();
    ReceiptMenu *receipt = home->receiptMenu();
    HomeMenu *menu = home->homeMenu();
    QCOMPARE(receipt->width(), int(std::lround(443.0 * size.width() / 1133.0)));
    if (arabic) {
        QVERIFY(receipt->geometry().right() < menu->geometry().left());
    } else {
        QVERIFY(receipt->geometry().left() > menu->geometry().right());
        QCOMPARE(receipt->geometry().right(), home->width() - 1);
    }
}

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
    QVERIFY(!m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_2")));
    QCOMPARE(tab1->property("active").toBool(), true);
    QCOMPARE(tab0->property("active").toBool(), false);
    QCOMPARE(tab1->findChild<QWidget *>(QStringLiteral("receiptTabUnderline"))->height(), DesignUnits::hi(3));
    QCOMPARE(tab0->width(), DesignUnits::wi(110));

    QTest::mouseClick(tab0, Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(operations().activeOrder(), first);
    QCOMPARE(operations().openOrders.size(), 2);
    QCOMPARE(
        m_screen->find<QAbstractButton>(QStringLiteral("receiptTab_0"))->property("active").toBool(), true);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("receiptItemName"))->text(), QStringLiteral("ماء"));
}

void HomeScreenTest::stepperChangesTheStoredLine()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    auto line = order->items.first();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptItemPlus")), Qt::LeftButton);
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

    auto *minus = m_screen->find<QAbstractButton>(QStringLiteral("receiptItemMinus"));
    QCOMPARE(minus->property("showsDelete").toBool(), false);
    QTest::mouseClick(minus, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return shownQuantity() == QStringLiteral("1"); }, 5s));
    minus = m_screen->find<QAbstractButton>(QStringLiteral("receiptItemMinus"));
    QCOMPARE(minus->property("showsDelete").toBool(), true);
    // At 1 the minus deletes the line that never reached the kitchen.
    QTest::mouseClick(minus, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("receiptItem")); }, 5s));
    QVERIFY(order->items.isEmpty());
}

void HomeScreenTest::closeDeletesAnOrderNothingReached()
{
    pushHome();
    Order order = newOrder();
    QVERIFY(order);
    const qint64 id = order->restaurantOrder().id.value();
    auto rows
        = [id] { return TestWait::waitFor(RestaurantOrder().select().id().equals(id).toList(), 5s).size(); };
    QCOMPARE(rows(), 1);
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptClose")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return operations().openOrders.isEmpty(); }, 5s));
    QVERIFY(TestWait::waitUntil([&] { return rows() == 0; }, 5s));
    ScreenFixture::settle();
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("orderReceipt")));
}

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
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(operations().openOrders.size(), 1);

    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("receiptClose")), Qt::LeftButton);
    ScreenFixture::settle();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return operations().openOrders.isEmpty(); }, 5s));
}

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
    QTest::newRow("unpaid, new line at 1")
        << true << false << false << false << false << false << 1 << "+ - X . S D E";
    QTest::newRow("unpaid, sent") << true << false << false << false << false << true << 2 << "+ - . . . . .";
    QTest::newRow("unpaid, sent, return code")
        << true << false << false << false << true << true << 2 << "+ . . . . . .";
    QTest::newRow("unpaid, sent, return code, return mode")
        << true << false << false << true << true << true << 2 << "+ - . . S D .";
    QTest::newRow("unpaid, not sent, return code")
        << true << false << false << false << true << false << 1 << "+ - X . S D E";
    QTest::newRow("paid") << false << false << false << false << false << true << 2 << ". . . . . . .";
    QTest::newRow("paid, return mode")
        << false << false << false << true << false << true << 2 << ". - . . S D .";
    QTest::newRow("paid, return mode at 1")
        << false << false << false << true << false << true << 1 << ". - X . S D .";
    QTest::newRow("gift") << true << false << true << false << false << false << 1 << ". . . . S D E";
    QTest::newRow("gift, return mode")
        << true << false << true << true << false << true << 1 << ". - X . S D .";
    QTest::newRow("canceled order") << false << true << false << true << false << true << 2
                                    << ". . . . S D .";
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
    const ReceiptLineControls c = receiptLineControls(
        ReceiptLineState {canAddItems, canceledOrder, gift, returnMode, returnCode, sent, qint64(quantity)});
    const QString shown
        = QStringList {c.plusEnabled ? "+" : ".", c.minusEnabled ? "-" : ".", c.minusShowsDelete ? "X" : ".",
            c.canceled ? "C" : ".", c.canSlide ? "S" : ".", c.canDelete ? "D" : ".", c.canEdit ? "E" : "."}
              .join(QLatin1Char(' '));
    QCOMPARE(shown, expected);
    QVERIFY(c.drawn);
}

void HomeScreenTest::screenshots()
{
    pushHome();
    newOrder({13, 10});
    m_screen->screenshotBothLanguages(QStringLiteral("home"), QStringLiteral("one-order"));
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

void HomeScreenTest::refusedNotesAreShown()
{
    pushHome();
    Order order = newOrder({13});
    QVERIFY(order);
    // Paid since the dialog opened: the refusal is shown, not a success.
    RestaurantOrder paidRow = order->restaurantOrder();
    paidRow.is_paid = true;
    auto paid = std::make_shared<RestaurantOrderController>(paidRow);
    startDetached(pushNotes(paid), QStringLiteral("notes"));
    ScreenFixture::settle();
    QTest::keyClicks(
        m_screen->find<QPlainTextEdit>(QStringLiteral("orderNotesText")), QStringLiteral("late"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("orderNotesDone")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !alertText(QStringLiteral("failAlert")).isEmpty(); }, 5s));
    QCOMPARE(alertText(QStringLiteral("failAlert")), QStringLiteral("Order is paid"));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("toastText")));
}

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
    auto *digits = m_screen->find<QLabel>(QStringLiteral("pagerDigits"));
    key("numberKey_0");
    QCOMPARE(digits->text(), QString());
    key("numberKey_7");
    key("numberKey_0");
    QCOMPARE(digits->text(), QStringLiteral("70"));
    key("pagerDone");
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

QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
