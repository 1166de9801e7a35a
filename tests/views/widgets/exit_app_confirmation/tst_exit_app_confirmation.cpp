/*
 * Checks the confirmation dialog through its two awaitable functions, one that can answer null and
 * one that answers plain yes or no. A small coroutine awaits the dialog and stores the answer in a
 * shared slot, while the test body lets events settle, acts on the dialog and polls the slot. An
 * empty slot means that the dialog has not answered yet. Other tests cover keys pressed while
 * another dialog lies on top, the labels in both languages and the mirrored layout.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include <QMainWindow>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {
// The outer optional tells whether the dialog has answered, the inner one holds the answer, where
// null means dismissed without a choice. The slot is shared by value, so the coroutine can still
// write to it if a failed check ends the test function early.
QCoro::Task<void> askNullable(std::shared_ptr<std::optional<std::optional<bool>>> answer)
{
    *answer = co_await showConfirmAlertDialogWithNullable(
        QStringLiteral("إغلاق الطاولة"), QStringLiteral("هل تريد إغلاق الطاولة؟"));
}

// One optional is enough here: this function answers true or false, so an empty slot can mean just
// "not answered yet".
QCoro::Task<void> askPlain(std::shared_ptr<std::optional<bool>> answer)
{
    *answer = co_await showConfirmAlertDialog(QStringLiteral("Exit"), QStringLiteral("Leave the shift?"));
}
} // namespace

class ExitAppConfirmationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void keysUnderACoveringDialogDoNothing();
    void defaultLabelsFollowTheLanguage_data();
    void defaultLabelsFollowTheLanguage();
    void givenLabelsAreShown();

private:
    // Null once the dialog has gone, which the tests use to wait for its end.
    QWidget *dialog() const { return m_screen->find(QStringLiteral("confirmDialog")); }
    void act(const QString &action);

    std::unique_ptr<ScreenFixture> m_screen;
};

void ExitAppConfirmationTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
    m_screen->pushBasePage(QStringLiteral("home"));
}

void ExitAppConfirmationTest::cleanup()
{
    m_screen.reset();
}

// Turns an action name from the data table into a click or key press. The dialog must be open,
// since the targets are looked up at the moment of the call. An unknown name sends nothing, and
// the caller's wait for an answer then runs out.
void ExitAppConfirmationTest::act(const QString &action)
{
    if (action == QLatin1String("confirm")) {
        QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    } else if (action == QLatin1String("cancel")) {
        QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);
    } else if (action == QLatin1String("close")) {
        QTest::mouseClick(m_screen->find(QStringLiteral("confirmClose")), Qt::LeftButton);
    } else if (action == QLatin1String("outside")) {
        // A point at the window's top left corner, outside the dialog, sent through the window so
        // that it takes the route of a real tap.
        QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    } else if (action == QLatin1String("enter")) {
        QTest::keyClick(dialog(), Qt::Key_Return);
    } else if (action == QLatin1String("numpad enter")) {
        // The numeric keypad sends Key_Enter, the main keyboard Key_Return, so both need their own
        // row.
        QTest::keyClick(dialog(), Qt::Key_Enter, Qt::KeypadModifier);
    } else if (action == QLatin1String("backspace")) {
        QTest::keyClick(dialog(), Qt::Key_Backspace);
    } else if (action == QLatin1String("delete")) {
        QTest::keyClick(dialog(), Qt::Key_Delete);
    } else if (action == QLatin1String("digit")) {
        QTest::keyClick(dialog(), Qt::Key_5);
    }
}

void ExitAppConfirmationTest::answers_data()
{
    QTest::addColumn<QString>("action");
    // The two result columns differ in the dismissing rows: closing or tapping outside gives null
    // in one function and false in the other.
    QTest::addColumn<int>("nullable"); // -1 none, 0 false, 1 true
    QTest::addColumn<bool>("plain");
    QTest::newRow("confirm") << "confirm" << 1 << true;
    QTest::newRow("cancel") << "cancel" << 0 << false;
    QTest::newRow("close button") << "close" << -1 << false;
    QTest::newRow("tap outside") << "outside" << -1 << false;
    QTest::newRow("enter") << "enter" << 1 << true;
    QTest::newRow("numpad enter") << "numpad enter" << 1 << true;
    QTest::newRow("backspace") << "backspace" << 0 << false;
    QTest::newRow("delete") << "delete" << 0 << false;
}

void ExitAppConfirmationTest::answers()
{
    QFETCH(QString, action);
    QFETCH(int, nullable);
    QFETCH(bool, plain);

    auto withNull = std::make_shared<std::optional<std::optional<bool>>>();
    // The coroutine runs at once up to its first wait, so after settling the dialog is open and
    // the slot is still empty.
    auto running = askNullable(withNull);
    ScreenFixture::settle();
    QVERIFY(dialog());
    QVERIFY(AppNavigationHandler::isCurrentPage(dialog()));
    act(QStringLiteral("digit")); // a digit does nothing
    ScreenFixture::settle();
    QVERIFY(!withNull->has_value());
    act(action);
    QVERIFY(TestWait::waitUntil([&] { return withNull->has_value(); }, 5s));
    // For example, -1 gives no value, 0 gives false and 1 gives true.
    const std::optional<bool> expected = nullable < 0 ? std::nullopt : std::optional<bool>(nullable == 1);
    // The first star follows the shared pointer and the second opens the outer optional, which
    // leaves the answer that may be null.
    QCOMPARE(**withNull, expected);
    // The next dialog has the same object name, so the first has to be gone before the lookup can
    // be trusted to find the second.
    QVERIFY(TestWait::waitUntil([&] { return !dialog(); }, 5s));

    auto yesNo = std::make_shared<std::optional<bool>>();
    auto second = askPlain(yesNo);
    ScreenFixture::settle();
    QVERIFY(dialog());
    act(action);
    QVERIFY(TestWait::waitUntil([&] { return yesNo->has_value(); }, 5s));
    // Here the two stars end at a plain bool, so a dismissed dialog compares as false.
    QCOMPARE(**yesNo, plain);
}

void ExitAppConfirmationTest::keysUnderACoveringDialogDoNothing()
{
    auto answer = std::make_shared<std::optional<std::optional<bool>>>();
    auto running = askNullable(answer);
    ScreenFixture::settle();
    // Kept because the key after the cover is gone must reach this same dialog, not one looked up
    // anew.
    QWidget *confirm = dialog();
    QVERIFY(confirm);
    auto *cover = new QLabel(QStringLiteral("another dialog"));
    cover->setObjectName(QStringLiteral("coveringDialog"));
    cover->setFixedSize(200, 100);
    AppNavigationHandler::pushDialog(cover, false);
    ScreenFixture::settle();
    // Uncovered, Return would answer true and Backspace false, so either key leaking through to
    // the lower dialog would fill the slot.
    QTest::keyClick(cover, Qt::Key_Return);
    QTest::keyClick(cover, Qt::Key_Backspace);
    ScreenFixture::settle();
    QVERIFY(!answer->has_value());
    QVERIFY(dialog());
    // Takes away the covering label, which is on top, and leaves the confirmation dialog waiting.
    AppNavigationHandler::popPage();
    ScreenFixture::settle();
    // Shows that the dialog was silenced just while covered and hears the keyboard again
    // afterwards.
    QTest::keyClick(confirm, Qt::Key_Return);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    QCOMPARE(**answer, std::optional<bool>(true));
}

void ExitAppConfirmationTest::defaultLabelsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("confirmLabel");
    QTest::addColumn<QString>("cancelLabel");
    QTest::newRow("arabic") << false << QStringLiteral("تأكيد") << QStringLiteral("تراجع");
    QTest::newRow("english") << true << QStringLiteral("Confirm") << QStringLiteral("Cancel");
}

void ExitAppConfirmationTest::defaultLabelsFollowTheLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, confirmLabel);
    QFETCH(QString, cancelLabel);
    // The language is set before the dialog opens, so the labels are checked as first built.
    m_screen->setLanguage(english ? ScreenFixture::Language::english : ScreenFixture::Language::arabic);
    auto answer = std::make_shared<std::optional<std::optional<bool>>>();
    auto running = askNullable(answer);
    ScreenFixture::settle();
    auto *confirm = m_screen->find<QPushButton>(QStringLiteral("confirmButton"));
    auto *cancel = m_screen->find<QPushButton>(QStringLiteral("cancelButton"));
    QCOMPARE(confirm->text(), confirmLabel);
    QCOMPARE(cancel->text(), cancelLabel);
    QCOMPARE(dialog()->size(), QSize(585, 300));
    QCOMPARE(confirm->size(), QSize(198, 58));
    // The confirm button comes first in reading order.
    const int confirmX = confirm->mapTo(dialog(), QPoint(0, 0)).x();
    const int cancelX = cancel->mapTo(dialog(), QPoint(0, 0)).x();
    // English reads from the left, so confirm has the smaller x; Arabic reads from the right, so
    // it has the larger one.
    QVERIFY(english ? confirmX < cancelX : confirmX > cancelX);
    // The close button sits in the top corner at the end side.
    QWidget *close = m_screen->find(QStringLiteral("confirmClose"));
    QCOMPARE(close->y(), 0);
    // The end side is the right edge in English, at 585 minus the button's width, and the left
    // edge at 0 in Arabic.
    QCOMPARE(close->x(), english ? dialog()->width() - close->width() : 0);
    m_screen->screenshot(QStringLiteral("confirm-dialog"), QStringLiteral("default"));
    // Answers the dialog so that the coroutine finishes before cleanup destroys the screen.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
}

void ExitAppConfirmationTest::givenLabelsAreShown()
{
    auto answer = std::make_shared<std::optional<std::optional<bool>>>();
    // The slot is a parameter, not a capture. The lambda object is a temporary that dies at the
    // end of this statement, while parameters are copied into the coroutine and last until it
    // finishes.
    auto running = [](std::shared_ptr<std::optional<std::optional<bool>>> slot) -> QCoro::Task<void> {
        *slot = co_await showConfirmAlertDialogWithNullable(QStringLiteral("Table 4"),
            QStringLiteral("Close the table?"), QStringLiteral("Keep order"), QStringLiteral("Close table"));
    }(answer);
    ScreenFixture::settle();
    QCOMPARE(
        m_screen->find<QPushButton>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Close table"));
    QCOMPARE(
        m_screen->find<QPushButton>(QStringLiteral("cancelButton"))->text(), QStringLiteral("Keep order"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmTitle"))->text(), QStringLiteral("Table 4"));
    QCOMPARE(
        m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(), QStringLiteral("Close the table?"));
    m_screen->screenshotBothLanguages(QStringLiteral("confirm-dialog"), QStringLiteral("labels"));
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return answer->has_value(); }, 5s));
    // A label given by the caller changes the text alone; the confirm button still answers true.
    QCOMPARE(**answer, std::optional<bool>(true));
}

QTEST_MAIN(ExitAppConfirmationTest)
#include "tst_exit_app_confirmation.moc"
