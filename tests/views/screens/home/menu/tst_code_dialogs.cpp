/*
 * Drives the menu's return code dialog, drawer code dialog and drop-down list against a fake back
 * end and a fake receipt printer. Each test builds its own world with make() or directly, because
 * the settings given at that point decide whether a code is asked for and which entries are
 * listed. Replies and printers are set up before the click that needs them. The outcome is then
 * read from the top page, the recorded requests, the bytes the printer received and the stored
 * drawer records.
 */
#include "toolbar_test_world.h"

#include "data/models/drawer_record.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_mene_button.h"
#include "views/screens/home/menu/return_code_dialog.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/toolbar_logic.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
// Lets a JSON object be a column of test data, as dropDownEntriesFollowTheSettings() needs for its
// overrides.
Q_DECLARE_METATYPE(Json)

namespace {
// A loopback address, so the print jobs of these tests stay on the machine.
const QString cashierAddress = QStringLiteral("127.0.0.63");

// Presses the on-screen number keys one by one, with '<' standing for the delete key. "12<3"
// therefore presses 1, 2, delete and 3, which leaves 13.
void typeKeys(ScreenFixture &screen, const QString &keys)
{
    for (const QChar key : keys) {
        const QString name = key == QLatin1Char('<') ? QStringLiteral("numberKey_delete")
                                                     : QStringLiteral("numberKey_") + key;
        // Looks on the top page alone, so a key with the same name on a covered page can't be
        // pressed by mistake. A missing key fails with its object name in the message.
        QWidget *button = screen.topPage() ? screen.topPage()->findChild<QWidget *>(name) : nullptr;
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ScreenFixture::settle();
}
} // namespace

// There is no init() here: the settings differ from test to test, so the test body creates the
// world and cleanup() removes it.
class CodeDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void cleanup() { m_world.reset(); }

    void returnBillWithoutACodeOpensTheChoice();
    void returnCodeGoesToTheBackEnd_data();
    void returnCodeGoesToTheBackEnd();
    void offlineAsksNoServer();
    void closingTheCodeDialogOpensNothing();
    void drawerCodeFieldChecks_data();
    void drawerCodeFieldChecks();
    void acceptedDrawerCodeKicksAndRecords();
    void refusedDrawerCodeKeepsTheDrawerShut();
    void drawerWithoutCodeOpensAtOnce();
    void drawerNeedsAShift();
    void dropDownEntriesFollowTheSettings_data();
    void dropDownEntriesFollowTheSettings();
    void dropDownStandsAboveTheButton();
    void dropDownFollowsTheSettingsWhileOpen();
    void settingsAndSyncEntriesRunTheirActions();
    void screenshots();

private:
    ToolbarTestWorld &w() { return *m_world; }
    // Has to run before w() is used, since w() dereferences m_world without a check. The overrides
    // name just the settings in which a test departs from the catalogue's defaults.
    void make(Json overrides = Json::object())
    {
        m_world = std::make_unique<ToolbarTestWorld>(MenuTestCatalogue::settings(overrides));
    }
    // Matches by prefix because the typed code is the last part of the path. Tests use the size to
    // prove how many checks were sent and the path to prove which code was.
    QList<RecordedRequest> returnChecks() const
    {
        QList<RecordedRequest> found;
        for (const auto &request : m_world->screen->backend().requests()) {
            if (request.path.startsWith(QStringLiteral("/api/v1/checkReturnCodes/"))) {
                found.append(request);
            }
        }
        return found;
    }
    QList<RecordedRequest> drawerChecks() const
    {
        QList<RecordedRequest> found;
        for (const auto &request : m_world->screen->backend().requests()) {
            if (request.path.startsWith(QStringLiteral("/api/v1/checkTreasuryMovementCodes/"))) {
                found.append(request);
            }
        }
        return found;
    }
    // Reads the table anew on every call, so it can be polled until a record turns up.
    QList<DrawerRecord> drawerRecords() const
    {
        return TestWait::waitFor(DrawerRecord().select().toList(), 10s);
    }
    void openReturnBill();
    void openDrawerEntry()
    {
        w().click(QStringLiteral("menuBottomMenu"));
        w().click(QStringLiteral("menuEntryOpenDrawer"));
    }
    // The code is sent as hand-made key events that carry the character as text. QTest::keyClicks
    // converts to Latin-1, which has no Arabic-Indic digits, so those would be lost on the way.
    // The notes are plain Latin text and can use it.
    void typeDrawer(const QString &code, const QString &notes)
    {
        auto *codeEdit = w().screen->find<QLineEdit>(QStringLiteral("code_input"));
        QVERIFY(codeEdit);
        codeEdit->setFocus();
        for (const QChar character : code) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(codeEdit, &press);
            QCoreApplication::sendEvent(codeEdit, &release);
        }
        // With no notes the field isn't touched at all.
        if (!notes.isEmpty()) {
            QTest::keyClicks(w().screen->find<QLineEdit>(QStringLiteral("reason_input")), notes);
        }
        ScreenFixture::settle();
    }
    // Gives an empty string both for a missing label and for a hidden one, so a comparison with an
    // expected message succeeds only if the user can see it.
    QString fieldError(const QString &name) const
    {
        auto *label = m_world->screen->find<QLabel>(name + QStringLiteral("_error"));
        return label && label->isVisible() ? label->text() : QString();
    }
    std::unique_ptr<ToolbarTestWorld> m_world;
};

