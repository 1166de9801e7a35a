/*
 * Raises alerts, message toasts and update banners through the toast functions, the feedback
 * handler and the app shell, and checks the entries they leave on the current overlay. Most tests
 * read that overlay's entry list directly: its timings, its phases and the boxes it holds. Periods
 * come from named values, so a test sets its overrides before it raises a message. Alerts stack
 * separately at each position, a new banner takes the place of the old one, and taps pass through
 * every kind of message to the page beneath.
 */
#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/app_toast.h"
#include "logic/named_periods.h"
#include "support/screen_fixture.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/constants/design_units.h"
#include "views/widgets/toast/alert_box.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/app_patch_banner.h"
#include "views/widgets/toast/message_toast_box.h"
#include "views/widgets/toast/notification_overlay.h"
#include "views/widgets/toast/toast.h"
#include <QMainWindow>

#include "common_functionality_framework/app_navigation_handler.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

class ToastTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void singleAlertSlidesInHoldsAndLeaves();
    void secondAlertAtOnePositionStacksOnTop();
    void positionsStackApart();
    void feedbackHandlerPutsAlertsAtTheEndSide_data();
    void feedbackHandlerPutsAlertsAtTheEndSide();
    void alertsOfEachKind_data();
    void alertsOfEachKind();
    void messageToastSitsBelowTheCentreAndFades();
    void successToastLook();
    void tapsPassThroughEveryMessage();
    void restartBannerReplacesTheLoadingOne();
    void removeWithoutBannerDoesNothing();
    void bannerLeavesAfterItsPeriod();
    void shellShowsWhatTheServicesRaise();

private:
    // Keeps every message on screen until the test lets it go.
    void holdMessages();
    QList<AlertBox *> alerts() const;
    QList<AppPatchBanner *> visibleBanners() const;
    void dismissAll();

    std::unique_ptr<ScreenFixture> m_screen;
};

void ToastTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
}

// The order matters: dismissAll() needs the overlay and sets overrides of its own, so the reset
// follows it and the screen goes last.
void ToastTest::cleanup()
{
    dismissAll();
    NamedPeriods::reset();
    m_screen.reset();
}

// Call it before raising a message. The long stay keeps alerts and toasts in place for the whole
// test, and the zero entry time puts them at their final position at once, so geometry can be
// checked without waiting.
void ToastTest::holdMessages()
{
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("alerts.entryTime"), 0ms);
    NamedPeriods::setOverride(QStringLiteral("toasts.entryTime"), 0ms);
}

// Needs a current overlay. Keeps the overlay's order, oldest first, and the cast leaves out toasts
// and banners.
QList<AlertBox *> ToastTest::alerts() const
{
    QList<AlertBox *> shown;
    for (OverlayEntry *entry : NotificationOverlay::current()->entries()) {
        if (auto *box = qobject_cast<AlertBox *>(entry->content())) {
            shown.append(box);
        }
    }
    return shown;
}

QList<AppPatchBanner *> ToastTest::visibleBanners() const
{
    QList<AppPatchBanner *> shown;
    // Unlike alerts(), this also works without an overlay and then finds nothing.
    if (!NotificationOverlay::current()) {
        return shown;
    }
    for (OverlayEntry *entry : NotificationOverlay::current()->entries()) {
        auto *banner = qobject_cast<AppPatchBanner *>(entry->content());
        // A replaced banner stays in the entry list until its exit has run, but is no longer
        // visible, so only the one the user sees is counted.
        if (banner && banner->isVisible()) {
            shown.append(banner);
        }
    }
    return shown;
}

// Sets the exit times to zero so that clearing up does not wait for animations, then ends each
// entry and waits until the list is empty.
void ToastTest::dismissAll()
{
    NamedPeriods::setOverride(QStringLiteral("alerts.exitTime"), 0ms);
    NamedPeriods::setOverride(QStringLiteral("toasts.exitTime"), 0ms);
    if (NotificationOverlay *overlay = NotificationOverlay::current()) {
        for (OverlayEntry *entry : overlay->entries()) {
            entry->dismiss();
        }
        // A failed check here returns from this helper only, so cleanup() still goes on to reset
        // the periods and the screen.
        QVERIFY(TestWait::waitUntil([overlay] { return overlay->entries().isEmpty(); }, 5s));
    }
}

