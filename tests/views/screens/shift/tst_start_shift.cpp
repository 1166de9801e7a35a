/*
 * Drives the start-of-shift page and its float keypad with simulated taps and keys against a fake
 * back-end. init() gives each test a new fixture with a staff member logged in, and cleanup()
 * closes it. Tests reach the keypad through openFloat(), which goes through openStartShift()
 * first, or through askFloat() when they want the answer itself. They then check the object name
 * of the top page, the amount on display, the requests the fake back-end recorded and the shift
 * held by ShiftProvider. Pages and widgets are found by object name, so a name changed in the
 * views has to change here too.
 */
#include "staff_session.h"

#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "support/test_clock.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/shift/start_employee_shift_logic.h"
#include "views/screens/shift/start_employee_shift_screen.h"
#include "views/widgets/process_and_wait/process_and_wait.h"
#include "views/widgets/riyal_money_amount.h"

#include "views/widgets/icon_label_button.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;
using namespace StaffSession;

class StartShiftTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, apart from the set-up and clean-up slots and those
    // ending in _data. Helpers therefore belong under the plain private section below.
    void initTestCase();
    void init();
    void cleanup();

    void theGreetingNamesTheStaffMember();
    void theFloatKeypadBuildsTheAmount_data();
    void theFloatKeypadBuildsTheAmount();
    void anEmptyAmountConfirmsNothing();
    void editKeepsTheAmount();
    void closingTheFloatPageGivesNoAmount();
    void aConfirmedStartOpensTheHomeScreen();
    void anUnreachableBackEndLeavesNoShift();
    void theWorkingHoursNoticeFollowsTheClock_data();
    void theWorkingHoursNoticeFollowsTheClock();
    void theBackRequestLogsOut();

private:
    // A missing or hidden amount reads as an empty string, so the row that deletes on an empty
    // amount can expect "" whether the view hides the widget or leaves it blank.
    QString amountShown() const
    {
        auto *amount = m_screen->find<RiyalMoneyAmount>(QStringLiteral("depositAmount"));
        return amount && amount->isVisible() ? amount->text() : QString();
    }
    // Missing and hidden both give false, so a negative check holds whether the view leaves the
    // widget out or only hides it.
    bool shown(const char *name) const
    {
        QWidget *widget = m_screen->find(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
    // An empty page stack gives an empty string, so a comparison fails with a readable message
    // instead of a null dereference.
    QString top() const { return m_screen->topPage() ? m_screen->topPage()->objectName() : QString(); }
    void openStartShift();
    void openFloat();
    // Two optionals carry two facts. The outer one is empty until the float page has answered; the
    // inner one is the answer, empty when the page was closed and a number when an amount was
    // confirmed.
    QCoro::Task<void> askFloat(std::shared_ptr<std::optional<std::optional<double>>> result);

    std::unique_ptr<ScreenFixture> m_screen;
};

void StartShiftTest::initTestCase()
{
    // Working hours are read in local time: make it UTC.
    qputenv("TZ", "UTC");
    // Changing the environment is not enough: tzset() makes the C library read TZ again, so it has
    // to come after qputenv().
    tzset();
}

void StartShiftTest::init()
{
    // Qt Test calls init() before each data row too, so every row starts from its own fixture and
    // login.
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    logIn(*m_screen);
}

void StartShiftTest::cleanup()
{
    // This also runs after a failed check, which leaves the test function early, so the fixture is
    // closed either way.
    closeFixture(m_screen);
}

void StartShiftTest::openStartShift()
{
    AppNavigationHandler::pushPage(new StartEmployeeShiftScreen, true);
    ScreenFixture::settle();
    // A failed QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling function carries on with its next line.
    QCOMPARE(top(), QStringLiteral("startEmployeeShiftScreen"));
}

// The pointer is taken by value, so the coroutine keeps its own share of the result while it is
// suspended. The assignment happens only after the page has answered, which lets callers poll the
// outer optional.
QCoro::Task<void> StartShiftTest::askFloat(std::shared_ptr<std::optional<std::optional<double>>> result)
{
    *result = co_await getDepositsAmount(DepositsDialogType::openingShift);
}

void StartShiftTest::openFloat()
{
    openStartShift();
    click(*m_screen, QStringLiteral("startShiftButton"));
    QCOMPARE(top(), QStringLiteral("depositsDialog"));
}

void StartShiftTest::theGreetingNamesTheStaffMember()
{
    // The expected texts are English, so the language is fixed before the page is built.
    m_screen->setLanguage(ScreenFixture::Language::english);
    openStartShift();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("startShiftHello"))->text(), QStringLiteral("Hello Sara"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("startShiftWelcome"))->text(),
        QStringLiteral("Welcome to Tavrix"));
    QVERIFY(
        m_screen->find<IconLabelButton>(QStringLiteral("startShiftButton"))->label().contains("Start Shift"));
    QVERIFY(m_screen->find<IconLabelButton>(QStringLiteral("exitShiftButton"))->label().contains("Exit"));
    // This test sets no working times, and the notice needs both of them.
    QVERIFY(!shown("startShiftWorkingHours"));
    m_screen->screenshotBothLanguages(QStringLiteral("start-shift"), QStringLiteral("greeting"));
}

