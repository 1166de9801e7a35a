/*
 * Puts entries on an overlay above a plain host widget and follows each from entering through
 * shown and exiting to gone. An entry gets its times for coming in, staying and leaving, a curve,
 * and a placer that turns progress into a position. The tests read the phase directly where a step
 * is immediate and wait for the dismissed signal where an animation has to run. They also check
 * that the overlay lets clicks through, stays on top of its siblings and takes its entries with
 * it.
 */
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/widgets/toast/notification_overlay.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

class NotificationOverlayTest : public QObject
{
    Q_OBJECT

private slots:
    void entryRunsEntryDisplayExitInOrder();
    void displayTimeStartsAfterTheEntry();
    void earlyDismissalRunsTheExit();
    void zeroEntryTimeShowsAtOnce();
    void tapsReachThePageBeneath();
    void staysAboveLaterPages();
    void overlayGoingAwayDismissesItsEntries();
};

namespace {
// Slides the content down from just above the area: progress 0 puts it at y -100, 0.25 at -75 and
// 1 at 0. The width comes from the area, so running the placer again after a resize fits the
// content to it.
OverlayEntry::Placer placeAtTop()
{
    return [](QWidget *content, double progress, const QSize &area) {
        content->setGeometry(0, static_cast<int>(-100 * (1 - progress)), area.width(), 100);
    };
}
} // namespace

void NotificationOverlayTest::entryRunsEntryDisplayExitInOrder()
{
    QWidget host;
    host.resize(400, 300);
    // A child of host that lives on the stack. Declared after host, it is destroyed first and
    // leaves the child list, so host never tries to delete it.
    NotificationOverlay overlay(&host);
    // The entry's content is deleted with it, and QPointer shows this by turning null.
    QPointer<QLabel> content = new QLabel(QStringLiteral("hello"));
    QList<OverlayEntry::Phase> phases;
    auto *entry = overlay.showEntry(content, {30ms, 30ms, 30ms, OverlayEntry::easeInOut()}, placeAtTop());
    // Connected after the entry has begun, so the entering phase is not recorded and the expected
    // list starts with shown.
    connect(entry, &OverlayEntry::phaseChanged, this, [&](OverlayEntry::Phase p) { phases.append(p); });
    QSignalSpy dismissed(entry, &OverlayEntry::dismissed);
    QCOMPARE(entry->phase(), OverlayEntry::Phase::entering);
    QCOMPARE(overlay.entries().size(), 1);
    QVERIFY(TestWait::waitUntil([&] { return dismissed.count() == 1; }, 5s));
    const QList<OverlayEntry::Phase> expected {
        OverlayEntry::Phase::shown, OverlayEntry::Phase::exiting, OverlayEntry::Phase::gone};
    QCOMPARE(phases, expected);
    QVERIFY(content.isNull());
    QVERIFY(overlay.entries().isEmpty());
}

void NotificationOverlayTest::displayTimeStartsAfterTheEntry()
{
    // The stay follows the program's clock; the animations run in real time.
    TestClock clock;
    QWidget host;
    host.resize(400, 300);
    NotificationOverlay overlay(&host);
    // The 60 ms entry needs the event loop to advance, so it is still under way when the clock
    // jumps a second just below.
    auto *entry = overlay.showEntry(new QLabel, {60ms, 150ms, 10ms, OverlayEntry::easeInOut()}, placeAtTop());
    QSignalSpy phases(entry, &OverlayEntry::phaseChanged);
    // While it comes in, no stay is counted.
    clock.advance(1s);
    QCOMPARE(entry->phase(), OverlayEntry::Phase::entering);
    QVERIFY(TestWait::waitUntil([&] { return entry->phase() == OverlayEntry::Phase::shown; }, 5s));
    QCOMPARE(entry->progress(), 1.0);
    QCOMPARE(entry->content()->y(), 0);
    // It stays exactly the display time from there.
    clock.advance(149ms);
    // Had the earlier second counted, the 150 ms stay would be long over. It ends at 149 + 1 ms
    // after the entry.
    QCOMPARE(entry->phase(), OverlayEntry::Phase::shown);
    clock.advance(1ms);
    QCOMPARE(entry->phase(), OverlayEntry::Phase::exiting);
    // Shown and exiting; the last phase is still to come, as the 10 ms exit runs in real time.
    QCOMPARE(phases.count(), 2);
    QSignalSpy dismissed(entry, &OverlayEntry::dismissed);
    QVERIFY(TestWait::waitUntil([&] { return dismissed.count() == 1; }, 5s));
}