void ToastTest::singleAlertSlidesInHoldsAndLeaves()
{
    toast::showFailAlert(QStringLiteral("Printer not connected"), toast::centrePosition);
    QList<OverlayEntry *> entries = NotificationOverlay::current()->entries();
    QCOMPARE(entries.size(), 1);
    OverlayEntry *entry = entries.first();
    // These three are the default periods, as no override is set in this test.
    QCOMPARE(entry->timing().entry, 200ms);
    QCOMPARE(entry->timing().display, 2s);
    QCOMPARE(entry->timing().exit, 400ms);
    auto *box = qobject_cast<AlertBox *>(entry->content());
    QVERIFY(box);
    QVERIFY(box->bottomCornersRounded());
    QCOMPARE(box->height(), DesignUnits::hi(64));
    QVERIFY(box->width() >= DesignUnits::wi(387));
    // It starts far above the window and slides down.
    QVERIFY(box->geometry().bottom() < 0);
    QCOMPARE(entry->phase(), OverlayEntry::Phase::entering);
    // Dismissed while still coming in: an entry can leave without ever having been shown.
    entry->dismiss();
    QVERIFY(TestWait::waitUntil([&] { return NotificationOverlay::current()->entries().isEmpty(); }, 5s));

    // The same run with short periods, watched from start to end.
    ShortPeriods shorter(0.1); // 20 ms in, 200 ms still, 40 ms out
    toast::showFailAlert(QStringLiteral("Printer not connected"), toast::centrePosition);
    // The list was empty before this alert, so the first entry is the new one.
    entry = NotificationOverlay::current()->entries().first();
    QList<OverlayEntry::Phase> phases;
    // Starts at a value the slot would not store for a box in place, so the 0 at the end proves
    // that the shown phase was seen.
    int topWhenShown = -1;
    connect(entry, &OverlayEntry::phaseChanged, this, [&](OverlayEntry::Phase phase) {
        phases.append(phase);
        if (phase == OverlayEntry::Phase::shown) {
            // Read inside the slot, since the box moves out again afterwards and is gone by the
            // time the wait ends.
            topWhenShown = entry->content()->y();
        }
    });
    QSignalSpy gone(entry, &OverlayEntry::dismissed);
    QVERIFY(TestWait::waitUntil([&] { return gone.count() == 1; }, 5s));
    const QList<OverlayEntry::Phase> expected {
        OverlayEntry::Phase::shown, OverlayEntry::Phase::exiting, OverlayEntry::Phase::gone};
    QCOMPARE(phases, expected);
    QCOMPARE(topWhenShown, 0);
}

void ToastTest::secondAlertAtOnePositionStacksOnTop()
{
    // Only the stay is held here; the entry time keeps its default, because the second alert's
    // missing entry time is what the test is about.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    toast::showFailAlert(QStringLiteral("First"), toast::centrePosition);
    OverlayEntry *first = NotificationOverlay::current()->entries().first();
    QVERIFY(TestWait::waitUntil([&] { return first->phase() == OverlayEntry::Phase::shown; }, 5s));
    toast::showSuccessAlert(QStringLiteral("Second"), toast::centrePosition);
    OverlayEntry *second = NotificationOverlay::current()->entries().last();
    // An alert joining others at its position does not slide in but stands there from the start.
    QCOMPARE(second->timing().entry, 0ms);
    QCOMPARE(second->phase(), OverlayEntry::Phase::shown);

    auto *older = qobject_cast<AlertBox *>(first->content());
    auto *newer = qobject_cast<AlertBox *>(second->content());
    // The newest alert takes the top and pushes the older one down by one alert height.
    QCOMPARE(newer->y(), 0);
    QCOMPARE(older->y(), DesignUnits::hi(64));
    // Only the lowest alert of a stack has rounded bottom corners, so the two join without a gap
    // in their outline.
    QVERIFY(older->bottomCornersRounded());
    QVERIFY(!newer->bottomCornersRounded());
    m_screen->screenshotBothLanguages(QStringLiteral("alerts"), QStringLiteral("stacked"));

    // When the older one has gone, the newer is alone and rounded.
    first->dismiss();
    QVERIFY(TestWait::waitUntil([] { return NotificationOverlay::current()->entries().size() == 1; }, 5s));
    QVERIFY(newer->bottomCornersRounded());
    QCOMPARE(newer->y(), 0);
}

