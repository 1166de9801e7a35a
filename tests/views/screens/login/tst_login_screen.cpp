/*
 * Drives the login page through its two stages, first the membership number and then the password,
 * against a scripted backend. A test scripts the replies it needs, opens the page, types on the
 * keypad and presses Next, then checks the six boxes, the labels, the recorded requests and the
 * page that follows. Nobody is logged in beforehand, and the page is opened by the test itself, so
 * a test can first choose the language or replace a provider. Replies arrive through the event
 * loop, which is why results of a request are polled for while local effects are read at once.
 */
#include "../shift/staff_session.h"
#include "support/compare_json.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/device_info.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/shorebird/code_push_updater.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "logic/named_periods.h"
#include "support/fake_backend.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/login/login_screen.h"
#include "views/screens/login/password_boxes_row.h"
#include "views/widgets/icon_label_button.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace StaffSession;

namespace {
// A code-push client whose last check found a patch installed for the next
// start.
class RestartPendingUpdater final : public CodePushUpdater
{
public:
    // Gives the same status for whatever argument it gets and awaits nothing, so the test needs no
    // real update service.
    QCoro::Task<PatchStatus> checkForUpdate(QString) override { co_return PatchStatus::restartRequired; }
    QCoro::Task<std::optional<QString>> update(QString) override { co_return std::nullopt; }
    std::optional<int> currentPatchNumber() const override { return 1; }
};
} // namespace

// The fixture is built anew for each test and data row, so typed digits, shake counts and recorded
// requests start fresh.
class LoginScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void digitsFillTheCurrentStageUpToSix();
    void fiveDigitsOnlyShake();
    void aCheckedNumberOpensThePasswordStage();
    void goingBackAsksFirst();
    void refusedLoginsEmptyTheBoxesAndSayWhy_data();
    void refusedLoginsEmptyTheBoxesAndSayWhy();
    void aRefusedNumberKeepsTheMembershipStage();
    void theReloginNoticeGoesAfterTheFirstCheck();
    void aPatchWaitingForARestartLocksTheLogin();
    void aLoginRoutesToTheStartShiftPage();
    void boxesAndKeypadRunLeftToRightInArabic();
    void theSwitchButtonMakesThisStationACustomerDisplay();

private:
    void open(bool showUnauthenticatedMessage = false);
    // Looks the row up on each call instead of keeping a pointer. It is null without a login page,
    // so it is used after open().
    PasswordBoxesRow *boxes() const { return m_screen->find<PasswordBoxesRow>(QStringLiteral("loginBoxes")); }
    // A missing label gives an empty text, the same as an empty label. A check that the text is
    // not empty therefore also proves that the label exists.
    QString labelText(const char *name) const
    {
        auto *label = m_screen->find<QLabel>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // isVisible() is also false when a parent is hidden, so a widget inside a hidden part of the
    // page counts as not shown. The negated form holds for a widget that does not exist as well.
    bool shown(const char *name) const
    {
        QWidget *widget = m_screen->find(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
    void reachPasswordStage();

    std::unique_ptr<ScreenFixture> m_screen;
};

void LoginScreenTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // The storage is set up asynchronously. Waiting here means that it is ready before a test
    // opens the login page.
    TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
    // Gives the version lookup a fixed 404 answer, scripted before a page is opened.
    m_screen->backend().setReply(
        "GET", "/api/v1/windowsAppLinks/latestVersion", FakeReply::json({{"message", "none"}}, 404));
}

void LoginScreenTest::cleanup()
{
    closeFixture(m_screen);
}

// A failed QVERIFY in a helper leaves the helper but not the calling test. The failure is still
// recorded, though the test's next lines run too.
void LoginScreenTest::open(bool showUnauthenticatedMessage)
{
    AppNavigationHandler::pushPage(new LoginScreen(showUnauthenticatedMessage), true);
    ScreenFixture::settle();
    QVERIFY(m_screen->find(QStringLiteral("loginScreen")));
}

// Needs an open login page in the membership stage with empty boxes. The return button is hidden
// in that stage, so its appearance is the sign that the number was accepted. The number 123456 is
// the one later tests expect in the login request.
void LoginScreenTest::reachPasswordStage()
{
    m_screen->backend().setReply("POST", "/api/v1/checkStaffNumber", FakeReply::json({{"message", "ok"}}));
    typeKeys(*m_screen, QStringLiteral("123456"));
    click(*m_screen, QStringLiteral("loginNext"));
    QVERIFY(TestWait::waitUntil([&] { return shown("loginReturn"); }, 10s));
}

void LoginScreenTest::digitsFillTheCurrentStageUpToSix()
{
    open();
    // "<" is the delete key. On an empty row it must change nothing, and the row still reports six
    // empty texts.
    typeKeys(*m_screen, QStringLiteral("<"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    // Seven digits for six boxes: the 7 is dropped, it neither replaces the 6 nor shifts the row.
    typeKeys(*m_screen, QStringLiteral("1234567"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"1", "2", "3", "4", "5", "6"}));
    // Deleting takes digits from the end: 6 goes first, then 5. The next digit typed lands in the
    // fifth box.
    typeKeys(*m_screen, QStringLiteral("<<"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"1", "2", "3", "4", "", ""}));
    // The hardware keyboard types too, Arabic-Indic digits as Latin ones.
    typeText(m_screen->find(QStringLiteral("loginKeypad")), QStringLiteral("٧"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"1", "2", "3", "4", "7", ""}));
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("membership-typing"));
}

