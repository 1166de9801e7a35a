/*
 * Exercises the statically called navigation handler against a window that is built anew for each
 * test. Tests push pages, dialogs and wait screens, let the event loop run through
 * ScreenFixture::settle or TestWait, and then check the navigator's page list, what each awaiting
 * caller received, and widget masks or window grabs. The handler's effects are read from the
 * fixture's navigator, so the fixture has to exist before the first push. Checks made without
 * settling first pin down what must already be true when the handler call returns.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "logic/named_periods.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/constants/app_colors.h"
#include "views/navigation/app_navigator.h"
#include "views/navigation/app_route_observer.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <QVBoxLayout>
#include <memory>

#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;
using Result = std::optional<QVariant>;

namespace {
// A page that paints its colour over the part of the window it takes.
class ColourPage : public QWidget
{
public:
    ColourPage(const QString &name, QColor colour, QRect area = {})
        : m_colour(colour)
        , m_area(area)
    {
        setObjectName(name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A default-constructed QRect has no width and no height, so isNull() selects the whole
        // widget. With an explicit area the rest stays unpainted, which lets a test look through
        // to the page below.
        painter.fillRect(m_area.isNull() ? rect() : m_area, m_colour);
    }

private:
    QColor m_colour;
    QRect m_area;
};

// Returns a 300 by 200 widget without a parent, to be handed to pushDialog. The mask tests depend
// on this fixed size and on the background fill, which makes the dialog opaque; tests that need a
// see-through dialog switch the fill off again before pushing.
QWidget *makeDialog(const QString &name)
{
    auto *dialog = new QWidget;
    dialog->setObjectName(name);
    dialog->setAutoFillBackground(true);
    dialog->resize(300, 200);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Dialog"), dialog));
    return dialog;
}

// A page that counts its repaints.
class CountingPage : public QWidget
{
public:
    explicit CountingPage(const QString &name) { setObjectName(name); }
    // Tests set this back to zero just before the update they measure, so that the paints caused
    // by pushing and showing do not count.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::yellow);
    }
};

// An empty value is ambiguous: it is what a waiting caller holds and also what a route closed
// without a value yields. Only resumed tells them apart, so tests check both, and a count of 2
// would reveal a double completion.
struct AwaitedResult
{
    int resumed = 0;
    Result value;
};

// Awaits a navigation result and counts how often it resumed. A page still
// open when the test function returns is closed by the fixture's teardown
// after this object is gone, so what the awaiting writes lives on its own.
struct Awaiter
{
    std::shared_ptr<AwaitedResult> state = std::make_shared<AwaitedResult>();
    int &resumed = state->resumed;
    Result &value = state->value;
    // Declared after state because members are initialised in declaration order: the coroutine
    // starts running inside the constructor and needs the shared state by then.
    QCoro::Task<void> task;

    explicit Awaiter(QCoro::Task<Result> operation)
        : task(run(std::move(operation), state))
    { }

private:
    // Static, with both parameters by value, so the coroutine frame holds its own task and its own
    // share of the state and never reaches for the Awaiter.
    static QCoro::Task<void> run(QCoro::Task<Result> operation, std::shared_ptr<AwaitedResult> state)
    {
        // The value is stored before the counter goes up, so whoever sees resumed at 1 also sees
        // the final value.
        state->value = co_await std::move(operation);
        ++state->resumed;
    }
};

// Stands in for a piece of work that ends after the delay: an empty optional means success, a text
// means failure. QCoro tasks start eagerly, so the delay counts from this call and not from the
// moment the task is awaited. The error is taken by value because it is read after the suspension.
QCoro::Task<std::optional<QString>> finishAfter(std::chrono::milliseconds delay, std::optional<QString> error)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    // The timer lives in the coroutine frame and so survives the suspension. It can fire only
    // while an event loop runs, which the waiting helpers provide.
    co_await timer;
    co_return error;
}
} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row of a
    // data-driven one, so no pages carry over.
    void init() { m_screen = std::make_unique<ScreenFixture>(); }
    void cleanup() { m_screen.reset(); }

    void popAllScreenFirstLeavesOnlyTheNewPage()
    {
        Awaiter first(AppNavigationHandler::pushPage(new ColourPage("first", Qt::red)));
        Awaiter second(AppNavigationHandler::pushPage(new ColourPage("second", Qt::green)));
        Awaiter third(AppNavigationHandler::pushPage(new ColourPage("third", Qt::blue)));
        // Read without settling: a pushed page counts as a route as soon as pushPage returns.
        QCOMPARE(m_screen->navigator().routeCount(), 3);

        auto *only = new ColourPage("only", Qt::yellow);
        Awaiter last(AppNavigationHandler::pushPage(only, true));
        // Lets the three removed routes finish, so that their awaiters have resumed and their
        // widgets are gone before both are checked.
        ScreenFixture::settle();

        QCOMPARE(m_screen->navigator().pages(), QList<QWidget *> {only});
        QVERIFY(AppNavigationHandler::isCurrentPage(only));
        QVERIFY(!m_screen->find("first") && !m_screen->find("second") && !m_screen->find("third"));
        for (const Awaiter *removed : {&first, &second, &third}) {
            QCOMPARE(removed->resumed, 1);
            QVERIFY(!removed->value.has_value());
        }
        // The page that stays is still open, so its caller must go on waiting.
        QCOMPARE(last.resumed, 0);
    }

    void popAllWinsOverReplacement()
    {
        AppNavigationHandler::pushPage(new ColourPage("a", Qt::red));
        AppNavigationHandler::pushPage(new ColourPage("b", Qt::green));
        auto *page = new ColourPage("c", Qt::blue);
        // Both flags are set. Replacement alone would take away only b and leave a and c; finding
        // c alone shows that clearing the stack takes precedence.
        AppNavigationHandler::pushPage(page, true, true);
        QCOMPARE(m_screen->navigator().pages(), QList<QWidget *> {page});
    }

    void pushReplacementReplacesTheTopPage()
    {
        auto *base = new ColourPage("base", Qt::red);
        AppNavigationHandler::pushPage(base);
        Awaiter replaced(AppNavigationHandler::pushPage(new ColourPage("replaced", Qt::green)));
        auto *fresh = new ColourPage("fresh", Qt::blue);
        AppNavigationHandler::pushPage(fresh, false, true);
        ScreenFixture::settle();
        QCOMPARE(m_screen->navigator().pages(), (QList<QWidget *> {base, fresh}));
        // A replaced page counts as closed without a value: its caller resumes once, with none,
        // instead of waiting for ever.
        QCOMPARE(replaced.resumed, 1);
        QVERIFY(!replaced.value);
    }

    void awaitingPushPageYieldsThePoppedValue_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::newRow("number") << QVariant(42);
        QTest::newRow("text") << QVariant(QStringLiteral("done"));
        QTest::newRow("truth") << QVariant(true);
    }

    void awaitingPushPageYieldsThePoppedValue()
    {
        QFETCH(QVariant, given);
        // Needed below the page under test, because popPage leaves a single remaining page where
        // it is and the value would never be delivered.
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto *page = new ColourPage("detail", Qt::gray);
        auto pushed = AppNavigationHandler::pushPage(page);
        QVERIFY(AppNavigationHandler::isCurrentPage(page));
        // The pop comes before anyone waits on the task, so the task has to keep the value until
        // waitFor collects it.
        AppNavigationHandler::popPage(given);
        const Result value = TestWait::waitFor(std::move(pushed), 2s);
        QVERIFY(value.has_value());
        QCOMPARE(*value, given);
        QCOMPARE(m_screen->navigator().routeCount(), 1);
    }

    void popPageOnASinglePageDoesNothing()
    {
        auto *page = new ColourPage("alone", Qt::white);
        Awaiter alone(AppNavigationHandler::pushPage(page));
        // With one route left, neither call may remove it, and the value 1 must not reach its
        // caller either.
        AppNavigationHandler::popPage(QVariant(1));
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        ScreenFixture::settle();
        QCOMPARE(m_screen->navigator().pages(), QList<QWidget *> {page});
        QCOMPARE(alone.resumed, 0);
    }

    void aPageRemovedWithoutValueResumesItsAwaiterOnceWithNone()
    {
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto *page = new ColourPage("doomed", Qt::gray);
        Awaiter destroyed(AppNavigationHandler::pushPage(page));
        // The stack is now home, doomed, top. Doomed is the middle one, so its deletion has to be
        // noticed although it is not the current page.
        Awaiter popped(AppNavigationHandler::pushPage(new ColourPage("top", Qt::blue)));

        // Deleted by someone else, then the rest popped: each resumes once.
        delete page;
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        // Only home is left by now, so the 7 has no receiver. It must not turn up in either
        // awaiter, both of which have already ended with none.
        AppNavigationHandler::popPage(QVariant(7));
        ScreenFixture::settle();
        QCOMPARE(destroyed.resumed, 1);
        QVERIFY(!destroyed.value);
        QCOMPARE(popped.resumed, 1);
        QVERIFY(!popped.value);
        QCOMPARE(m_screen->navigator().routeCount(), 1);
    }

    void awaitersOfAGoneNavigatorResumeWithNone()
    {
        Awaiter page(AppNavigationHandler::pushPage(new ColourPage("home", Qt::white)));
        Awaiter dialog(AppNavigationHandler::pushDialog(makeDialog("dialog")));
        // Destroys the navigator while a page and a dialog are still being awaited. The later
        // reset in cleanup then finds an empty pointer and does nothing.
        m_screen.reset();
        ScreenFixture::settle();
        QCOMPARE(page.resumed, 1);
        QCOMPARE(dialog.resumed, 1);
        QVERIFY(!page.value && !dialog.value);
    }

    void aPageAwaitingADialogIsNotTouchedAfterItWentAway()
    {
        // The pattern every view follows: re-check a guard after co_await.
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto *owner = new QLabel(QStringLiteral("owner"));
        AppNavigationHandler::pushPage(owner);
        bool touched = false;
        bool resumed = false;
        // The lambda captures nothing and gets everything as parameters: the closure object dies
        // at the end of this statement while the coroutine is still suspended, so captures would
        // dangle. The two flags are references to locals of the test, which waits for the flow
        // before it ends.
        auto flow = [](QPointer<QLabel> self, bool &touched, bool &resumed) -> QCoro::Task<void> {
            const Result answer = co_await AppNavigationHandler::pushDialog(makeDialog("question"));
            resumed = true;
            if (self) {
                self->setText(answer ? QStringLiteral("answered") : QStringLiteral("none"));
                touched = true;
            }
        }(QPointer<QLabel>(owner), touched, resumed);
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        QVERIFY(TestWait::waitUntil([&] { return resumed; }, 2s));
        // Holds only if the owner is already deleted when the dialog's caller resumes. If the
        // dialog completed first, the guard would still be set and the label would be written to.
        QVERIFY(!touched);
    }

    void aDialogThatIsNotDismissibleSurvivesAClickOutside()
    {
        AppNavigationHandler::pushPage(new ColourPage("home", QColor(0xFF, 0xC0, 0x40)));
        Awaiter closed(AppNavigationHandler::pushDialog(makeDialog("sticky"), false));
        ScreenFixture::settle();
        QWidget *barrier = m_screen->find("dialogBarrier");
        QVERIFY(barrier);
        // The dialog is centred, so a point 5 pixels in from the barrier's corner lies well
        // outside it.
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
        ScreenFixture::settle();
        QVERIFY(m_screen->find("sticky"));
        QVERIFY(AppNavigationHandler::isCurrentPage(m_screen->find("sticky")));
        QCOMPARE(closed.resumed, 0);
        m_screen->screenshotBothLanguages("navigation", "dialog-over-page");
    }

    void aDismissibleDialogClosesWithNoValueOnAClickOutsideOnly()
    {
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        QWidget *dialog = makeDialog("dismissible");
        Awaiter closed(AppNavigationHandler::pushDialog(dialog));
        ScreenFixture::settle();
        QWidget *barrier = m_screen->find("dialogBarrier");
        // A click on the dialog itself is the dialog's.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        ScreenFixture::settle();
        // The dialog is a child of its barrier, and Qt passes a mouse press that a widget ignores
        // on to the parent. The barrier may therefore see this click too and must not take it as
        // one outside.
        QCOMPARE(closed.resumed, 0);
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
        ScreenFixture::settle();
        QCOMPARE(closed.resumed, 1);
        QVERIFY(!closed.value);
        QVERIFY(!m_screen->find("dismissible"));
    }

    void aDialogWithValueAndColour()
    {
        auto *home = new ColourPage("home", Qt::white);
        AppNavigationHandler::pushPage(home);
        QWidget *dialog = makeDialog("coloured");
        // The colour given here is used for the barrier. Half-transparent red over the white page
        // makes the blend easy to work out for the pixel check below.
        auto shown = AppNavigationHandler::pushDialog(dialog, true, QColor(255, 0, 0, 128));
        ScreenFixture::settle();
        // Centred on the window, the page below still there under the barrier.
        const QPoint offCentre = dialog->geometry().center() - m_screen->navigator().rect().center();
        // QRect::center() rounds to whole pixels, so an odd size on one side can shift the centre
        // by one.
        QVERIFY(offCentre.manhattanLength() <= 1);
        QVERIFY(home->isVisible());
        const QImage picture = m_screen->window().grab().toImage();
        // Alpha 128 of 255 leaves 127 parts of the white below: red stays at 255, while green and
        // blue drop to 127.
        QCOMPARE(picture.pixelColor(5, 5), QColor(255, 127, 127));
        // Dialogs share the route stack with pages, so popPage closes the dialog and hands its
        // value to the pushDialog caller.
        AppNavigationHandler::popPage(QVariant(QStringLiteral("yes")));
        QCOMPARE(TestWait::waitFor(std::move(shown), 2s), Result(QVariant(QStringLiteral("yes"))));
    }

    void thePageBelowStaysPainted()
    {
        AppNavigationHandler::pushPage(new ColourPage("below", Qt::blue));
        // The page on top paints only its left half.
        AppNavigationHandler::pushPage(new ColourPage("above", Qt::green, QRect(0, 0, 500, 776)));
        ScreenFixture::settle();
        const QImage picture = m_screen->window().grab().toImage();
        QCOMPARE(picture.pixelColor(100, 300), QColor(Qt::green));
        // The upper page paints columns 0 to 499 only, so the colour at x = 900 must come from the
        // page below it.
        QCOMPARE(picture.pixelColor(900, 300), QColor(Qt::blue));
        m_screen->screenshot("navigation", "page-over-page");
    }

    void aPageUnderAnOpaqueDialogIsNotRepaintedFromInsideIt()
    {
        auto *home = new CountingPage("home");
        AppNavigationHandler::pushPage(home);
        QWidget *dialog = makeDialog("opaque");
        Awaiter closed(AppNavigationHandler::pushDialog(dialog, false));
        ScreenFixture::settle();
        // The page's mask leaves out the dialog's rectangle. Qt does not paint a widget outside
        // its mask, so a repaint of the opaque dialog has no reason to repaint the page behind it.
        QCOMPARE(home->mask(), QRegion(home->rect()) - QRegion(dialog->geometry()));
        home->paints = 0;
        dialog->update();
        ScreenFixture::settle();
        QCOMPARE(home->paints, 0);
        // Around the dialog the page still paints, dimmed by the barrier.
        home->update(QRect(0, 0, 20, 20));
        ScreenFixture::settle();
        // The exact number is left open, since Qt may merge or split paint requests.
        QVERIFY(home->paints > 0);
        const QImage picture = m_screen->window().grab().toImage();
        QImage dimmed(1, 1, QImage::Format_ARGB32_Premultiplied);
        dimmed.fill(Qt::yellow);
        // Computes the expected colour with the same blending the window uses, which avoids
        // rounding by hand. The temporary painter is destroyed at the end of this statement, so
        // the drawing is finished before the pixel is read.
        QPainter(&dimmed).fillRect(0, 0, 1, 1, AppColors::barrier());
        QCOMPARE(picture.pixelColor(5, 5), dimmed.pixelColor(0, 0));
        // The label's text starts at the left, so the centre shows plain background, not dimmed by
        // the barrier because the dialog lies above it.
        QCOMPARE(picture.pixelColor(dialog->geometry().center()), dialog->palette().color(QPalette::Window));
        // A dialog hidden for a while covers nothing.
        dialog->hide();
        ScreenFixture::settle();
        // An empty region from mask() means that no mask is set, so the page paints in full again.
        QVERIFY(home->mask().isEmpty());
        dialog->show();
        ScreenFixture::settle();
        QVERIFY(!home->mask().isEmpty());
        AppNavigationHandler::popPage();
        ScreenFixture::settle();
        QVERIFY(home->mask().isEmpty());
        // With the dialog gone, a plain update has to reach the page again; a leftover mask would
        // keep a hole in it.
        home->paints = 0;
        home->update();
        ScreenFixture::settle();
        QVERIFY(home->paints > 0);
    }

    void theMaskFollowsDialogsAboveAndBelow()
    {
        // An even width around the dialog: one pixel more leaves it in place.
        m_screen->resize(QSize(1000, 700));
        auto *home = new CountingPage("home");
        AppNavigationHandler::pushPage(home);
        QWidget *lower = makeDialog("lower");
        Awaiter lowerClosed(AppNavigationHandler::pushDialog(lower, false));
        ScreenFixture::settle();
        // The barrier is reached through its dialog, because a search by object name could not
        // tell several barriers apart.
        QWidget *lowerBarrier = lower->parentWidget();
        // Evaluated anew at each use, so after the window is resized below it gives the new area
        // and not the old one.
        const auto whole = [&] { return QRegion(m_screen->navigator().rect()); };
        QCOMPARE(home->mask(), whole() - lower->geometry());

        // A page above the dialog hides nothing of what is below it.
        auto *upper = new CountingPage("upper");
        AppNavigationHandler::pushPage(upper);
        ScreenFixture::settle();
        QCOMPARE(home->mask(), whole() - lower->geometry());
        // The barrier of the lower dialog is not cut by its own dialog. A mask also clips child
        // widgets, so such a hole would make the dialog itself disappear.
        QVERIFY(lowerBarrier->mask().isEmpty());
        QVERIFY(upper->mask().isEmpty());

        // A wider dialog on top: everything below leaves its rectangle out.
        QWidget *top = makeDialog("top");
        top->resize(500, 100);
        Awaiter topClosed(AppNavigationHandler::pushDialog(top, false));
        ScreenFixture::settle();
        // The two centred rectangles, 300 by 200 and 500 by 100, overlap in a cross. Subtracting
        // regions one after the other removes the overlap once, so the order does not matter.
        QCOMPARE(home->mask(), whole() - lower->geometry() - top->geometry());
        // Each widget leaves out only the opaque dialogs above it: this barrier loses the top
        // dialog, while home further down loses both.
        QCOMPARE(lowerBarrier->mask(), whole() - top->geometry());
        QCOMPARE(upper->mask(), whole() - top->geometry());
        QVERIFY(top->parentWidget()->mask().isEmpty());
        // A see-through dialog on top of it all covers nothing more.
        QWidget *glass = makeDialog("glass");
        // Must be off before the push, so that the dialog already counts as see-through when the
        // masks are worked out.
        glass->setAutoFillBackground(false);
        glass->resize(700, 50);
        Awaiter glassClosed(AppNavigationHandler::pushDialog(glass, false));
        ScreenFixture::settle();
        QCOMPARE(home->mask(), whole() - lower->geometry() - top->geometry());
        // Takes the glass dialog away, so that top is the uppermost route again for the pop
        // further down.
        AppNavigationHandler::popPage();
        ScreenFixture::settle();

        // The top dialog hidden and shown again, then closed.
        top->hide();
        ScreenFixture::settle();
        // Hiding top gives back only its own rectangle; lower is still visible and still cut out
        // of home.
        QCOMPARE(home->mask(), whole() - lower->geometry());
        QVERIFY(upper->mask().isEmpty());
        top->show();
        ScreenFixture::settle();
        QCOMPARE(upper->mask(), whole() - top->geometry());
        AppNavigationHandler::popPage();
        QVERIFY(TestWait::waitUntil([&] { return topClosed.resumed == 1; }, 5s));
        QCOMPARE(home->mask(), whole() - lower->geometry());
        QVERIFY(upper->mask().isEmpty());

        // A window one pixel wider keeps the dialog in place; the new column
        // of the screen below is shown.
        AppNavigationHandler::popPage();
        // Upper has just been popped, which leaves home and the lower dialog for the resize check.
        ScreenFixture::settle();
        const QRect before = lower->geometry();
        const QSize size = m_screen->navigator().size();
        m_screen->resize(m_screen->window().size() + QSize(1, 0));
        ScreenFixture::settle();
        QCOMPARE(m_screen->navigator().width(), size.width() + 1);
        QCOMPARE(home->mask(), whole() - lower->geometry());
        // The old columns ran from 0 to width - 1, so x = width is the first new one. A mask kept
        // from before the resize would leave it unpainted.
        QVERIFY(home->mask().contains(QPoint(size.width(), 5)));
        // For example, with 700 free columns a 300 wide dialog starts at 350; with 701 the half is
        // 350.5, which rounds down to 350 again. The masks must therefore be renewed even when the
        // dialog does not move.
        QCOMPARE(lower->geometry(), before);

        AppNavigationHandler::popPage();
        QVERIFY(TestWait::waitUntil([&] { return lowerClosed.resumed == 1; }, 5s));
        QVERIFY(home->mask().isEmpty());
    }

    void aTranslucentDialogLeavesThePageBelowPainted()
    {
        auto *home = new CountingPage("home");
        AppNavigationHandler::pushPage(home);
        QWidget *dialog = makeDialog("seeThrough");
        dialog->setAutoFillBackground(false);
        Awaiter closed(AppNavigationHandler::pushDialog(dialog, false));
        ScreenFixture::settle();
        // Without a filled background the page shows through the dialog, so cutting it out would
        // leave a hole in the picture.
        QVERIFY(home->mask().isEmpty());
        home->paints = 0;
        dialog->update();
        ScreenFixture::settle();
        // The reverse of the opaque case: updating the dialog has to repaint the page, whose
        // pixels lie under it.
        QVERIFY(home->paints > 0);
    }

    void theRouteObserverTellsCoveredAndUncovered()
    {
        auto *home = new ColourPage("home", Qt::white);
        AppNavigationHandler::pushPage(home);
        // Both spies are created after home is pushed, so they record only what the dialog causes.
        QSignalSpy covered(&AppNavigationHandler::routeObserver(), &AppRouteObserver::covered);
        QSignalSpy uncovered(&AppNavigationHandler::routeObserver(), &AppRouteObserver::uncovered);
        AppNavigationHandler::pushDialog(makeDialog("over"));
        // There is no settling here or after the pop: the observer has to report before the
        // handler call returns.
        QCOMPARE(covered.size(), 1);
        QCOMPARE(covered.first().first().value<QWidget *>(), home);
        QVERIFY(!AppNavigationHandler::isCurrentPage(home));
        AppNavigationHandler::popPage();
        QCOMPARE(uncovered.size(), 1);
        QCOMPARE(uncovered.first().first().value<QWidget *>(), home);
        QVERIFY(AppNavigationHandler::isCurrentPage(home));
    }

    void closeKeyboardTakesTheFocus()
    {
        auto *page = new QWidget;
        auto *field = new QLineEdit(page);
        field->setObjectName("field");
        AppNavigationHandler::pushPage(page);
        // A widget reports focus only while its window is active, and activation may arrive
        // through the event loop, hence the wait after setFocus().
        m_screen->window().activateWindow();
        field->setFocus();
        QVERIFY(TestWait::waitUntil([&] { return field->hasFocus(); }, 2s));
        AppNavigationHandler::closeKeyboard();
        QVERIFY(!field->hasFocus());
        AppNavigationHandler::closeKeyboard(); // nothing focused: nothing happens
    }

    void aNewPageTakesTheKeyboardFromThePageBelow()
    {
        auto *page = new QWidget;
        auto *field = new QLineEdit(page);
        AppNavigationHandler::pushPage(page);
        m_screen->window().activateWindow();
        field->setFocus();
        QVERIFY(TestWait::waitUntil([&] { return field->hasFocus(); }, 2s));
        AppNavigationHandler::pushPage(new ColourPage("over", Qt::white));
        // Checked at once: the field below must have lost the focus by the time pushPage returns,
        // or typing would still go to a covered page.
        QVERIFY(!field->hasFocus());
    }

    void pagesFadeInAndOut()
    {
        // Sets the periods explicitly, so that both fades last long enough to be caught halfway.
        NamedPeriods::setOverride(QStringLiteral("pageFadeIn"), 60ms);
        NamedPeriods::setOverride(QStringLiteral("pageFadeOut"), 60ms);
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        // Guarded, because the page is deleted once it has faded out and the last check asks just
        // that.
        QPointer<QWidget> page = new ColourPage("fading", Qt::gray);
        AppNavigationHandler::pushPage(page);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect());
        QVERIFY(effect);
        // Read before any event loop runs, so the fade cannot have finished yet.
        QVERIFY(effect->opacity() < 1.0);
        // Fully shown, the effect goes.
        QVERIFY(TestWait::waitUntil([&] { return page->graphicsEffect() == nullptr; }, 2s));
        AppNavigationHandler::popPage();
        // On its way out it is no longer the current page and takes no input.
        QVERIFY(page);
        // Popping takes effect on the route at once, while the widget lives on until its fade
        // ends. Code that asks for the current page must not get the fading one.
        QVERIFY(!AppNavigationHandler::isCurrentPage(page));
        QVERIFY(page->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(TestWait::waitUntil([&] { return page.isNull(); }, 2s));
    }

    void fadePeriodsAreNamed()
    {
        // An override still in force would hide the built-in periods that are compared here.
        NamedPeriods::reset();
        QCOMPARE(AppNavigator::fadeInPeriod(), 20ms);
        QCOMPARE(AppNavigator::fadeOutPeriod(AppNavigator::RouteKind::page), 20ms);
        QCOMPARE(AppNavigator::fadeOutPeriod(AppNavigator::RouteKind::waitPage), 200ms);
        QCOMPARE(AppNavigator::fadeOutPeriod(AppNavigator::RouteKind::dialog), 0ms);
        QCOMPARE(ProcessAndWait::errorDisplayPeriod(), 4000ms);
    }

    void waitScreenWithoutErrorCompletesTrue()
    {
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto waited = AppNavigationHandler::pushWaitScreen(finishAfter(30ms, std::nullopt));
        // The 30 ms timer cannot fire before an event loop runs, so the wait screen is sure to be
        // up at this point.
        QVERIFY(m_screen->find("processAndWait"));
        QCOMPARE(TestWait::waitFor(std::move(waited), 2s), std::optional<bool>(true));
        ScreenFixture::settle();
        QVERIFY(!m_screen->find("processAndWait"));
    }

    void waitScreenShowsTheErrorThenCompletesFalse()
    {
        // The built-in period of 4000 ms would outlast the 2 s limit of the final wait.
        NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 80ms);
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto waited
            = AppNavigationHandler::pushWaitScreen(finishAfter(10ms, QStringLiteral("Network Error")));
        auto *veil = m_screen->find<ProcessAndWait>("processAndWait");
        QVERIFY(veil);
        // The error has to be on show before the result arrives, so the text is checked while the
        // task is still pending.
        QVERIFY(
            TestWait::waitUntil([&] { return veil->errorText() == QStringLiteral("Network Error"); }, 2s));

        QCOMPARE(TestWait::waitFor(std::move(waited), 2s), std::optional<bool>(false));
    }

    void waitScreenRemovedOtherwiseCompletesNone()
    {
        AppNavigationHandler::pushPage(new ColourPage("home", Qt::white));
        auto ended = std::make_shared<bool>(false);
        // The flag is passed as a shared pointer by value, so the coroutine can still write to it
        // however late it finishes.
        auto operation = [](std::shared_ptr<bool> ended) -> QCoro::Task<std::optional<QString>> {
            const std::optional<QString> error = co_await finishAfter(200ms, std::nullopt);
            *ended = true;
            co_return error;
        };
        auto waited = AppNavigationHandler::pushWaitScreen(operation(ended));
        AppNavigationHandler::popPage();
        // Three outcomes are possible: true for success, false for an error, and an empty optional
        // when the wait screen was taken away before the operation ended.
        QCOMPARE(TestWait::waitFor(std::move(waited), 2s), std::optional<bool>());
        // The operation runs on without its page; the test ends once it has.
        QVERIFY(TestWait::waitUntil([&] { return *ended; }, 2s));
    }

private:
    // Held by pointer so that a test can destroy the window and navigator before it ends.
    std::unique_ptr<ScreenFixture> m_screen;
};

// Supplies main() with a GUI application. The moc output is included in this source file because
// the class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