void ToastTest::positionsStackApart()
{
    holdMessages();
    toast::showFailAlert(QStringLiteral("Centre"), toast::centrePosition);
    toast::showFailAlert(QStringLiteral("End"), toast::endSidePosition);
    // Oldest first: index 0 is the centred alert and index 1 the one at the end side.
    const QList<AlertBox *> shown = alerts();
    QCOMPARE(shown.size(), 2);
    for (AlertBox *box : shown) {
        // Both at the top and both rounded: neither counts as part of the other's stack.
        QCOMPARE(box->y(), 0);
        QVERIFY(box->bottomCornersRounded());
    }
    const int width = m_screen->window().centralWidget()->width();
    // Arabic: the end side is the left edge.
    QCOMPARE(shown[1]->x(), DesignUnits::wi(28));
    // One pixel is allowed for whole-number rounding. A box 387 wide in a width of 1000 starts at
    // 306 and has its centre at 499, not 500.
    QVERIFY(std::abs(shown[0]->geometry().center().x() - width / 2) <= 1);
    m_screen->screenshot(QStringLiteral("alerts"), QStringLiteral("centre-and-end"));
}

// The end side follows the language, left in Arabic and right in English, while a centred alert
// stays in the middle in both.
void ToastTest::feedbackHandlerPutsAlertsAtTheEndSide_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("centered");
    QTest::addColumn<QString>("where");
    QTest::newRow("arabic end") << false << false << "left";
    QTest::newRow("english end") << true << false << "right";
    QTest::newRow("arabic centred") << false << true << "centre";
    QTest::newRow("english centred") << true << true << "centre";
}

void ToastTest::feedbackHandlerPutsAlertsAtTheEndSide()
{
    QFETCH(bool, english);
    QFETCH(bool, centered);
    QFETCH(QString, where);
    holdMessages();
    // Set before the alerts are raised, so they are placed for the right reading direction from
    // the start.
    m_screen->setLanguage(english ? ScreenFixture::Language::english : ScreenFixture::Language::arabic);
    AppFeedbackHandler::showFailAlert(QStringLiteral("Failed"), centered);
    AppFeedbackHandler::showSuccessAlert(QStringLiteral("Done"), centered);
    const QList<AlertBox *> shown = alerts();
    QCOMPARE(shown.size(), 2);
    const int width = m_screen->window().centralWidget()->width();
    for (AlertBox *box : shown) {
        if (where == QLatin1String("left")) {
            QCOMPARE(box->x(), DesignUnits::wi(28));
        } else if (where == QLatin1String("right")) {
            // QRect::right() is the last pixel inside: a box at x 100 with width 50 gives 149, and
            // adding 1 gives its true edge, 150.
            QCOMPARE(box->geometry().right() + 1, width - DesignUnits::wi(28));
        } else {
            QVERIFY(std::abs(box->geometry().center().x() - width / 2) <= 1);
        }
    }
    // Both at one position: they stack.
    QCOMPARE(shown[1]->y(), 0);
    QCOMPARE(shown[0]->y(), DesignUnits::hi(64));
}

void ToastTest::alertsOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    // The name the box is looked up by. The kind decides which function is called and also names
    // the screenshots.
    QTest::addColumn<QString>("objectName");
    QTest::newRow("fail") << "fail"
                          << "failAlert";
    QTest::newRow("success") << "success"
                             << "successAlert";
    QTest::newRow("info") << "info"
                          << "infoAlert";
}

void ToastTest::alertsOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, objectName);
    holdMessages();
    const QString text = QStringLiteral("تم الحفظ");
    if (kind == QLatin1String("fail")) {
        toast::showFailAlert(text, toast::endSidePosition);
    } else if (kind == QLatin1String("success")) {
        toast::showSuccessAlert(text, toast::endSidePosition);
    } else {
        // Takes no position; the check below expects it in the middle.
        toast::showInfoAlert(text);
    }
    auto *box = m_screen->find<AlertBox>(objectName);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    if (kind == QLatin1String("info")) {
        const int width = m_screen->window().centralWidget()->width();
        QVERIFY(std::abs(box->geometry().center().x() - width / 2) <= 1);
    }
    m_screen->screenshotBothLanguages(QStringLiteral("alerts"), kind);
}

