/*
 * Drives the kitchen display as its user and a cashier station would, and checks the cards
 * together with the service and the store behind them. Each test starts from a fresh logged-in
 * fixture, opens the page, which loads the catalogue, and, where it needs tickets, brings them in
 * over local HTTP with postTicket() or straight into KdsProvider with receive(). Taps on a card
 * change the provider's tickets, so the checks read both the labels and the provider's lists. The
 * timer and printing tests install a TestClock before they open the page, so that sending and
 * display share one time.
 */
#include "../shift/staff_session.h"
#include "data/providers/time/time_provider.h"
#include "kds_test_world.h"
#include "support/compare_json.h"
#include "views/constants/design_units.h"

#include "data/models/local_printer.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/kds_print_item_interface.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "data/providers/synchronization/local_http_client.h"
#include "data/providers/synchronization/local_network_body_codec.h"
#include "data/providers/synchronization/local_server_end_points.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "logic/named_periods.h"
#include "support/recording_launcher.h"
#include "support/test_clock.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/kds/items_cards.h"
#include "views/screens/kds/kds_drop_down_menu.h"
#include "views/screens/kds/kds_receipts_model.h"
#include "views/screens/kds/kds_screen.h"
#include "views/screens/kds/order_card.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include "../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;
using namespace StaffSession;
using KdsTestWorld::line;
using KdsTestWorld::ticket;

namespace {
// The kitchen display and its cashier peer on 127.0.76.0/24, which no other
// test program uses; the printer fake on its own address.
const QString kitchenAddress = QStringLiteral("127.0.76.10");
// The cashier needs a loopback address of its own: postTicket() binds to it, so the display sees
// the request come from another station although both run in one process.
const QString cashierAddress = QStringLiteral("127.0.76.11");
const QString printerAddress = QStringLiteral("127.0.0.61");

// Pads the number to two digits: uuidOf(1) is "batch-01". ticket() takes the order number from
// those two digits, which is why the first card shows "#01".
QString uuidOf(int n)
{
    return QStringLiteral("batch-%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The cashier side of route 15, as a peer station sends it.
QCoro::Task<std::optional<Json>> postTicket(KdsReceiptCollection sent)
{
    // The ticket travels under the key "kdsReceipt", and the codec encodes the whole body as
    // stations expect it. The parameter is taken by value so that the coroutine owns the ticket
    // while it is suspended, even when the caller passed a temporary.
    Json body = Json::object();
    body["kdsReceipt"] = sent.toJson();
    LocalHttpRequestOptions options;
    options.connectionTimeout = 2s;
    options.localAddress = QHostAddress(cashierAddress);
    const std::optional<LocalHttpReply> reply = co_await LocalHttpClient::post(QHostAddress(kitchenAddress),
        kLocalNetworkPort, localServerEndPointPath(LocalServerEndPoints::cashierItemsToKDS).toUtf8(),
        LocalNetworkBodyCodec::encode(body), options);
    // No reply and any status but 200 look the same to the caller: an empty optional. A test that
    // checks the result for a value therefore checks delivery, status and a readable body at once.
    if (!reply || reply->statusCode != 200) {
        co_return std::nullopt;
    }
    co_return LocalNetworkBodyCodec::decodeObject(reply->body);
}
} // namespace

// Qt Test runs init() and cleanup() around each test function, and again around each row that a
// _data function supplies. No ticket, login or open page carries over from one row to the next, so
// a test may count tickets and cards from zero.
class KdsScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ticketsFromACashierFillTheGridRowByRow();
    void badgesFollowTheTicksAndATickIsStoredAtOnce();
    void theTimerRunsFromTheSendTime_data();
    void theTimerRunsFromTheSendTime();
    void theQuantityCell_data();
    void theQuantityCell();
    void theHeaderBoxTellsTheKindOfOrder();
    void aLargerWindowKeepsTheGridInDesignUnits();
    void completeOrderTicksFirstThenCompletes();
    void storedTicketsComeBackAfterARestart();
    void printing_data();
    void printing();
    void theHeaderStaysLeftToRightAndANewerVersionIsOffered();
    void syncDataWorksWithoutAShift();
    void settingsAndLogoutFromTheMenu();

private:
    KDSScreen *open();
    // Looked up in the registry at each call, so it must not be used before init() has built the
    // fixture.
    KdsProvider &kds() const { return m_screen->registry().read<KdsProvider>(); }
    // Null while no page of that name is found, which is how open() tells that the page did not
    // appear.
    KDSScreen *page() const { return m_screen->find<KDSScreen>(QStringLiteral("kdsScreen")); }
    // Cards are numbered from zero in the order shown. The tests take a null result to mean that
    // there is no such cell, so !card(n) checks that the grid ends before n.
    OrderCard *card(int index) const { return page()->grid()->cardAt(index); }
    // A hidden widget and a missing one both give null, so a check with !shown() does not depend
    // on whether the page removes a widget or only hides it.
    QWidget *shown(const QString &name) const
    {
        QWidget *widget = m_screen->find(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }
    // Hands the ticket to the service without the network and insists that it was stored. It suits
    // only tickets whose uuid is new. A failed QCOMPARE leaves just this helper: the failure is
    // recorded, but the calling test runs on.
    void receive(const KdsReceiptCollection &sent)
    {
        QCOMPARE(TestWait::waitFor(kds().onReceiveOrderItems(sent), 5s), KdsProvider::Taken::stored);
        ScreenFixture::settle();
    }
    // The null check comes first because a findChild() that found nothing is passed straight in,
    // and the mouse click needs a real widget. Settling afterwards lets the cards catch up before
    // the next check.
    void tap(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        ScreenFixture::settle();
    }
    // Opens the menu and picks an entry by object name. The two checks around the click make sure
    // that the menu was open and that choosing closed it, since an open menu would stay above the
    // page that follows.
    void chooseFromMenu(const QString &entry)
    {
        click(*m_screen, QStringLiteral("kdsSettingsButton"));
        QVERIFY(KdsDropDownMenu::current());
        click(*m_screen, entry);
        QVERIFY(!KdsDropDownMenu::current());
    }
    // An empty name when there is no page, so it can be polled while pages come and go.
    QString top() const { return m_screen->topPage() ? m_screen->topPage()->objectName() : QString(); }
    // Reads the item back through the preferences, not from the provider's memory, so a test can
    // tell what would survive a restart.
    std::optional<QString> stored(const QString &item)
    {
        return TestWait::waitFor(SharedPreferencesController::getDataItem(item, &kds()), 5s);
    }

    // Built in init() and closed in cleanup(). The helpers above go through it and must not be
    // called outside that span.
    std::unique_ptr<ScreenFixture> m_screen;
    // Shared with StationAddressProvider and kept here so that a test can still set the address
    // after init() has installed it.
    std::shared_ptr<FixedStationAddressProvider> m_address;
};

// Address and periods are put in place before the fixture is built, so that nothing in it starts
// with the ordinary values. The back-end is scripted before the login, whose requests already need
// replies.
void KdsScreenTest::init()
{
    // No address to begin with. The test that talks over the network sets one before it opens the
    // page; the others hand their tickets straight to the service.
    m_address = std::make_shared<FixedStationAddressProvider>(std::nullopt);
    StationAddressProvider::setCurrent(m_address);
    // Ten minutes keep a message on screen for as long as a test may need to read it, as
    // printing() does with the alert text. The two periods below are shortened instead, so that
    // waiting screens do not slow the run.
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 200ms);
    NamedPeriods::setOverride(QStringLiteral("syncData.minimumWait"), 10ms);
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    KdsTestWorld::scriptBackend(*m_screen);
    logIn(*m_screen, "kds");
}

// Runs after failed tests too, so it copes with whatever was left open. The menu goes first, while
// its page still exists; then the fixture; the address and the periods come last because the
// fixture may use them until it is closed.
void KdsScreenTest::cleanup()
{
    KdsDropDownMenu *menu = KdsDropDownMenu::current();
    if (menu) {
        menu->close();
    }
    closeFixture(m_screen);
    StationAddressProvider::setCurrent(nullptr);
    NamedPeriods::reset();
}

// Pushes a new kitchen page and waits for its first requests to finish, so that names can be
// looked up when the first ticket arrives. It returns null if the page is missing. A catalogue
// without exactly two products, Tea and Cake, only prints a warning, which explains the failed
// checks that follow.
KDSScreen *KdsScreenTest::open()
{
    AppNavigationHandler::pushPage(new KDSScreen, true);
    ScreenFixture::settle();
    TestWait::settle(10s);
    auto *screen = page();
    // The catalogue of the branch came with the opening.
    const auto &products = m_screen->registry().read<RestaurantProvider>().products();
    if (!screen || products.size() != 2) {
        qWarning("the kitchen display did not open with its catalogue");
    }
    return screen;
}

// Sends five tickets through the real local server and checks order, layout, names and the
// handling of a repeat. The interface starts in Arabic, so the first half expects cells to run
// from right to left and the rest, after the switch, from left to right.
void KdsScreenTest::ticketsFromACashierFillTheGridRowByRow()
{
    // Must come before open(): the server is expected to be listening on this address as soon as
    // the page is up.
    m_address->setAddress(kitchenAddress);
    KDSScreen *screen = open();
    QVERIFY(screen);
    auto &network = m_screen->registry().read<LocalSynchronizationProvider>();
    QVERIFY(network.server() && network.server()->isListening());
    QCOMPARE(screen->grid()->rowCount(), 0);
    QVERIFY(!shown(QStringLiteral("kdsOldestMarker")));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("empty"));