void StartShiftTest::theFloatKeypadBuildsTheAmount_data()
{
    // In the keys column "<" presses delete; the digits and the point stand for themselves.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // The third decimal is dropped, not rounded: 12.555 stays at 12.55, where rounding half up
    // would show 12.56.
    QTest::newRow("third decimal ignored") << "12.555"
                                           << "12.55";
    QTest::newRow("a lone zero is replaced") << "07"
                                             << "7";
    // A leading point gets a zero in front, so the text on display can go on to become a number
    // such as 0.5.
    QTest::newRow("point first") << "."
                                 << "0.";
    QTest::newRow("second point ignored") << "1..5"
                                          << "1.5";
    QTest::newRow("delete") << "12<"
                            << "1";
    QTest::newRow("delete on empty") << "<"
                                     << "";
}

void StartShiftTest::theFloatKeypadBuildsTheAmount()
{
    QFETCH(QString, keys);
    // This local hides the member function shown() for the rest of the test.
    QFETCH(QString, shown);
    openFloat();
    typeKeys(*m_screen, keys, m_screen->find(QStringLiteral("depositKeypad")));
    QCOMPARE(amountShown(), shown);
    // One row is enough for the picture, and every row would use the same screenshot name.
    if (QTest::currentDataTag() == QByteArray("third decimal ignored")) {
        m_screen->screenshotBothLanguages(QStringLiteral("float"), QStringLiteral("opening-typed"));
    }
}

void StartShiftTest::anEmptyAmountConfirmsNothing()
{
    openFloat();
    m_screen->screenshotBothLanguages(QStringLiteral("float"), QStringLiteral("opening-empty"));
    // Both ways of confirming are tried, the button and the Return key. With no amount, neither
    // may open the question.
    click(*m_screen, QStringLiteral("depositConfirm"));
    QTest::keyClick(m_screen->find(QStringLiteral("depositKeypad")), Qt::Key_Return);
    ScreenFixture::settle();
    QCOMPARE(top(), QStringLiteral("depositsDialog"));
    QVERIFY(!m_screen->find(QStringLiteral("depositConfirmDialog")));
}

void StartShiftTest::editKeepsTheAmount()
{
    openFloat();
    // The hardware keyboard types on the keypad too.
    typeText(m_screen->find(QStringLiteral("depositKeypad")), QStringLiteral("٤5.5"));
    // The Arabic-Indic four is taken as a digit and shown as a Latin one, so the mixed input reads
    // 45.5.
    QCOMPARE(amountShown(), QStringLiteral("45.5"));
    click(*m_screen, QStringLiteral("depositConfirm"));
    QCOMPARE(top(), QStringLiteral("depositConfirmDialog"));
    QCOMPARE(m_screen->find<RiyalMoneyAmount>(QStringLiteral("depositConfirmAmount"))->text(),
        QStringLiteral("45.5"));
    m_screen->screenshotBothLanguages(QStringLiteral("float"), QStringLiteral("confirm"));
    click(*m_screen, QStringLiteral("depositConfirmEdit"));
    // The way back is polled for, which leaves the question time to close before the amount is
    // compared.
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("depositsDialog"); }, 5s));
    QCOMPARE(amountShown(), QStringLiteral("45.5"));
    // A tap outside the question does the same.
    click(*m_screen, QStringLiteral("depositConfirm"));
    QCOMPARE(top(), QStringLiteral("depositConfirmDialog"));
    // The click goes to the window, not to a chosen widget, so Qt finds the receiver at (4, 4)
    // itself, as it would for a real tap near the corner.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("depositsDialog"); }, 5s));
    QCOMPARE(amountShown(), QStringLiteral("45.5"));
    // Two rounds of asking and editing must leave no trace, neither a request to the back-end nor
    // an active shift.
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/createShift").isEmpty());
    QVERIFY(!m_screen->registry().read<ShiftProvider>().activeShift());
}