// Sends the order first, as the return action is offered for sent orders. It stops after the
// click: the return_code setting decides whether the code dialog or the choice dialog opens, and
// the caller checks which.
void CodeDialogsTest::openReturnBill()
{
    auto order = w().newOrder(OrderDiningType::takeAway);
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    w().operations().setActiveOrder(order, false, true);
    w().pushMenu();
    w().click(QStringLiteral("menuActionReturnBill"));
}

void CodeDialogsTest::returnBillWithoutACodeOpensTheChoice()
{
    make();
    openReturnBill();
    QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
    QVERIFY(returnChecks().isEmpty());
}

void CodeDialogsTest::returnCodeGoesToTheBackEnd_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << 200 << true;
    QTest::newRow("refused") << 422 << false;
}

// Follows one code from the keys to the request and back. Status 200 leads on to the choice
// dialog, while 422 keeps the code dialog open with an error and the digits still in place.
void CodeDialogsTest::returnCodeGoesToTheBackEnd()
{
    QFETCH(int, status);
    QFETCH(bool, accepted);
    make(Json {{"return_code", true}});
    w().screen->backend().setReply("GET", "/api/v1/checkReturnCodes/",
        FakeReply::json(Json {{"message", "no"}}, status), FakeBackend::Match::Prefix);
    openReturnBill();
    QVERIFY(w().topIs(QStringLiteral("returnCodeDialog")));
    auto *dialog = w().screen->find<ReturnCodeDialog>(QStringLiteral("returnCodeDialog"));
    auto *box = w().screen->find<QLabel>(QStringLiteral("returnCodeBox"));
    // Five digits give 12356, two deletes leave 123, and the 4 makes it 1234. The box shows one
    // star per digit until the toggle reveals them.
    typeKeys(*w().screen, QStringLiteral("12356<<4"));
    QCOMPARE(box->text(), QStringLiteral("****"));
    w().click(QStringLiteral("returnCodeToggle"));
    QCOMPARE(box->text(), QStringLiteral("1234"));
    w().click(QStringLiteral("returnCodeDone"));
    // The request goes out asynchronously, so it is waited for. Requiring exactly one also catches
    // a second check from a single click.
    QVERIFY(TestWait::waitUntil([&] { return returnChecks().size() == 1; }, 5s));
    QCOMPARE(returnChecks().first().path, QStringLiteral("/api/v1/checkReturnCodes/1234"));
    if (accepted) {
        QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
        // The rest concerns a refusal and uses the dialog, which is no longer on top in this row.
        return;
    }
    QVERIFY(TestWait::waitUntil([&] { return dialog->errorText().has_value(); }, 5s));
    QVERIFY(w().topIs(QStringLiteral("returnCodeDialog")));
    QCOMPARE(w().screen->find<QLabel>(QStringLiteral("returnCodeError"))->text(),
        QStringLiteral("Return code is invalid"));
    // The digits stay, and so does the error while they change.
    QCOMPARE(dialog->code(), QStringLiteral("1234"));
    // Deleting a digit changes the code to 123, which must not clear the message about the refused
    // 1234.
    typeKeys(*w().screen, QStringLiteral("<"));
    QCOMPARE(dialog->errorText(), std::optional<QString>(QStringLiteral("Return code is invalid")));
    QVERIFY(w().screen->find<QLabel>(QStringLiteral("returnCodeError"))->isVisible());
}