void ToastTest::messageToastSitsBelowTheCentreAndFades()
{
    toast::showMessageToast(QStringLiteral("Invalid Password"));
    OverlayEntry *entry = NotificationOverlay::current()->entries().first();
    QCOMPARE(entry->timing().entry, 300ms);
    QCOMPARE(entry->timing().display, 2s);
    QCOMPARE(entry->timing().exit, 300ms);
    auto *box = m_screen->find<MessageToastBox>(QStringLiteral("messageToast"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Invalid Password"));
    // The top byte is the alpha value, FF here, so the colour has to be fully opaque as well as of
    // the right shade.
    QCOMPARE(box->background(), QColor::fromRgba(0xFFE84242));
    QCOMPARE(box->size(), QSize(DesignUnits::wi(350), DesignUnits::hi(50)));
    // Position is measured only after the 300 ms entry is over.
    QVERIFY(TestWait::waitUntil([&] { return entry->phase() == OverlayEntry::Phase::shown; }, 5s));
    const QWidget *host = NotificationOverlay::current();
    // Mapped to the overlay, as the box's own geometry would be relative to whatever parent holds
    // it.
    const QRect onScreen(box->mapTo(host, QPoint(0, 0)), box->size());
    // The toast's top lies at 0.809 of the height left free by the box. With a host 1000 high and
    // a box 50 high, 950 * 0.809 = 768.55, rounded to 769.
    const int expectedTop = int(std::lround((host->height() - box->height()) * 0.809));
    QVERIFY(std::abs(onScreen.top() - expectedTop) <= 1);
    QVERIFY(std::abs(onScreen.center().x() - host->width() / 2) <= 1);
    m_screen->screenshotBothLanguages(QStringLiteral("toast"), QStringLiteral("message"));
}

void ToastTest::successToastLook()
{
    holdMessages();
    AppFeedbackHandler::showSuccessToast(QStringLiteral("Saved"));
    // Carries the same object name as the plain message toast; the background tells the two apart.
    auto *box = m_screen->find<MessageToastBox>(QStringLiteral("messageToast"));
    QVERIFY(box);
    QCOMPARE(box->background(), QColor::fromRgba(0xFFE1F1C2));
    m_screen->screenshot(QStringLiteral("toast"), QStringLiteral("success"));
}

void ToastTest::tapsPassThroughEveryMessage()
{
    holdMessages();
    // One button serves as the whole page, so a tap that gets through anywhere on it is counted.
    auto *page = new QPushButton;
    page->setObjectName(QStringLiteral("pageBeneath"));
    AppNavigationHandler::pushPage(page);
    ScreenFixture::settle();
    QSignalSpy clicked(page, &QPushButton::clicked);
    toast::showFailAlert(QStringLiteral("Alert"), toast::centrePosition);
    toast::showMessageToast(QStringLiteral("Toast"));
    toast::showAppPatchToast(AppPatchToastType::loadingUpdate);
    ScreenFixture::settle();
    // Clicks go to the window, which lets Qt choose the receiving widget. Sent to a message
    // directly, they would not test passing through.
    QWindow *window = m_screen->window().windowHandle();
    const QWidget *host = NotificationOverlay::current();
    const QList<QWidget *> messages {m_screen->find(QStringLiteral("failAlert")),
        m_screen->find(QStringLiteral("messageToast")), m_screen->find(QStringLiteral("appPatchBanner"))};
    for (QWidget *message : messages) {
        QVERIFY(message);
        const QPoint centre = message->mapTo(&m_screen->window(), message->rect().center());
        // Makes sure the message really lies on the overlay; a centre outside it would make the
        // click prove nothing.
        QVERIFY(host->rect().contains(message->mapTo(host, message->rect().center())));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    }
    // One click for each of the three messages, all received by the page.
    QCOMPARE(clicked.count(), 3);
}

void ToastTest::restartBannerReplacesTheLoadingOne()
{
    toast::showAppPatchToast(AppPatchToastType::loadingUpdate);
    QCOMPARE(visibleBanners().size(), 1);
    QCOMPARE(visibleBanners().first()->type(), AppPatchToastType::loadingUpdate);
    QCOMPARE(visibleBanners().first()->text(), QStringLiteral("يتم تحميل تحديث للتطبيق"));
    m_screen->screenshotBothLanguages(QStringLiteral("update-banner"), QStringLiteral("loading"));
    toast::showAppPatchToast(AppPatchToastType::needRestart);
    // Counted straight after the call: the loading banner is already hidden although its entry may
    // still be leaving.
    QCOMPARE(visibleBanners().size(), 1);
    QCOMPARE(visibleBanners().first()->type(), AppPatchToastType::needRestart);
    // Switched while the banner is up, so the text has to change on a banner that already exists.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(visibleBanners().first()->text(),
        QStringLiteral("An update has been downloaded. You must restart the app to activate it."));
    m_screen->screenshotBothLanguages(QStringLiteral("update-banner"), QStringLiteral("restart"));
    // The replaced one is gone once its exit has run.
    QVERIFY(TestWait::waitUntil(
        [] {
            // Counts hidden banners too, unlike visibleBanners(), so the result stays at 2 until
            // the replaced entry is really gone.
            int banners = 0;
            for (OverlayEntry *entry : NotificationOverlay::current()->entries()) {
                banners += qobject_cast<AppPatchBanner *>(entry->content()) ? 1 : 0;
            }
            return banners == 1;
        },
        5s));
    const int bottom = NotificationOverlay::current()->height();
    // QRect::bottom() is the last row inside, so one more gives the edge that has to meet the
    // overlay's bottom.
    QCOMPARE(visibleBanners().first()->geometry().bottom() + 1, bottom);
    QCOMPARE(visibleBanners().first()->width(), NotificationOverlay::current()->width());
}

void ToastTest::removeWithoutBannerDoesNothing()
{
    // No banner has been raised yet, so this call must neither fail nor add an entry.
    toast::removeAppPatchToast();
    QVERIFY(NotificationOverlay::current()->entries().isEmpty());
    toast::showAppPatchToast(AppPatchToastType::loadingUpdate);
    toast::removeAppPatchToast();
    // Comes while the first removal may still be running its exit, and must not disturb it.
    toast::removeAppPatchToast();
    QVERIFY(TestWait::waitUntil([] { return NotificationOverlay::current()->entries().isEmpty(); }, 5s));
}

void ToastTest::bannerLeavesAfterItsPeriod()
{
    OverlayEntry *entry = nullptr;
    toast::showAppPatchToast(AppPatchToastType::needRestart);
    entry = NotificationOverlay::current()->entries().first();
    // The banner's default stay is 600 s, far longer than the 2 s of alerts and toasts, so here it
    // is the explicit removal that ends it.
    QCOMPARE(entry->timing().display, 600s);
    QCOMPARE(entry->timing().entry, 300ms);
    toast::removeAppPatchToast();
    QVERIFY(TestWait::waitUntil([] { return NotificationOverlay::current()->entries().isEmpty(); }, 5s));

    // Applies to the next banner, which then leaves by itself without a call to remove it.
    NamedPeriods::setOverride(QStringLiteral("patchBanner.displayTime"), 50ms);
    toast::showAppPatchToast(AppPatchToastType::needRestart);
    // Checked at once after raising it, before the wait below lets the 50 ms run out.
    QCOMPARE(visibleBanners().size(), 1);
    QVERIFY(TestWait::waitUntil([] { return NotificationOverlay::current()->entries().isEmpty(); }, 5s));
    // A later remove finds nothing to do.
    toast::removeAppPatchToast();
}

void ToastTest::shellShowsWhatTheServicesRaise()
{
    holdMessages();
    // Goes through the shell instead of the toast functions, and has to end in the same boxes at
    // the same place.
    AppShell::current().showFailAlert(QStringLiteral("From a service"), AlertPlacement::endSide);
    AppShell::current().showSuccessToast(QStringLiteral("Saved"));
    AppShell::current().showAppPatchToast(AppPatchToastType::loadingUpdate);
    QVERIFY(m_screen->find<AlertBox>(QStringLiteral("failAlert")));
    // The test leaves the language as the fixture sets it, Arabic, so the end side is the left
    // edge.
    QCOMPARE(m_screen->find<AlertBox>(QStringLiteral("failAlert"))->x(), DesignUnits::wi(28));
    QCOMPARE(m_screen->find<MessageToastBox>(QStringLiteral("messageToast"))->background(),
        QColor::fromRgba(0xFFE1F1C2));
    QCOMPARE(visibleBanners().size(), 1);
    AppShell::current().removeAppPatchToast();
    // Waits for the banner alone, because the held alert and toast stay on the overlay and its
    // entry list would not become empty.
    QVERIFY(TestWait::waitUntil([this] { return visibleBanners().isEmpty(); }, 5s));
}

QTEST_MAIN(ToastTest)
#include "tst_toast.moc"