    const QDateTime sent = TimeProvider::currentUTCMoment().addSecs(-60);
    // The send times rise by a second per ticket, from 59 to 55 seconds ago, so the order of
    // sending and the order of arrival agree. Each ticket is checked before the next goes out,
    // which shows that cards are added at the end and not sorted in later.
    for (int n = 1; n <= 5; ++n) {
        const std::optional<Json> answer = TestWait::waitFor(
            postTicket(ticket(uuidOf(n), sent.addSecs(n), {line(10, n, {}, 101, {30}), line(11, 1)})), 10s);
        QVERIFY(answer);
        COMPARE_JSON(*answer, (Json {{"confirmed", true}}));
        ScreenFixture::settle();
        // The new ticket is the last cell.
        OrderCard *last = card(n - 1);
        QVERIFY2(last, qPrintable(QString::number(n)));
        QCOMPARE(last->uuid(), uuidOf(n));
        QVERIFY(!card(n));
    }
    QVERIFY(shown(QStringLiteral("kdsOldestMarker")));
    ItemsCards *grid = screen->grid();
    // Five tickets at four to a row need two rows.
    QCOMPARE(grid->rowCount(), 2);
    // Four to a row from the start side (the right in Arabic); the fifth
    // stands alone under the first.
    QCOMPARE(grid->cellRect(4).left(), grid->cellRect(0).left());
    QVERIFY(grid->cellRect(4).top() > grid->cellRect(0).bottom());
    QVERIFY(grid->cellRect(0).left() > grid->cellRect(1).left());
    QVERIFY(grid->cellRect(3).left() < grid->cellRect(2).left());
    // One row fills the height of the view except for 20 design units, so the second row lies
    // below the visible part until the grid is scrolled.
    QCOMPARE(grid->cellRect(0).height(), qRound(grid->viewport()->height() - DesignUnits::h(20)));
    // The names come from the catalogue, in the interface language.
    OrderCard *first = card(0);
    // The ticket carried only ids: product 10, size 101 and add-on 30. The texts come from the
    // catalogue entries with those ids.
    QCOMPARE(
        first->findChild<QLabel *>(QStringLiteral("orderCardProduct"))->text(), QStringLiteral("شاي (كبير)"));
    QCOMPARE(first->findChild<QLabel *>(QStringLiteral("orderCardAddOns"))->text(), QStringLiteral("+ حليب"));
    QCOMPARE(
        first->findChild<QLabel *>(QStringLiteral("orderCardItemsCount"))->text(), QStringLiteral("2 عنصر"));
    // The card found earlier is used again after the switch, so the change of language must
    // relabel the existing cards and mirror the grid, not build new ones.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QVERIFY(grid->cellRect(0).left() < grid->cellRect(1).left());
    QCOMPARE(first->findChild<QLabel *>(QStringLiteral("orderCardProduct"))->text(),
        QStringLiteral("Tea (Large)"));
    QCOMPARE(
        first->findChild<QLabel *>(QStringLiteral("orderCardItemsCount"))->text(), QStringLiteral("2 Items"));
    QCOMPARE(first->findChild<QLabel *>(QStringLiteral("orderCardType"))->text(), QStringLiteral("Takeaway"));
    QCOMPARE(first->findChild<QLabel *>(QStringLiteral("orderCardNumber"))->text(), QStringLiteral("#01"));