// The connection is marked as lost before the dialog opens. The expected result is a message in
// the dialog, with no wait page and no request.
void CodeDialogsTest::offlineAsksNoServer()
{
    make(Json {{"return_code", true}});
    w().screen->context().read<TimeProvider>().changeConnectionAvailability(false);
    openReturnBill();
    QVERIFY(w().topIs(QStringLiteral("returnCodeDialog")));
    typeKeys(*w().screen, QStringLiteral("1234"));
    w().click(QStringLiteral("returnCodeDone"));
    // The label is already there while hidden, so finding it proves nothing yet; the wait is for
    // it to become visible.
    auto *error = w().screen->find<QLabel>(QStringLiteral("returnCodeError"));
    QVERIFY(TestWait::waitUntil([&] { return error->isVisible(); }, 5s));
    QCOMPARE(error->text(), QStringLiteral("Must be online to check code"));
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("processAndWait")));
    QVERIFY(returnChecks().isEmpty());
}

void CodeDialogsTest::closingTheCodeDialogOpensNothing()
{
    make(Json {{"return_code", true}});
    openReturnBill();
    QVERIFY(w().topIs(QStringLiteral("returnCodeDialog")));
    // Done with an empty code has to be without effect: the dialog stays open and no request is
    // sent.
    w().click(QStringLiteral("returnCodeDone"));
    // No digits: nothing is checked.
    QCOMPARE(w().top(), QStringLiteral("returnCodeDialog"));
    w().click(QStringLiteral("returnCodeClose"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // Leaves time for a choice dialog that might still open after the close, so the second look at
    // the top page means something.
    TestWait::settle(5s);
    QCOMPARE(w().top(), QStringLiteral("homeMenu"));
    QVERIFY(returnChecks().isEmpty());
}

void CodeDialogsTest::drawerCodeFieldChecks_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty, English") << false << QString() << QStringLiteral("This field cannot be empty");
    QTest::newRow("empty, Arabic") << true << QString() << QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا");
    QTest::newRow("letters, English")
        << false << QStringLiteral("12a") << QStringLiteral("Enter numbers only");
    // The code becomes the last part of the request path, so slashes and dots would change which
    // path is asked for. They have to be stopped in the field, like letters.
    QTest::newRow("path characters, Arabic")
        << true << QStringLiteral("1/../2") << QStringLiteral("ادخل ارقام فقط");
}

// The faulty code must be caught before anything is sent. The error is read straight after the
// click, without waiting, so the check has to be done by the time the click returns.
void CodeDialogsTest::drawerCodeFieldChecks()
{
    QFETCH(bool, arabic);
    QFETCH(QString, code);
    QFETCH(QString, message);
    make();
    if (arabic) {
        w().screen->setLanguage(ScreenFixture::Language::arabic);
    }
    w().pushMenu();
    openDrawerEntry();
    QVERIFY(w().topIs(QStringLiteral("drawerCodeDialog")));
    typeDrawer(code, QString());
    w().click(QStringLiteral("drawerCodeDone"));
    QCOMPARE(fieldError(QStringLiteral("code")), message);
    QVERIFY(drawerChecks().isEmpty());
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("processAndWait")));
    QCOMPARE(w().top(), QStringLiteral("drawerCodeDialog"));
}