void LoginScreenTest::fiveDigitsOnlyShake()
{
    open();
    typeKeys(*m_screen, QStringLiteral("12345"));
    // Read after typing, so the difference counts the shakes caused by Next alone.
    const int shakes = boxes()->shakeCount();
    click(*m_screen, QStringLiteral("loginNext"));
    QCOMPARE(boxes()->shakeCount(), shakes + 1);
    // Read straight after the click, with no wait in between, because the shake ends by itself
    // after the period checked next.
    QVERIFY(boxes()->isShaking());
    QCOMPARE(PasswordBoxesRow::shakePeriod(), 500ms);
    // Enter on the hardware keyboard is Next.
    QTest::keyClick(m_screen->find(QStringLiteral("loginKeypad")), Qt::Key_Return);
    ScreenFixture::settle();
    QCOMPARE(boxes()->shakeCount(), shakes + 2);
    // Two attempts with five digits sent nothing: the length is checked on the page before the
    // service is asked.
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/checkStaffNumber").isEmpty());
}

void LoginScreenTest::aCheckedNumberOpensThePasswordStage()
{
    // Set before the page opens, so the English texts below belong to a page built in English.
    m_screen->setLanguage(ScreenFixture::Language::english);
    open();
    QVERIFY(shown("loginSwitchToClient"));
    // The title holds more than this one sentence, so its parts are looked for separately.
    QVERIFY(labelText("loginTitle").contains(QStringLiteral("Enter your Membership Number")));
    QVERIFY(labelText("loginTitle").contains(QStringLiteral("Cashier | KDS")));
    QCOMPARE(labelText("loginInstruction"),
        QStringLiteral("Please enter the membership number consisting of 6 numbers"));
    QVERIFY(!shown("loginReturn"));
    reachPasswordStage();

    const QList<RecordedRequest> checks = m_screen->backend().requests("POST", "/api/v1/checkStaffNumber");
    QCOMPARE(checks.size(), 1);
    const QString version = TestWait::waitFor(getAppVersion(), 5s);
    // The version is taken from the same function the app offers, so the expected body does not
    // need changing with each release.
    COMPARE_JSON(checks.first().json(),
        (nlohmann::ordered_json {{"staff_no", "123456"}, {"version", version.toStdString()}}));
    QVERIFY(!shown("loginSwitchToClient"));
    QCOMPARE(labelText("loginTitle"), QStringLiteral("Enter your Password"));
    QCOMPARE(
        labelText("loginInstruction"), QStringLiteral("Please enter the password consisting of 6 numbers"));
    // The number must not stay behind in the boxes, or its digits would count as the start of the
    // password.
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    QVERIFY(!boxes()->showsError());

    // Three digits leave three boxes empty, which shows that stars stand for typed digits and not
    // for free places.
    typeKeys(*m_screen, QStringLiteral("987"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"*", "*", "*", "", "", ""}));
    auto *toggle = m_screen->find<IconLabelButton>(QStringLiteral("loginTogglePassword"));
    QVERIFY(toggle->label().contains(QStringLiteral("Show password")));
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("password-hidden"));
    // The toggle changes how the digits are drawn, not what was typed: the three stars turn back
    // into 9, 8 and 7. The button's own text then names the opposite action.
    click(*m_screen, QStringLiteral("loginTogglePassword"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"9", "8", "7", "", "", ""}));
    QVERIFY(toggle->label().contains(QStringLiteral("Hide password")));
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("password-shown"));
}