    // The same ticket again shows once; the second row is reached by scrolling.
    QVERIFY(TestWait::waitFor(postTicket(ticket(uuidOf(1), sent, {line(10, 1)})), 10s));
    ScreenFixture::settle();
    // The repeat has the same uuid but another send time and one line instead of two. It is still
    // answered with status 200, so the sender is not told of a failure, yet the list stays at
    // five.
    QCOMPARE(kds().receipts().size(), 5);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    ScreenFixture::settle();
    QVERIFY(card(4));
    QVERIFY(grid->cellRect(4).bottom() <= grid->viewport()->height());
}

// Follows the badge through its states as lines are ticked and unticked, and checks that one tick
// reaches the store without another ticket arriving. Lines are tapped by position: orderCardItem_1
// is the second line of the card.
void KdsScreenTest::badgesFollowTheTicksAndATickIsStoredAtOnce()
{
    QVERIFY(open());
    const QDateTime sent = TimeProvider::currentUTCMoment().addSecs(-30);
    // Product 10 stands on two lines, so a tick has to be kept by line and not by product: ticking
    // the second line must leave both Tea lines alone.
    receive(ticket(uuidOf(1), sent, {line(10, 1), line(11, 2), line(10, 3)}));
    // Both quantities are negative, which makes the whole ticket a return.
    receive(ticket(uuidOf(2), sent, {line(10, -1), line(11, -2)}));
    OrderCard *order = card(0);
    OrderCard *returned = card(1);
    QCOMPARE(order->badgeText(), QStringLiteral("New"));
    QCOMPARE(order->badgeColor(), QColor::fromRgba(0xFF34C759));
    QCOMPARE(returned->badgeText(), QStringLiteral("Return"));
    QCOMPARE(returned->badgeColor(), QColor::fromRgba(0xFFD72A2A));
    QCOMPARE(
        returned->findChild<QLabel *>(QStringLiteral("orderCardQuantity"))->text(), QStringLiteral("-1 x"));

    // One line of three is done, so the ticket is neither new nor complete and the badge turns to
    // "Preparing".
    tap(order->findChild<QWidget *>(QStringLiteral("orderCardItem_1")));
    QCOMPARE(order->badgeText(), QStringLiteral("Preparing"));
    QCOMPARE(order->badgeColor(), QColor::fromRgba(0xFFED7F34));
    // The tick is in storage at once, not only at the next arrival.
    QVERIFY(kds().receipts().first().items.at(1).isCompletedByKDS);
    // The change in memory is immediate, but the write is asynchronous, so it is given time to
    // finish before the store is read.
    TestWait::settle(5s);
    const std::optional<QString> afterTick = stored(KdsProvider::receiptsItem());
    QVERIFY(afterTick);
    const Json lines = JsonText::parse(*afterTick).at(0).at("items");
    QCOMPARE(lines.at(0).at("isCompletedByKDS").get<bool>(), false);
    QCOMPARE(lines.at(1).at("isCompletedByKDS").get<bool>(), true);

    // A second tap takes the tick back, and with no line ticked the badge returns to "New".
    tap(order->findChild<QWidget *>(QStringLiteral("orderCardItem_1")));
    QCOMPARE(order->badgeText(), QStringLiteral("New"));
    QVERIFY(!kds().receipts().first().items.at(1).isCompletedByKDS);

    // A third ticket ticked through, still active: the four states side by side.
    receive(ticket(uuidOf(3), sent, {line(11, 1)}));
    tap(card(2)->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    QCOMPARE(card(2)->badgeText(), QStringLiteral("Completed"));
    QCOMPARE(card(2)->badgeColor(), QColor(Qt::black));
    // The fourth ticket stays untouched as the "New" one and shows weights on both sides of a
    // kilogram, 1500 g and 999 g. Together with the tap below, which puts the first card back to
    // "Preparing", the picture has all four badges.
    receive(ticket(uuidOf(4), sent, {line(10, 2, 1500), line(11, 1, 999)}));
    tap(order->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("grid"));

    // A return keeps its text when all its lines are ticked. Only the colour changes, from red to
    // the black of a completed ticket.
    tap(returned->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    tap(returned->findChild<QWidget *>(QStringLiteral("orderCardItem_1")));
    QCOMPARE(returned->badgeText(), QStringLiteral("Return"));
    QCOMPARE(returned->badgeColor(), QColor(Qt::black));
}

// Each row gives the age of the ticket when it arrives and the seconds that pass afterwards; the
// timer shows the sum. Lateness looks only at the minutes part, from 6 upwards, and not at the
// hours, so a ticket can stop being late when a new hour starts.
void KdsScreenTest::theTimerRunsFromTheSendTime_data()
{
    QTest::addColumn<int>("sentSecondsAgo");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("late");
    // 248 + 1 = 249 seconds, which is 4 minutes and 9 seconds. The hours are left out while they
    // are zero.
    QTest::newRow("minutes and seconds") << 248 << 1 << "04:09" << false;
    // 4349 + 1 = 4350 seconds: one hour (3600), 12 minutes (720) and 30 seconds. The 12 makes it
    // late.
    QTest::newRow("hours, late by the minutes part") << 4349 << 1 << "01:12:30" << true;
    // 3720 + 239 = 3959 seconds, the last second before the minutes part reaches 6. The next row
    // runs one second longer, to 3960, and is late.
    QTest::newRow("an hour and five minutes is not late") << 3720 << 239 << "01:05:59" << false;
    QTest::newRow("late from the sixth minute of the hour") << 3720 << 240 << "01:06:00" << true;
    QTest::newRow("seven minutes: late at once") << 420 << 1 << "07:01" << true;
    // 90000 + 1 = 90001 seconds. Taking off a day of 86400 leaves 3601, one hour and one second,
    // and zero minutes are not late.
    QTest::newRow("whole days dropped") << 90000 << 1 << "01:00:01" << false;
    // The ticket is still 4 seconds in the future after the tick. The timer stops at zero instead
    // of showing a negative time.
    QTest::newRow("sent by a clock ahead of this one") << -5 << 1 << "00:00" << false;
}

void KdsScreenTest::theTimerRunsFromTheSendTime()
{
    QFETCH(int, sentSecondsAgo);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QFETCH(bool, late);
    // Installed before the page opens and before the send time is worked out, so the ticket's age
    // is exact and does not grow with the real time the test takes.
    TestClock clock;
    QVERIFY(open());
    receive(ticket(uuidOf(1), clock.now().addSecs(-sentSecondsAgo), {line(10, 1)}));
    OrderCard *order = card(0);
    QVERIFY(page()->grid()->tickerRunning());
    // Nothing before the first tick.
    QCOMPARE(order->timerText(), QString());
    // Moves in single seconds so that the timer is carried along tick by tick, as in use, and not
    // by one jump to the end.
    for (int i = 0; i < seconds; ++i) {
        clock.advance(1s);
    }
    QCOMPARE(order->findChild<QLabel *>(QStringLiteral("orderCardTimer"))->text(), text);
    QCOMPARE(order->isLate(), late);
    const QColor ink
        = order->findChild<QLabel *>(QStringLiteral("orderCardTimer"))->palette().color(QPalette::WindowText);
    // The red ink has to agree with isLate(), so the colour is read from the label itself.
    QCOMPARE(ink, late ? QColor::fromRgba(0xFFE84242) : QColor(Qt::black));
    // The completed view runs no timer.
    page()->toggleCompletedOrders();
    ScreenFixture::settle();
    QVERIFY(!page()->grid()->tickerRunning());
}

// Covers the two forms of the cell, a count or a weight. When a weight is given it is shown
// instead of the quantity, as the last row shows: quantity 3 with 2000 grams reads "2.0 Kg".
void KdsScreenTest::theQuantityCell_data()
{
    QTest::addColumn<std::optional<qint64>>("quantity");
    QTest::addColumn<std::optional<qint64>>("grams");
    QTest::addColumn<QString>("arabic");
    QTest::addColumn<QString>("english");
    const std::optional<qint64> none;
    QTest::newRow("two") << std::optional<qint64>(2) << none << "2 x"
                         << "2 x";
    QTest::newRow("a cancelled one") << std::optional<qint64>(-1) << none << "-1 x"
                                     << "-1 x";
    // The space before the x stays even when there is no number to put in front of it.
    QTest::newRow("no quantity") << none << none << " x"
                                 << " x";
    // 999 and 1000 grams lie on either side of the change of unit. Below it whole grams are shown,
    // from it on kilograms with one decimal, so 1500 gives "1.5".
    QTest::newRow("999 grams") << std::optional<qint64>(1) << std::optional<qint64>(999) << "999 جرام"
                               << "999 g";
    QTest::newRow("1000 grams") << std::optional<qint64>(1) << std::optional<qint64>(1000) << "1.0 ك.ج"
                                << "1.0 Kg";
    QTest::newRow("1500 grams") << std::optional<qint64>(1) << std::optional<qint64>(1500) << "1.5 ك.ج"
                                << "1.5 Kg";
    QTest::newRow("2000 grams") << std::optional<qint64>(3) << std::optional<qint64>(2000) << "2.0 ك.ج"
                                << "2.0 Kg";
}

// Reads the cell in Arabic, then switches the language and reads the same label again, so the text
// has to be renewed in place.
void KdsScreenTest::theQuantityCell()
{
    QFETCH(std::optional<qint64>, quantity);
    QFETCH(std::optional<qint64>, grams);
    QFETCH(QString, arabic);
    QFETCH(QString, english);
    QVERIFY(open());
    receive(ticket(uuidOf(1), TimeProvider::currentUTCMoment(), {line(10, quantity, grams)}));
    auto *cell = card(0)->findChild<QLabel *>(QStringLiteral("orderCardQuantity"));
    QCOMPARE(cell->text(), arabic);
    const QColor ink = cell->palette().color(QPalette::WindowText);
    // Only a negative quantity is red. The first test keeps a missing quantity from being read, so
    // that case expects black like a positive one.
    QCOMPARE(ink, quantity && *quantity < 0 ? QColor::fromRgba(0xFFE84242) : QColor(Qt::black));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(cell->text(), english);
}

// Sets two opposite tickets side by side: one with table, pager, notes and online mark all filled
// in, and one for a sales channel that lacks them and also has no cashier or order number. The
// second shows that absent parts are hidden or left empty.
void KdsScreenTest::theHeaderBoxTellsTheKindOfOrder()
{
    QVERIFY(open());
    // Built as local time and then converted to UTC, as tickets carry it. The card must convert
    // back, so "2:05 PM" holds in whatever time zone the test runs.
    const QDateTime sent = QDateTime(QDate(2026, 1, 1), QTime(14, 5), Qt::LocalTime).toUTC();
    KdsReceiptCollection dineIn
        = ticket(uuidOf(1), sent, {line(10, 1, {}, {}, {}, QStringLiteral("No sugar"))});
    // The id and the number differ on purpose: the card has to show table 7, not 4.
    dineIn.tableId = 4;
    dineIn.tableNumber = 7;
    dineIn.isOnlineOrder = true;
    dineIn.pagerNumber = QStringLiteral("12");
    dineIn.notesOnOrder = QStringLiteral("Birthday");
    receive(dineIn);
    // Neither product 99 nor add-on 77 is in the scripted catalogue.
    KdsReceiptCollection delivery = ticket(uuidOf(2), sent, {line(99, 1, {}, {}, {77})});
    SalesChannel channel;
    channel.id = 120;
    channel.en_name = QStringLiteral("FastFood App");
    channel.ar_name = QStringLiteral("تطبيق");
    // With a channel the card shows the channel's name and logo where an ordinary order shows its
    // type, and the name follows the interface language.
    delivery.salesChannel = channel;
    delivery.cashierName.reset();
    delivery.orderNumber.reset();
    receive(delivery);
    m_screen->setLanguage(ScreenFixture::Language::english);
    OrderCard *first = card(0);
    // The label must exist on the card, hidden or not, because its text is read without a null
    // check.
    auto textOf = [](OrderCard *card, const char *name) {
        return card->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(textOf(first, "orderCardType"), QStringLiteral("Dien-In"));
    QCOMPARE(textOf(first, "orderCardTableNumber"), QStringLiteral("7)"));
    QVERIFY(first->findChild<QWidget *>(QStringLiteral("orderCardTable"))->isVisible());
    QCOMPARE(textOf(first, "orderCardOnline"), QStringLiteral("Online"));
    QVERIFY(first->findChild<QWidget *>(QStringLiteral("orderCardOnline"))->isVisible());
    QCOMPARE(textOf(first, "orderCardPager"), QStringLiteral("Pager: 12"));
    QCOMPARE(textOf(first, "orderCardTime"), QStringLiteral("2:05 PM"));
    QCOMPARE(textOf(first, "orderCardNotesLabel"), QStringLiteral("Notes on order:"));
    QCOMPARE(textOf(first, "orderCardNotesText"), QStringLiteral("Birthday"));
    QCOMPARE(textOf(first, "orderCardItemNotesLabel"), QStringLiteral("Notes:"));
    QCOMPARE(textOf(first, "orderCardItemNotes"), QStringLiteral("No sugar"));
    QCOMPARE(textOf(first, "orderCardCashier"), QStringLiteral("Sara Ali"));

    OrderCard *second = card(1);
    QCOMPARE(textOf(second, "orderCardType"), QStringLiteral("FastFood App"));
    QVERIFY(second->findChild<QWidget *>(QStringLiteral("orderCardChannelLogo"))->isVisible());
    QVERIFY(!second->findChild<QWidget *>(QStringLiteral("orderCardTable"))->isVisible());
    QVERIFY(!second->findChild<QWidget *>(QStringLiteral("orderCardOnline"))->isVisible());
    QVERIFY(!second->findChild<QWidget *>(QStringLiteral("orderCardNotes"))->isVisible());
    QCOMPARE(textOf(second, "orderCardNumber"), QStringLiteral("#"));
    QCOMPARE(textOf(second, "orderCardCashier"), QString());
    // Ids the catalogue lacks give empty names; the line still ticks.
    QCOMPARE(textOf(second, "orderCardProduct"), QString());
    QCOMPARE(textOf(second, "orderCardAddOns"), QStringLiteral("+ "));
    tap(second->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    QCOMPARE(second->badgeText(), QStringLiteral("Completed"));
    m_screen->setLanguage(ScreenFixture::Language::arabic);
    QCOMPARE(textOf(second, "orderCardType"), QStringLiteral("تطبيق"));
    QCOMPARE(textOf(first, "orderCardNotesLabel"), QStringLiteral("ملاحظات على الطلب:"));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("dine-in-and-channel"));
}

// Doubles the window in both directions, from 1133 x 776 to 2266 x 1552, while the completed view
// is showing, then returns to the active tickets. The same grid must have taken on the new scale,
// so every design measure comes out twice as large in pixels.
void KdsScreenTest::aLargerWindowKeepsTheGridInDesignUnits()
{
    QVERIFY(open());
    for (int n = 1; n <= 5; ++n) {
        receive(ticket(uuidOf(n), TimeProvider::currentUTCMoment(), {line(10, 1)}));
    }
    // The ticket's only line is ticked, which makes it "Completed" without moving it out of the
    // active list. That badge must outlast the resize.
    tap(card(0)->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    page()->toggleCompletedOrders();
    m_screen->resize({2266, 1552});
    ItemsCards *grid = page()->grid();
    QVERIFY(page()->showCompletedOrders());
    page()->toggleCompletedOrders();
    ScreenFixture::settle();
    QCOMPARE(grid, page()->grid());
    QCOMPARE(grid->rowCount(), 2);
    // The 20 design units left free in ticketsFromACashierFillTheGridRowByRow() are 40 pixels at
    // this scale.
    QCOMPARE(grid->cellRect(0).height(), qRound(grid->viewport()->height() - 40.0));
    // Neighbouring cells are one cell width plus a 20 pixel gap apart. The absolute value makes
    // the check independent of the reading direction.
    QCOMPARE(qAbs(grid->cellRect(1).right() - grid->cellRect(0).right()), grid->cellRect(0).width() + 20);
    QCOMPARE(card(0)->badgeText(), QStringLiteral("Completed"));
    QCOMPARE(card(0)->findChild<QWidget *>(QStringLiteral("orderCardComplete"))->width(), 448);
    m_screen->resize({1133, 776});
}

// The same button has two steps. While lines are open it ticks them all and the ticket stays in
// place; once all are ticked, it moves the ticket to the completed list. One tap too many is thus
// the difference between ready and gone from the grid.
void KdsScreenTest::completeOrderTicksFirstThenCompletes()
{
    QVERIFY(open());
    const QDateTime sent = TimeProvider::currentUTCMoment().addSecs(-100);
    receive(ticket(uuidOf(1), sent, {line(10, 1), line(11, 1)}));
    receive(ticket(uuidOf(2), sent, {line(11, 3)}));
    OrderCard *first = card(0);
    // Both lines are open, so this tap only ticks them: the provider still holds two active
    // tickets.
    tap(first->findChild<QWidget *>(QStringLiteral("orderCardComplete")));
    QCOMPARE(first->badgeText(), QStringLiteral("Completed"));
    QCOMPARE(first->badgeColor(), QColor(Qt::black));
    QCOMPARE(kds().receipts().size(), 2);
    QVERIFY(kds().receipts().first().isCompletedByKDS());

    // Nothing is left to tick, so this second tap completes the order. Settling lets the move
    // finish before the lists are counted.
    tap(first->findChild<QWidget *>(QStringLiteral("orderCardComplete")));
    TestWait::settle(5s);
    QCOMPARE(kds().receipts().size(), 1);
    QCOMPARE(kds().completedReceipts().size(), 1);
    // The later ticket moved up one cell.
    QCOMPARE(card(0)->uuid(), uuidOf(2));
    QVERIFY(!card(1));

    page()->toggleCompletedOrders();
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("kdsCompletedTitle"))->text(),
        QStringLiteral("الطلبات المكتملة"));
    OrderCard *done = card(0);
    QCOMPARE(done->uuid(), uuidOf(1));
    QVERIFY(done->isInTheCompletedPage());
    QVERIFY(!done->findChild<QWidget *>(QStringLiteral("orderCardComplete"))->isVisible());
    QVERIFY(!done->findChild<QWidget *>(QStringLiteral("orderCardTimer"))->isVisible());
    // On the completed page a tap on a line changes nothing: the line stays ticked and the badge
    // stays "Completed". Otherwise a finished order could fall back to "Preparing" where it has no
    // button to complete it again.
    tap(done->findChild<QWidget *>(QStringLiteral("orderCardItem_0")));
    QVERIFY(kds().completedReceipts().first().items.first().isCompletedByKDS);
    QCOMPARE(done->badgeText(), QStringLiteral("Completed"));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("completed"));
    page()->toggleCompletedOrders();
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("kdsCompletedTitle"))->text(), QString());
    QCOMPARE(card(0)->uuid(), uuidOf(2));
}