// Covers the whole chain: the typed code is checked by the back end, the dialog closes, the kick
// reaches the cashier printer and a record with notes, shift and reason is stored.
void CodeDialogsTest::acceptedDrawerCodeKicksAndRecords()
{
    make();
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(cashier);
    w().screen->backend().setReply("GET", "/api/v1/checkTreasuryMovementCodes/",
        FakeReply::json(Json {{"message", "ok"}}), FakeBackend::Match::Prefix);
    w().pushMenu();
    openDrawerEntry();
    QVERIFY(w().topIs(QStringLiteral("drawerCodeDialog")));
    // Arabic-Indic digits become Western digits as they are typed.
    typeDrawer(QStringLiteral("٤٥٦7"), QStringLiteral("Change for a 500"));
    w().click(QStringLiteral("drawerCodeDone"));
    QVERIFY(TestWait::waitUntil([&] { return drawerChecks().size() == 1; }, 5s));
    QCOMPARE(drawerChecks().first().path, QStringLiteral("/api/v1/checkTreasuryMovementCodes/4567"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // Waits until the connection is closed, because the kick bytes might not all have arrived
    // before that.
    QVERIFY(cashier->waitForClosedConnections(1, 10s));
    QVERIFY(cashier->connections().first().bytes().contains(EscPosEncoder::drawerKick()));
    // The record is polled for separately, as the end of the print job doesn't prove that it has
    // been stored.
    QVERIFY(TestWait::waitUntil([&] { return drawerRecords().size() == 1; }, 5s));
    const DrawerRecord record = drawerRecords().first();
    QCOMPARE(record.notes, std::optional<QString>(QStringLiteral("Change for a 500")));
    QCOMPARE(record.shiftId, w().shifts().activeShift()->id);
    QCOMPARE(record.reason(), std::optional<OpenDrawerReasons>(OpenDrawerReasons::manualMoreButton));
}

void CodeDialogsTest::refusedDrawerCodeKeepsTheDrawerShut()
{
    make();
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(cashier);
    w().screen->backend().setReply("GET", "/api/v1/checkTreasuryMovementCodes/",
        FakeReply::json(Json {{"message", "Code is wrong"}}, 422), FakeBackend::Match::Prefix);
    w().pushMenu();
    openDrawerEntry();
    typeDrawer(QStringLiteral("11"), QString());
    w().click(QStringLiteral("drawerCodeDone"));
    QVERIFY(TestWait::waitUntil([&] { return drawerChecks().size() == 1; }, 5s));
    // The text comes from the reply's message field, so the user sees the back end's own words and
    // not a fixed one.
    QVERIFY(w().waitPageShows(QStringLiteral("Code is wrong")));
    QVERIFY(w().topIs(QStringLiteral("drawerCodeDialog")));
    // Closed without an accepted code.
    w().click(QStringLiteral("drawerCodeClose"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // Absence can be checked only after late work had its chance: a kick or a record could
    // otherwise follow the closing of the dialog.
    TestWait::settle(5s);
    QVERIFY(cashier->connections().isEmpty());
    QVERIFY(drawerRecords().isEmpty());
}

// With activate_drawer off, one click opens the drawer with no dialog and no code check. The
// opening is still recorded, with its notes left without a value.
void CodeDialogsTest::drawerWithoutCodeOpensAtOnce()
{
    make(Json {{"activate_drawer", false}});
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(cashier);
    w().pushMenu();
    openDrawerEntry();
    QVERIFY(cashier->waitForClosedConnections(1, 10s));
    QVERIFY(cashier->connections().first().bytes().contains(EscPosEncoder::drawerKick()));
    QVERIFY(TestWait::waitUntil([&] { return drawerRecords().size() == 1; }, 5s));
    QCOMPARE(drawerRecords().first().notes, std::optional<QString>());
    QVERIFY(drawerChecks().isEmpty());
    QCOMPARE(w().top(), QStringLiteral("homeMenu"));
}

void CodeDialogsTest::drawerNeedsAShift()
{
    make(Json {{"activate_drawer", false}});
    FakeTcpPrinter *cashier = w().addPrinter(cashierAddress, PrinterClassification::cashier);
    QVERIFY(cashier);
    // The shift is taken away before the menu is built. The code setting is off as well, so the
    // missing shift is the one thing left that can stop the drawer.
    w().shifts().setActiveShiftForTest(std::nullopt);
    w().pushMenu();
    openDrawerEntry();
    QVERIFY(w().alertShows(
        QStringLiteral("failAlert"), QStringLiteral("Start a shift before opening the drawer")));
    TestWait::settle(5s);
    QVERIFY(cashier->connections().isEmpty());
    QVERIFY(drawerRecords().isEmpty());
}

// The lists are in display order, with the conditional entries ahead of the five fixed ones.
// Reports disappears when both report settings are off, but stays when just the sales reports are.
// Without loaded settings the list is the same as with the defaults.
void CodeDialogsTest::dropDownEntriesFollowTheSettings_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<Json>("overrides");
    QTest::addColumn<QStringList>("entries");
    const QStringList always {QStringLiteral("menuEntryOpenDrawer"), QStringLiteral("menuEntrySyncData"),
        QStringLiteral("menuEntrySettings"), QStringLiteral("menuEntryPauseShift"),
        QStringLiteral("menuEntryEndShift")};
    QTest::newRow("settings not loaded")
        << false << Json::object() << QStringList {QStringLiteral("menuEntryReports")} + always;
    QTest::newRow("defaults") << true << Json::object()
                              << QStringList {QStringLiteral("menuEntryReports")} + always;
    QTest::newRow("both reports off, deposits on")
        << true << Json {{"print_sales_reports", false}, {"print_shift_reports", false}, {"insurance", true}}
        << QStringList {QStringLiteral("menuEntryInsurance")} + always;
    QTest::newRow("only shift reports") << true << Json {{"print_sales_reports", false}}
                                        << QStringList {QStringLiteral("menuEntryReports")} + always;
}

void CodeDialogsTest::dropDownEntriesFollowTheSettings()
{
    QFETCH(bool, loaded);
    QFETCH(Json, overrides);
    QFETCH(QStringList, entries);
    // An empty optional builds the world without settings, which is different from settings with
    // no overrides.
    m_world = std::make_unique<ToolbarTestWorld>(
        loaded ? std::optional<Json>(MenuTestCatalogue::settings(overrides)) : std::nullopt);
    w().pushMenu();
    w().click(QStringLiteral("menuBottomMenu"));
    auto *list = w().screen->find<QWidget>(QStringLiteral("menuDropDown"));
    QVERIFY(list);
    QStringList shown;
    // findChildren() follows the order in which the children were added, so the comparison below
    // checks the order of the entries as well as their names.
    for (auto *button : list->findChildren<QAbstractButton *>()) {
        shown.append(button->objectName());
    }
    QCOMPARE(shown, entries);
    // A tap outside closes it; nothing runs.
    QTest::mouseClick(
        w().screen->find<QWidget>(QStringLiteral("menuDropDownLayer")), Qt::LeftButton, {}, QPoint(5, 5));
    ScreenFixture::settle();
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("menuDropDown")));
    QCOMPARE(w().top(), QStringLiteral("homeMenu"));
}

void CodeDialogsTest::dropDownStandsAboveTheButton()
{
    QCOMPARE(HomeMeneButton::listOffset(7), 366.94);
    // Deposits add the seventh entry: Reports, Insurance and the five fixed ones. That matches the
    // 7 given to listOffset() above.
    make(Json {{"insurance", true}});
    w().pushMenu();
    w().click(QStringLiteral("menuBottomMenu"));
    auto *list = w().screen->find<QWidget>(QStringLiteral("menuDropDown"));
    auto *button = w().screen->find<QWidget>(QStringLiteral("menuBottomMenu"));
    // Both corners are mapped to the same window, since positions relative to different parents
    // can't be subtracted.
    const QPoint buttonTop = button->mapTo(list->window(), QPoint(0, 0));
    const QPoint listTop = list->mapTo(list->window(), QPoint(0, 0));
    QCOMPARE(list->findChildren<QAbstractButton *>().size(), 7);
    // The offset is in design units and hi() turns it into the pixels of the current window. The
    // next check makes sure the list also ends above the button and doesn't cover it.
    QCOMPARE(buttonTop.y() - listTop.y(), DesignUnits::hi(366.94));
    QVERIFY(listTop.y() + list->height() < buttonTop.y());
    // The entry runs once the list has closed.
    w().click(QStringLiteral("menuEntryReports"));
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("menuDropDown")));
    QVERIFY(w().topIs(QStringLiteral("reportsScreen")));
}