void NotificationOverlayTest::earlyDismissalRunsTheExit()
{
    QWidget host;
    host.resize(400, 300);
    NotificationOverlay overlay(&host);
    // No entry time, so it is shown at once, and a stay of 60 s, so only dismiss() can end it
    // within the test.
    auto *entry = overlay.showEntry(new QLabel, {0ms, 60s, 20ms, OverlayEntry::ease()}, placeAtTop());
    QCOMPARE(entry->phase(), OverlayEntry::Phase::shown);
    QSignalSpy dismissed(entry, &OverlayEntry::dismissed);
    entry->dismiss();
    QCOMPARE(entry->phase(), OverlayEntry::Phase::exiting);
    entry->dismiss(); // a second dismissal changes nothing
    QVERIFY(TestWait::waitUntil([&] { return dismissed.count() == 1; }, 5s));
    QCOMPARE(dismissed.count(), 1);
}

void NotificationOverlayTest::zeroEntryTimeShowsAtOnce()
{
    QWidget host;
    host.resize(400, 300);
    NotificationOverlay overlay(&host);
    auto *entry = overlay.showEntry(new QLabel, {0ms, 60s, 0ms, OverlayEntry::easeInOut()}, placeAtTop());
    QCOMPARE(entry->phase(), OverlayEntry::Phase::shown);
    QCOMPARE(entry->progress(), 1.0);
    QSignalSpy dismissed(entry, &OverlayEntry::dismissed);
    entry->dismiss();
    // With no exit time, the signal comes during dismiss() itself and needs no wait.
    QCOMPARE(dismissed.count(), 1);
}

void NotificationOverlayTest::tapsReachThePageBeneath()
{
    QWidget host;
    host.resize(400, 300);
    auto *page = new QPushButton(QStringLiteral("beneath"), &host);
    page->setGeometry(host.rect());
    NotificationOverlay overlay(&host);
    auto *entry = overlay.showEntry(
        new QLabel(QStringLiteral("on top")), {0ms, 60s, 0ms, OverlayEntry::ease()}, placeAtTop());
    host.show();
    // The window handle is null until the host is shown, and a click sent to the window needs it
    // exposed.
    QVERIFY(TestWait::waitUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }, 5s));
    QSignalSpy clicked(page, &QPushButton::clicked);
    // The entry covers y 0 to 99 at the top of the button, so this point lies over both.
    const QPoint onEntry = entry->content()->geometry().center();
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, onEntry);
    QCOMPARE(clicked.count(), 1);
    entry->dismiss();
}

void NotificationOverlayTest::staysAboveLaterPages()
{
    QWidget host;
    host.resize(400, 300);
    NotificationOverlay overlay(&host);
    auto *entry = overlay.showEntry(
        new QLabel(QStringLiteral("on top")), {0ms, 60s, 0ms, OverlayEntry::ease()}, placeAtTop());
    auto *later = new QWidget(&host);
    later->setGeometry(host.rect());
    later->show();
    // Qt keeps children in stacking order with the topmost last. Raising the page puts it above
    // the overlay unless the overlay moves back up.
    later->raise();
    host.show();
    QVERIFY(TestWait::waitUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }, 5s));
    QCOMPARE(host.children().last(), &overlay);
    host.resize(600, 500);
    // The overlay follows the host's size, and its placer then stretches the content to the new
    // 600 pixels.
    QCOMPARE(overlay.size(), QSize(600, 500));
    QCOMPARE(entry->content()->width(), 600);
    entry->dismiss();
}

void NotificationOverlayTest::overlayGoingAwayDismissesItsEntries()
{
    QWidget host;
    // On the heap, so that it can be deleted while the host still lives.
    auto *overlay = new NotificationOverlay(&host);
    QCOMPARE(NotificationOverlay::current(), overlay);
    auto *entry = overlay->showEntry(new QLabel, {0ms, 60s, 0ms, OverlayEntry::ease()}, placeAtTop());
    QSignalSpy dismissed(entry, &OverlayEntry::dismissed);
    delete overlay;
    // The entry reports its end once although its 60 s stay has hardly begun, so those waiting on
    // it are not left hanging.
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(NotificationOverlay::current(), nullptr);
}

QTEST_MAIN(NotificationOverlayTest)
#include "tst_notification_overlay.moc"