void StartShiftTest::closingTheFloatPageGivesNoAmount()
{
    openStartShift();
    auto result = std::make_shared<std::optional<std::optional<double>>>();
    // The task is not waited for here. It suspends inside the float page, and the test must go on
    // to work that page, or no answer would ever come.
    auto asking = askFloat(result);
    ScreenFixture::settle();
    // An amount is typed first, to show that closing the page discards it.
    typeKeys(*m_screen, QStringLiteral("30"), m_screen->find(QStringLiteral("depositKeypad")));
    click(*m_screen, QStringLiteral("depositClose"));
    QVERIFY(TestWait::waitUntil([&] { return result->has_value(); }, 5s));
    // The first star opens the shared pointer, the second the outer optional. What is left is the
    // answer, and it must be empty.
    QCOMPARE(**result, std::optional<double>());
    QCOMPARE(top(), QStringLiteral("startEmployeeShiftScreen"));

    // "0" confirmed is an amount of 0.
    auto zero = std::make_shared<std::optional<std::optional<double>>>();
    auto again = askFloat(zero);
    ScreenFixture::settle();
    typeKeys(*m_screen, QStringLiteral("0"), m_screen->find(QStringLiteral("depositKeypad")));
    click(*m_screen, QStringLiteral("depositConfirm"));
    QTest::keyClick(m_screen->find(QStringLiteral("depositConfirmDialog")), Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return zero->has_value(); }, 5s));
    // Zero is a real answer, different from the empty one above. Code that tests the number
    // instead of has_value() would mix up an empty drawer with a closed page.
    QCOMPARE(**zero, std::optional<double>(0.0));
    QCOMPARE(top(), QStringLiteral("startEmployeeShiftScreen"));
}

void StartShiftTest::aConfirmedStartOpensTheHomeScreen()
{
    // The reply has to be in place before the confirmation sends the request. Its id "77" is the
    // value expected as server_id further down.
    m_screen->backend().setReply(
        "POST", "/api/v1/createShift", FakeReply::json({{"id", "77"}, {"shift_number", "A12"}}));
    openFloat();
    typeKeys(*m_screen, QStringLiteral("150.5"), m_screen->find(QStringLiteral("depositKeypad")));
    click(*m_screen, QStringLiteral("depositConfirm"));
    click(*m_screen, QStringLiteral("depositConfirmYes"));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("homeScreen"); }, 10s));
    // The home screen is the only page left, so going back cannot reach the start page or the
    // keypad.
    QCOMPARE(m_screen->navigator().pages().size(), 1);
    const QList<RecordedRequest> creates = m_screen->backend().requests("POST", "/api/v1/createShift");
    QCOMPARE(creates.size(), 1);
    const std::optional<Shift> &shift = m_screen->registry().read<ShiftProvider>().activeShift();
    QVERIFY(shift);
    // The typed keys 150.5 must arrive as the same number, through the keypad text, the
    // confirmation and the stored shift.
    QCOMPARE(shift->start_drawer_amount, std::optional<double>(150.5));
    QCOMPARE(shift->server_id, std::optional<QString>(QStringLiteral("77")));
}

void StartShiftTest::anUnreachableBackEndLeavesNoShift()
{
    // The connection is dropped without any HTTP answer, which is a different case from an error
    // status.
    m_screen->backend().setReply("POST", "/api/v1/createShift", FakeReply::dropConnection());
    openFloat();
    typeKeys(*m_screen, QStringLiteral("20"), m_screen->find(QStringLiteral("depositKeypad")));
    click(*m_screen, QStringLiteral("depositConfirm"));
    click(*m_screen, QStringLiteral("depositConfirmYes"));
    // The wait page is looked up again at each poll, because it may not exist yet at the first
    // one; a null result just means not finished.
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *wait = m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"));
            return wait && wait->finished();
        },
        10s));
    auto *wait = m_screen->find<ProcessAndWait>(QStringLiteral("processAndWait"));
    QVERIFY(!wait->succeeded());
    QVERIFY(wait->errorText() && !wait->errorText()->isEmpty());
    QCOMPARE(wait->errorTime(), 4000ms);
    m_screen->screenshotBothLanguages(QStringLiteral("start-shift"), QStringLiteral("start-failed"));
    QVERIFY(!m_screen->registry().read<ShiftProvider>().activeShift());
    // The stored shifts are checked as well as the provider, since a row left behind would outlive
    // the provider's memory.
    const auto stored = TestWait::waitFor(Shift::latestShiftOf(5), 5s);
    QVERIFY(!stored);
    // Tapped away after it has finished, the wait page gives the page back.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("startEmployeeShiftScreen"); }, 5s));
}