// The entry is first shown to be missing, then the settings are reloaded with deposits on. It has
// to appear in the list that is already open and has to work when clicked there.
void CodeDialogsTest::dropDownFollowsTheSettingsWhileOpen()
{
    make();
    w().pushMenu();
    w().click(QStringLiteral("menuBottomMenu"));
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("menuEntryInsurance")));
    w().screen->backend().setReply("GET", "/api/v1/generalSettings",
        FakeReply::json(MenuTestCatalogue::settings(Json {{"insurance", true}})));
    QVERIFY(!TestWait::waitFor(w().restaurant().loadSettings(), 10s));
    ScreenFixture::settle();
    auto *entry = w().screen->find<QWidget>(QStringLiteral("menuEntryInsurance"));
    QVERIFY(entry && entry->isVisible());
    w().click(QStringLiteral("menuEntryInsurance"));
    QVERIFY(w().topIs(QStringLiteral("insuranceMenu")));
}

void CodeDialogsTest::settingsAndSyncEntriesRunTheirActions()
{
    make();
    w().pushMenu();
    // currentScreenType is shared state outside the world. It starts from the other value here, so
    // the later check proves that the settings entry sets it and doesn't merely find it right.
    currentScreenType = SettingsScreenType::forKDS;
    w().click(QStringLiteral("menuBottomMenu"));
    w().click(QStringLiteral("menuEntrySettings"));
    QVERIFY(w().topIs(QStringLiteral("settingsScreen")));
    QCOMPARE(currentScreenType, SettingsScreenType::forCashier);
    AppNavigationHandler::popPage();
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // Settings may have been requested before this point, so the test counts first and then waits
    // for the number to grow.
    const qsizetype before = w().screen->backend().requests("GET", "/api/v1/generalSettings").size();
    w().click(QStringLiteral("menuBottomMenu"));
    w().click(QStringLiteral("menuEntrySyncData"));
    QVERIFY(TestWait::waitUntil(
        [&] { return w().screen->backend().requests("GET", "/api/v1/generalSettings").size() > before; },
        10s));
    // Synchronizing may put another page on top for a while; the test ends once the menu is back.
    QVERIFY(TestWait::waitUntil([&] { return w().top() == QStringLiteral("homeMenu"); }, 10s));
}