// Leaving the password stage goes through a question. Cancel must keep the stage and the typed
// digits, and confirm must drop both and return to the membership number.
void LoginScreenTest::goingBackAsksFirst()
{
    open();
    // Back in the membership stage does nothing.
    QTest::keyClick(m_screen->find(QStringLiteral("loginKeypad")), Qt::Key_Escape);
    ScreenFixture::settle();
    // Checked after the events have been handled, so a dialog opened by the key press would be
    // found.
    QVERIFY(!m_screen->find(QStringLiteral("confirmDialog")));

    reachPasswordStage();
    // Two digits are typed so that the check after Cancel can tell kept input from an emptied row.
    typeKeys(*m_screen, QStringLiteral("12"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    click(*m_screen, QStringLiteral("loginReturn"));
    QVERIFY(m_screen->find(QStringLiteral("confirmDialog")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure you want to go back?"));
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("back-question"));
    click(*m_screen, QStringLiteral("cancelButton"));
    // The dialog need not be gone the moment the button is clicked, so its disappearance is polled
    // for.
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("confirmDialog")); }, 5s));
    QVERIFY(shown("loginReturn"));
    QCOMPARE(boxes()->shownTexts(), QStringList({"*", "*", "", "", "", ""}));

    // The system's back request asks the same.
    QTest::keyClick(m_screen->find(QStringLiteral("loginKeypad")), Qt::Key_Escape);
    ScreenFixture::settle();
    QVERIFY(m_screen->find(QStringLiteral("confirmDialog")));
    click(*m_screen, QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return !shown("loginReturn"); }, 5s));
    QVERIFY(shown("loginSwitchToClient"));
    QVERIFY(labelText("loginTitle").contains(QStringLiteral("Enter your Membership Number")));
    // The membership number typed earlier is not restored, so the user starts again with six empty
    // boxes.
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
}

// Each row pairs a status of the login service with the text the page must show for it. The
// scripted message is "refused" in both, so the text can come from the status but not from the
// reply.
void LoginScreenTest::refusedLoginsEmptyTheBoxesAndSayWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");
    QTest::newRow("wrong password") << 401 << QStringLiteral("Invalid Password")
                                    << QStringLiteral("كلمة مرور غير صحيحة");
    QTest::newRow("another device") << 409 << QStringLiteral("User is logged-in with diffrent device")
                                    << QStringLiteral("المستخدم مسجل دخول بالفعل على جهاز آخر");
}