void StartShiftTest::theWorkingHoursNoticeFollowsTheClock_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("notice");
    // The start is later than the end, so the range runs over midnight. 23:30 lies after 22:00 and
    // is inside; 12:00 is neither after 22:00 nor before 03:00 and is outside.
    QTest::newRow("23:30 is inside 22:00 - 03:00") << QTime(23, 30) << false;
    QTest::newRow("12:00 is outside") << QTime(12, 0) << true;
}

void StartShiftTest::theWorkingHoursNoticeFollowsTheClock()
{
    QFETCH(QTime, now);
    QFETCH(bool, notice);
    // The test time is in UTC to match the zone set in initTestCase(). In a zone four hours ahead,
    // 23:30 would be read as 03:30 and fall outside the range.
    TestClock clock(QDateTime(QDate(2026, 3, 5), now, Qt::UTC));
    m_screen->setLanguage(ScreenFixture::Language::english);
    openStartShift();
    QVERIFY(!shown("startShiftWorkingHours"));
    auto &restaurant = m_screen->registry().read<RestaurantProvider>();
    restaurant.setRestaurantSettingsForTest(
        std::make_shared<const RestaurantSettings>(RestaurantSettings::fromJson(
            {{"working_start_time", "22:00:00"}, {"working_end_time", "03:00:00"}})));
    // The page is already open, so the new times have to reach it through the provider's
    // listeners.
    restaurant.notifyListeners();
    ScreenFixture::settle();
    QCOMPARE(shown("startShiftWorkingHours"), notice);
    if (notice) {
        QCOMPARE(m_screen->find<QLabel>(QStringLiteral("startShiftOutsideHours"))->text(),
            QStringLiteral("You're outside working hours now!"));
        // The setting holds 22:00:00, and the label leaves out the seconds.
        QCOMPARE(
            m_screen->find<QLabel>(QStringLiteral("startShiftFrom"))->text(), QStringLiteral("From : 22:00"));
        QCOMPARE(
            m_screen->find<QLabel>(QStringLiteral("startShiftTo"))->text(), QStringLiteral("To : 03:00"));
        m_screen->screenshotBothLanguages(QStringLiteral("start-shift"), QStringLiteral("outside-hours"));
        // The language changes while the page is open, so the labels must be translated in place.
        m_screen->setLanguage(ScreenFixture::Language::arabic);
        // Latin digits in both languages.
        QCOMPARE(
            m_screen->find<QLabel>(QStringLiteral("startShiftFrom"))->text(), QStringLiteral("من : 22:00"));
    }
    // Without one of the times there is no notice, whatever the clock says.
    restaurant.setRestaurantSettingsForTest(std::make_shared<const RestaurantSettings>(
        RestaurantSettings::fromJson({{"working_start_time", "22:00:00"}})));
    restaurant.notifyListeners();
    ScreenFixture::settle();
    // In the 12:00 row the notice was up a moment ago, so this also shows that it is taken down
    // again.
    QVERIFY(!shown("startShiftWorkingHours"));
}

void StartShiftTest::theBackRequestLogsOut()
{
    m_screen->backend().setReply("POST", "/api/v1/staff/logout", FakeReply::json({{"message", "ok"}}));
    m_screen->backend().setReply(
        "GET", "/api/v1/windowsAppLinks/latestVersion", FakeReply::json({{"message", "none"}}, 404));
    openStartShift();
    // Escape on the page stands for the back request.
    QTest::keyClick(m_screen->find(QStringLiteral("startEmployeeShiftScreen")), Qt::Key_Escape);
    QVERIFY(TestWait::waitUntil([&] { return top() == QStringLiteral("loginScreen"); }, 10s));
    // Logging out has two halves: the back-end is told exactly once, and the local session is
    // gone.
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/staff/logout").size(), 1);
    QVERIFY(!m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included after it,
// or the program does not link.
QTEST_MAIN(StartShiftTest)
#include "tst_start_shift.moc"