// Checks what outlives a restart: active tickets with their ticks, and completed ones until four
// hours (14400 seconds) after they were sent. The restart is played by closing the preferences
// file and emptying the provider, then opening the page again.
void KdsScreenTest::storedTicketsComeBackAfterARestart()
{
    QVERIFY(open());
    const QDateTime now = TimeProvider::currentUTCMoment();
    receive(ticket(uuidOf(1), now.addSecs(-50), {line(10, 1), line(11, 1), line(10, 2)}));
    receive(ticket(uuidOf(2), now.addSecs(-40), {line(11, 1)}));
    // One second past the four hours. The next ticket is 400 seconds short of them, a margin wide
    // enough for the test's own running time.
    receive(ticket(uuidOf(3), now.addSecs(-14401), {line(11, 1)}));
    receive(ticket(uuidOf(4), now.addSecs(-14000), {line(11, 1)}));
    // Ticks the third line of the first ticket, so that the reload has a half-done ticket to bring
    // back.
    tap(card(0)->findChild<QWidget *>(QStringLiteral("orderCardItem_2")));
    // Each round taps twice, once to tick and once to complete. Ticket 3 then leaves the grid and
    // ticket 4 moves up into cell 2, so both rounds use the same index.
    for (int i = 0; i < 2; ++i) {
        // Tickets 3 and 4 were completed: the one sent over four hours ago goes.
        tap(card(2)->findChild<QWidget *>(QStringLiteral("orderCardComplete")));
        tap(card(2)->findChild<QWidget *>(QStringLiteral("orderCardComplete")));
        TestWait::settle(5s);
    }
    QCOMPARE(kds().completedReceipts().size(), 1);
    QCOMPARE(kds().completedReceipts().first().uuid, std::optional<QString>(uuidOf(4)));

    // The next start: the store is read from its file again and the service
    // holds nothing until the page loads it.
    TestWait::waitFor(PreferencesFileStore::close(), 5s);
    // Empties the active tickets, the completed ones and the known uuids. Whatever appears after
    // open() must therefore have come from the file.
    kds().setReceiptsForTest({}, {}, {});
    QVERIFY(open());
    QCOMPARE(kds().receipts().size(), 2);
    QCOMPARE(card(0)->uuid(), uuidOf(1));
    QCOMPARE(card(1)->uuid(), uuidOf(2));
    QCOMPARE(card(0)->badgeText(), QStringLiteral("Preparing"));
    QVERIFY(card(0)->receipt().items.at(2).isCompletedByKDS);
    QVERIFY(!card(0)->receipt().items.at(0).isCompletedByKDS);
    page()->toggleCompletedOrders();
    ScreenFixture::settle();
    QCOMPARE(card(0)->uuid(), uuidOf(4));
    QVERIFY(!card(1));
    // A completed ticket that has passed its four hours is dropped at the load.
    TestWait::waitFor(PreferencesFileStore::close(), 5s);
    // Only the completed list is emptied; active tickets and known uuids are handed back as they
    // are, so that the load can bring back only completed tickets.
    kds().setReceiptsForTest(kds().receipts(), {}, kds().receivedUuids());
    // Ticket 4 was sent 14000 seconds before the test began, and 14000 + 401 is 14401, just past
    // the limit. The clock has to be ahead before the load, which is when the age is checked.
    TestClock later(TimeProvider::currentUTCMoment().addSecs(401));
    TestWait::waitFor(kds().loadSavedKDSReceiptsFromLocalStorage(), 5s);
    ScreenFixture::settle();
    QVERIFY(kds().completedReceipts().isEmpty());
    QVERIFY(!card(0));
}