void LoginScreenTest::refusedLoginsEmptyTheBoxesAndSayWhy()
{
    QFETCH(int, status);
    QFETCH(QString, english);
    QFETCH(QString, arabic);
    open();
    reachPasswordStage();
    m_screen->backend().setReply(
        "POST", "/api/v1/staff/login", FakeReply::json({{"message", "refused"}}, status));
    typeKeys(*m_screen, QStringLiteral("111111"));
    // Taken after the password is typed and before Next, so the later difference of one belongs to
    // the refusal.
    const int shakes = boxes()->shakeCount();
    click(*m_screen, QStringLiteral("loginNext"));
    QVERIFY(TestWait::waitUntil([&] { return shown("loginError"); }, 10s));

    const QList<RecordedRequest> logins = m_screen->backend().requests("POST", "/api/v1/staff/login");
    // One recorded request means that a refused login is not tried again by itself.
    QCOMPARE(logins.size(), 1);
    // The number was typed in the earlier stage, whose boxes have been emptied since. The page has
    // to keep it and send it along with the password.
    QCOMPARE(logins.first().json().value("staff_no", ""), std::string("123456"));
    QCOMPARE(logins.first().json().value("password", ""), std::string("111111"));
    // Only the presence of the device id is checked, not its value.
    QVERIFY(logins.first().json().contains("device_id"));
    // Arabic is the language of the screen: the text of the service in Arabic.
    QCOMPARE(labelText("loginError"), arabic);
    QVERIFY(labelText("loginError") != english);
    QVERIFY(m_screen->find<QLabel>(QStringLiteral("loginError"))
                ->styleSheet()
                .contains(QStringLiteral("d23030")));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    QVERIFY(boxes()->showsError());
    QCOMPARE(boxes()->shakeCount(), shakes + 1);
    QVERIFY(!m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
    // The error must be readable on the login page, so no wait page may be left over it.
    QVERIFY(!m_screen->find(QStringLiteral("processAndWait")));
    // Both rows would otherwise write the same picture: 401 is saved as wrong-password and 409 as
    // other-device.
    m_screen->screenshot(QStringLiteral("login"),
        status == 401 ? QStringLiteral("wrong-password") : QStringLiteral("other-device"));
}

// A refusal in the first stage must not open the second. The return button stays hidden, the
// switch button stays visible, and the emptied boxes are ready for another number.
void LoginScreenTest::aRefusedNumberKeepsTheMembershipStage()
{
    open();
    m_screen->backend().setReply(
        "POST", "/api/v1/checkStaffNumber", FakeReply::json({{"message", "Staff not found"}}, 422));
    typeKeys(*m_screen, QStringLiteral("999999"));
    click(*m_screen, QStringLiteral("loginNext"));
    QVERIFY(TestWait::waitUntil([&] { return shown("loginError"); }, 10s));
    // The wording is left open here; it is enough that the label exists and says something.
    QVERIFY(!labelText("loginError").isEmpty());
    QVERIFY(!shown("loginReturn"));
    QVERIFY(shown("loginSwitchToClient"));
    QCOMPARE(boxes()->shownTexts(), QStringList(6, QString()));
    QVERIFY(boxes()->showsError());
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("number-refused"));
}

void LoginScreenTest::theReloginNoticeGoesAfterTheFirstCheck()
{
    // The flag goes to the constructor of the page, so the notice is there before anything is
    // typed.
    open(true);
    QVERIFY(shown("loginUnauthenticatedNotice"));
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("login-again"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(labelText("loginUnauthenticatedNotice"), QStringLiteral("You must log in again"));
    // The check is refused on purpose: the notice has to go once a number has been checked, even
    // when the login gets no further.
    m_screen->backend().setReply(
        "POST", "/api/v1/checkStaffNumber", FakeReply::json({{"message", "no"}}, 422));
    typeKeys(*m_screen, QStringLiteral("999999"));
    click(*m_screen, QStringLiteral("loginNext"));
    QVERIFY(TestWait::waitUntil([&] { return shown("loginError"); }, 10s));
    QVERIFY(!shown("loginUnauthenticatedNotice"));
}

void LoginScreenTest::aPatchWaitingForARestartLocksTheLogin()
{
    // The fixture from init() is closed before the next one is built, so two never exist side by
    // side. The new one gets its own patch provider before the login page opens.
    closeFixture(m_screen);
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    // The outer function builds the provider when the registry wants it, and the inner one gives
    // that provider its updater.
    m_screen->registry().add<ShorebirdProvider>([] {
        return std::make_unique<ShorebirdProvider>([] { return std::make_unique<RestartPendingUpdater>(); });
    });
    auto &patches = m_screen->registry().read<ShorebirdProvider>();
    open();
    // The page is opened before the check has run, so the notice must appear on a page that is
    // already showing.
    QVERIFY(!shown("loginRestartNotice"));
    patches.init();
    QVERIFY(TestWait::waitUntil([&] { return patches.status() == PatchStatus::restartRequired; }, 5s));
    // The status can change before the page has handled the change, so the events are let through
    // before the notice is read.
    ScreenFixture::settle();
    QVERIFY(shown("loginRestartNotice"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(labelText("loginRestartNotice"), QStringLiteral("* Login is disabled, Restart the app."));
    typeKeys(*m_screen, QStringLiteral("123456"));
    auto *next = m_screen->find<QPushButton>(QStringLiteral("loginNext"));
    // The button is faded by its colour but stays enabled, so a click still reaches the page and
    // can be answered with a shake. In #80373873 the first two digits are the opacity, 0x80 of
    // 0xff or about half.
    QVERIFY(next->isEnabled());
    QVERIFY(next->styleSheet().contains(QStringLiteral("#80373873")));
    const int shakes = boxes()->shakeCount();
    click(*m_screen, QStringLiteral("loginNext"));
    // Six digits were typed, so this shake comes from the waiting restart and not from a short
    // number.
    QCOMPARE(boxes()->shakeCount(), shakes + 1);
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/checkStaffNumber").isEmpty());
    m_screen->screenshotBothLanguages(QStringLiteral("login"), QStringLiteral("restart-needed"));
}

void LoginScreenTest::aLoginRoutesToTheStartShiftPage()
{
    open();
    reachPasswordStage();
    // The reply carries the token and the user together. It is scripted before Next is pressed, as
    // the request can go out at once.
    m_screen->backend().setReply(
        "POST", "/api/v1/staff/login", FakeReply::json({{"token", "tok-1"}, {"user", userDocument()}}));
    typeKeys(*m_screen, QStringLiteral("654321"));
    auto *next = m_screen->find<QPushButton>(QStringLiteral("loginNext"));
    // With six digits and no restart pending the same colour has full opacity, ff in place of the
    // 80 of the locked button.
    QVERIFY(next->styleSheet().contains(QStringLiteral("#ff373873")));
    click(*m_screen, QStringLiteral("loginNext"));
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->find(QStringLiteral("startEmployeeShiftScreen")) != nullptr; }, 10s));
    QVERIFY(m_screen->registry().read<AuthorizationProvider>().isLoggedIn());
    // The login page can still exist when the new page is first found, so its removal is waited
    // for separately.
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("loginScreen")); }, 5s));
}