void CodeDialogsTest::screenshots()
{
    make(Json {{"return_code", true}, {"insurance", true}});
    w().screen->backend().setReply("GET", "/api/v1/checkReturnCodes/",
        FakeReply::json(Json {{"message", "no"}}, 422), FakeBackend::Match::Prefix);
    w().pushMenu();
    w().click(QStringLiteral("menuBottomMenu"));
    w().screen->screenshotBothLanguages(QStringLiteral("menuDropDown"), QStringLiteral("open"));
    // The list is still open from the picture before, so its entry can be clicked without opening
    // the list again.
    w().click(QStringLiteral("menuEntryOpenDrawer"));
    QVERIFY(w().topIs(QStringLiteral("drawerCodeDialog")));
    // Done is pressed with nothing typed so that the picture includes the message for an empty
    // code.
    w().click(QStringLiteral("drawerCodeDone"));
    w().screen->screenshotBothLanguages(QStringLiteral("drawerCodeDialog"), QStringLiteral("empty"));
    AppNavigationHandler::popPage();
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    auto order = w().newOrder(OrderDiningType::takeAway);
    w().sendToKitchen(order);
    w().operations().setActiveOrder(order, false, true);
    // The menu was already open when the order was made and activated, so it needs a moment to
    // take up the change before its return action is clicked.
    ScreenFixture::settle();
    w().click(QStringLiteral("menuActionReturnBill"));
    QVERIFY(w().topIs(QStringLiteral("returnCodeDialog")));
    typeKeys(*w().screen, QStringLiteral("987"));
    w().click(QStringLiteral("returnCodeDone"));
    // The refusal arrives asynchronously; a picture taken before the error is visible would show
    // the dialog in its ordinary state.
    QVERIFY(TestWait::waitUntil(
        [&] { return w().screen->find<QLabel>(QStringLiteral("returnCodeError"))->isVisible(); }, 5s));
    w().screen->screenshotBothLanguages(QStringLiteral("returnCodeDialog"), QStringLiteral("refused"));
}

QTEST_MAIN(CodeDialogsTest)
#include "tst_code_dialogs.moc"