void KdsScreenTest::printing_data()
{
    QTest::addColumn<bool>("withPrinter");
    QTest::newRow("no printer") << false;
    QTest::newRow("the printer fake") << true;
}

// Prints one ticket with a new line and a cancelled one. Without a printer only the message is
// checked; with the fake, the bytes it received must hold both pages.
void KdsScreenTest::printing()
{
    QFETCH(bool, withPrinter);
    // Created in both rows but listening only in the second, so the first can check that no
    // connection was made.
    FakeTcpPrinter printer;
    if (withPrinter) {
        if (!printer.listen(QHostAddress(printerAddress))) {
            // The address may not be available on every machine. That says nothing about printing,
            // so the row is skipped and not failed.
            QSKIP("the printer fake cannot listen here");
        }
    }
    TestClock clock;
    QVERIFY(open());
    auto &printing = m_screen->registry().read<RestaurantPrintingProvider>();
    if (withPrinter) {
        printing.addNewLocalPrinter(
            std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    }
    // Quantity 2 and quantity -1 belong on different pages, so this one ticket produces two
    // prints.
    const KdsReceiptCollection sent
        = ticket(uuidOf(1), clock.now().addSecs(-20), {line(10, 2), line(11, -1)});
    receive(sent);
    tap(card(0)->findChild<QWidget *>(QStringLiteral("orderCardPrint")));
    auto *alert = m_screen->find<QLabel>(QStringLiteral("alertText"));
    QVERIFY(alert);
    QCOMPARE(alert->text(),
        withPrinter ? QStringLiteral("Sent To Printers") : QStringLiteral("No Printers found"));
    if (!withPrinter) {
        // Gives an unwanted connection time to appear before its absence is checked.
        TestWait::settle(5s);
        QVERIFY(printer.connections().isEmpty());
        return;
    }
    // The new-order ticket and the cancellation ticket reach the printer as
    // the pages the ticket layout draws; the printer's waits pass on the test clock.
    QVERIFY(clock.advanceUntil(
        [&] { return printer.closedConnections() >= 2; }, PrintingPeriods::afterPrintWait(), 20s));
    // All connections are joined, so it does not matter which page came first or on which
    // connection.
    QByteArray received;
    for (const auto &connection : printer.connections()) {
        received += connection.bytes();
    }
    // Draws each expected page again with the same templates and looks for its encoded image among
    // the bytes. It asks for containment, not equality, since a print may carry other commands
    // around the image.
    for (const bool areNew : {true, false}) {
        PrintItems items;
        items.append(std::make_shared<KDSPrintItemInterface>(sent.items.at(areNew ? 0 : 1)));
        const std::optional<QImage> page
            = TestWait::waitFor(OrderReceiptTemplates::kitchenOrderItemsForKDS(areNew, items, sent), 10s);
        QVERIFY(page);
        QVERIFY2(received.contains(EscPosEncoder::imageBlock(*page)), areNew ? "new order" : "cancellation");
    }
}

// First lets the page offer an update, then checks that the header keeps its order from left to
// right in both languages, unlike the grid, which is mirrored.
void KdsScreenTest::theHeaderStaysLeftToRightAndANewerVersionIsOffered()
{
    RecordingLauncher launcher(m_screen->dataFolder().filePath(QStringLiteral("Downloads")));
    // Registered before the page is pushed, so that the version check made at the opening already
    // uses the recording launcher.
    m_screen->registry().add<WindowsAutoUpgraderProvider>([&launcher] { return launcher.makeProvider(); });
    // The download link points back at the fake back-end, so offer and download both stay on this
    // machine. The 64 bytes served there stand for the installer.
    const QString link = m_screen->backend().baseUrl() + QStringLiteral("/files/setup.exe");
    m_screen->backend().setReply("GET", "/api/v1/windowsAppLinks/latestVersion",
        FakeReply::json({{"version", "v2.0.0+5"}, {"download_link", link.toStdString()}}));
    m_screen->backend().setReply("GET", "/files/setup.exe", FakeReply::bytes(QByteArray(64, 'x')));
    // Pushed here and not through open(), because the test has to wait for the dialog and not for
    // the page to come to rest.
    AppNavigationHandler::pushPage(new KDSScreen, true);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("updateProgressDialog")); }, 10s));
    QVERIFY(m_screen->find(QStringLiteral("kdsScreen")));
    // Takes the dialog off, since it lies over the header that is tapped below.
    AppNavigationHandler::popPage();
    TestWait::settle(10s);
    // Compares positions on the screen, not inside the parent widgets, so a mirrored container at
    // any level would show up.
    auto order = [&] {
        const int logo = m_screen->find(QStringLiteral("kdsLogo"))->mapToGlobal(QPoint()).x();
        const int language
            = m_screen->find(QStringLiteral("languageToggleButton"))->mapToGlobal(QPoint()).x();
        const int toggle = m_screen->find(QStringLiteral("kdsCompletedToggle"))->mapToGlobal(QPoint()).x();
        const int menu = m_screen->find(QStringLiteral("kdsSettingsButton"))->mapToGlobal(QPoint()).x();
        return logo < language && language < toggle && toggle < menu;
    };
    QVERIFY(order());
    tap(m_screen->find(QStringLiteral("languageToggleButton")));
    QCOMPARE(m_screen->language(), ScreenFixture::Language::english);
    QVERIFY(order());
    tap(m_screen->find(QStringLiteral("languageToggleButton")));
    QCOMPARE(m_screen->language(), ScreenFixture::Language::arabic);
    QVERIFY(order());
}