// Number entry keeps its left-to-right order in both languages, while the two panels of the page
// change sides with the language.
void LoginScreenTest::boxesAndKeypadRunLeftToRightInArabic()
{
    open();
    // The checks below mean something only in a right-to-left window, so the starting language and
    // direction are confirmed first.
    QCOMPARE(m_screen->language(), ScreenFixture::Language::arabic);
    QCOMPARE(m_screen->root().layoutDirection(), Qt::RightToLeft);
    QWidget *one = m_screen->find(QStringLiteral("numberKey_1"));
    QWidget *three = m_screen->find(QStringLiteral("numberKey_3"));
    // The positions are mapped to the window because x() is relative to a widget's own parent, and
    // the two compared widgets need not share one.
    QVERIFY(one->mapTo(&m_screen->window(), QPoint()).x() < three->mapTo(&m_screen->window(), QPoint()).x());
    QCOMPARE(boxes()->layoutDirection(), Qt::LeftToRight);
    typeKeys(*m_screen, QStringLiteral("12"));
    QCOMPARE(boxes()->shownTexts().first(), QStringLiteral("1"));
    // The brand panel is on the leading side: the right in Arabic.
    QWidget *brand = m_screen->find(QStringLiteral("loginBrandPanel"));
    QWidget *entry = m_screen->find(QStringLiteral("loginEntryPanel"));
    QVERIFY(
        brand->mapTo(&m_screen->window(), QPoint()).x() > entry->mapTo(&m_screen->window(), QPoint()).x());
    // The same widget pointers are used after the switch: the panels have to swap places, and key
    // 1 has to stay to the left of key 3.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QVERIFY(
        brand->mapTo(&m_screen->window(), QPoint()).x() < entry->mapTo(&m_screen->window(), QPoint()).x());
    QVERIFY(one->mapTo(&m_screen->window(), QPoint()).x() < three->mapTo(&m_screen->window(), QPoint()).x());
}

void LoginScreenTest::theSwitchButtonMakesThisStationACustomerDisplay()
{
    open();
    click(*m_screen, QStringLiteral("loginSwitchToClient"));
    // The top page is tested for null first, since the condition may run at a moment when there is
    // none.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == "clientSideFirstScreen"; },
        5s));
    QVERIFY(m_screen->registry().read<ClientSideScreenProvider>().isClientSide());
    // Unlike after a login, the login page is still there below the customer display.
    QVERIFY(m_screen->find(QStringLiteral("loginScreen")));
}

// The tests create widgets, so they need the application object this macro sets up before it runs
// them.
QTEST_MAIN(LoginScreenTest)
#include "tst_login_screen.moc"