// Runs the synchronization from the menu and checks that it reloads the lists, returns to the page
// and keeps the login.
void KdsScreenTest::syncDataWorksWithoutAShift()
{
    // Online orders are made active so that the last request check means something: the kitchen
    // display must leave them alone even when the branch takes them. It has to be scripted before
    // the page loads the settings.
    KdsTestWorld::scriptBackend(*m_screen, true);
    QVERIFY(open());
    // Opening the page has already requested these lists. Without forgetting those requests, the
    // checks below could pass even if the sync loaded nothing.
    m_screen->backend().clear();
    // Holding the replies keeps the waiting page up until it has been seen. Otherwise it might
    // come and go between two polls.
    m_screen->backend().holdReplies();
    chooseFromMenu(QStringLiteral("kdsMenuSync"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("processAndWait"); }, 5s));
    m_screen->backend().releaseReplies();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("kdsScreen"); }, 10s));
    TestWait::settle(10s);
    // Every list was loaded, the server checked; the cashier's online orders were left alone.
    for (const char *path : {"/api/v1/generalSettings", "/api/v1/cashier/products", "/api/v1/salesChannels",
             "/api/v1/checkServerConnection"}) {
        QVERIFY2(!m_screen->backend().requests("GET", QString::fromLatin1(path)).isEmpty(), path);
    }
    QVERIFY(m_screen->backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders").isEmpty());
    QVERIFY(m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
}

// Goes to the settings and back, then through logout twice: once cancelled, which must leave
// everything as it was, and once confirmed.
void KdsScreenTest::settingsAndLogoutFromTheMenu()
{
    QVERIFY(open());
    receive(ticket(uuidOf(1), TimeProvider::currentUTCMoment(), {line(10, 1)}));
    // Opened by hand and not with chooseFromMenu(), because the picture has to be taken while the
    // menu is open.
    click(*m_screen, QStringLiteral("kdsSettingsButton"));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("menu"));
    click(*m_screen, QStringLiteral("kdsMenuSettings"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("settingsScreen"); }, 5s));
    // The settings page serves other places too, so it must know that it was opened from the
    // kitchen display.
    QCOMPARE(currentScreenType, SettingsScreenType::forKDS);
    AppNavigationHandler::popPage();
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("kdsScreen"); }, 5s));

    m_screen->backend().setReply("POST", "/api/v1/staff/logout", FakeReply::json({{"message", "bye"}}));
    chooseFromMenu(QStringLiteral("kdsMenuLogout"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmDialog"); }, 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من رغبتك بتسجيل الخروج؟"));
    m_screen->screenshotBothLanguages(QStringLiteral("kds"), QStringLiteral("logout-question"));
    click(*m_screen, QStringLiteral("cancelButton"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("kdsScreen"); }, 5s));
    // Waits before looking for a request, so that one sent late would still be noticed.
    TestWait::settle(5s);
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/staff/logout").isEmpty());
    QCOMPARE(kds().receipts().size(), 1);

    chooseFromMenu(QStringLiteral("kdsMenuLogout"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("confirmDialog"); }, 5s));
    click(*m_screen, QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    // Exactly one request: the cancelled attempt sent none and the confirmed one is not repeated.
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
}

QTEST_MAIN(KdsScreenTest)
#include "tst_kds_screen.moc"
