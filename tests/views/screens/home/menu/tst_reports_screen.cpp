/*
 * Checks the reports screen, which shows a preview image of the shift report or the orders report
 * and can send it to the cashier printers. Settings decide which of the two pages are offered. A
 * report is rendered when its page is first shown and then kept until the screen is closed. The
 * tests tell images apart by their cache key, and the printers are fake ones that record the bytes
 * they receive. Each test builds its own world, because some need settings or a shift that differ
 * from the default.
 */
#include "toolbar_test_world.h"

#include "views/screens/home/menu/reports/display_report_dialog.h"
#include "views/screens/home/menu/reports/reports_logic.h"
#include "views/screens/home/menu/reports/reports_screen.h"
#include "views/screens/home/menu/toolbar_logic.h"

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
// Json is a column type in pagesFollowTheSettings_data, and QTest stores and fetches column values
// by their meta type.
Q_DECLARE_METATYPE(Json)

namespace {
// Two loopback addresses, so that two fake printers can be told apart on one machine.
const QString firstCashier = QStringLiteral("127.0.0.64");
const QString secondCashier = QStringLiteral("127.0.0.65");
} // namespace

class ReportsScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void cleanup() { m_world.reset(); }

    void pagesFollowTheSettings_data();
    void pagesFollowTheSettings();
    void eachReportRendersOncePerOpening();
    void withoutAShiftTheShiftPageWaits();
    void printSendsThePreviewToEveryCashierPrinter();
    void printWithoutACashierPrinterSaysSo();
    void screenshots();

private:
    ToolbarTestWorld &w() { return *m_world; }
    // Pushes a new menu and opens the screen on it. Gives null when the screen does not come to
    // the top, so a test can check the result before using it.
    ReportsScreen *open()
    {
        w().pushMenu();
        openReportsScreen();
        ScreenFixture::settle();
        if (!w().topIs(QStringLiteral("reportsScreen"))) {
            return nullptr;
        }
        return w().screen->find<ReportsScreen>(QStringLiteral("reportsScreen"));
    }
    // Waits up to 10 s for the image of the selected page, since rendering goes on after the page
    // is shown.
    bool rendered(ReportsScreen *screen) const
    {
        return TestWait::waitUntil([&] { return screen->shownImage().has_value(); }, 10s);
    }
    std::unique_ptr<ToolbarTestWorld> m_world;
};

void ReportsScreenTest::pagesFollowTheSettings_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<Json>("overrides");
    QTest::addColumn<QStringList>("buttons");
    // Without loaded settings both pages are offered; a page disappears only when its setting is
    // explicitly false.
    QTest::newRow("not loaded") << false << Json::object()
                                << QStringList {QStringLiteral("reportsPageShift"),
                                       QStringLiteral("reportsPageOrders")};
    QTest::newRow("sales reports off")
        << true << Json {{"print_sales_reports", false}} << QStringList {QStringLiteral("reportsPageShift")};
    QTest::newRow("shift reports off")
        << true << Json {{"print_shift_reports", false}} << QStringList {QStringLiteral("reportsPageOrders")};
    QTest::newRow("both off") << true << Json {{"print_shift_reports", false}, {"print_sales_reports", false}}
                              << QStringList {};
}

void ReportsScreenTest::pagesFollowTheSettings()
{
    QFETCH(bool, loaded);
    QFETCH(Json, overrides);
    QFETCH(QStringList, buttons);
    // nullopt leaves the settings unloaded, which is a different case from loaded settings without
    // overrides.
    m_world = std::make_unique<ToolbarTestWorld>(
        loaded ? std::optional<Json>(MenuTestCatalogue::settings(overrides)) : std::nullopt);
    ReportsScreen *screen = open();
    QVERIFY(screen);
    QStringList shown;
    for (const QString &name : {QStringLiteral("reportsPageShift"), QStringLiteral("reportsPageOrders")}) {
        if (auto *button = w().screen->find<QWidget>(name); button && button->isVisible()) {
            shown.append(name);
        }
    }
    QCOMPARE(shown, buttons);
    // With both reports off there is nothing to select, so no page is chosen and the report area
    // is hidden, but the screen still opens and closes.
    QCOMPARE(screen->selectedPage().has_value(), !buttons.isEmpty());
    QCOMPARE(w().screen->find<QWidget>(QStringLiteral("reportsArea"))->isVisible(), !buttons.isEmpty());
    w().click(QStringLiteral("reportsClose"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
}

void ReportsScreenTest::eachReportRendersOncePerOpening()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    auto order = w().newOrder(OrderDiningType::takeAway, {13});
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    ReportsScreen *screen = open();
    w().click(QStringLiteral("reportsPageOrders"));
    QVERIFY(rendered(screen));
    // Copies of a QImage share its cache key, while a newly rendered image gets another one. An
    // equal key therefore proves that the same rendering was reused, even if two renderings would
    // look alike.
    const qint64 first = screen->shownImage()->cacheKey();
    w().click(QStringLiteral("reportsPageShift"));
    QVERIFY(rendered(screen));
    // An order added meanwhile does not change the report already shown.
    w().newOrder(OrderDiningType::takeAway, {10});
    // There is no wait after this click on purpose: the kept image must be there at once, even
    // though an order has been added since.
    w().click(QStringLiteral("reportsPageOrders"));
    QCOMPARE(screen->selectedPage(), std::optional<ReportPageType>(ReportPageType::ordersReport));
    QCOMPARE(screen->shownImage()->cacheKey(), first);
    QVERIFY(w().screen->find<QWidget>(QStringLiteral("reportsDisplay"))->isVisible());
    // Another opening renders it again.
    w().click(QStringLiteral("reportsClose"));
    // From here on only the new screen is used. The old pointer belongs to a page that has been
    // closed.
    ReportsScreen *again = open();
    w().click(QStringLiteral("reportsPageOrders"));
    QVERIFY(rendered(again));
    QVERIFY(again->shownImage()->cacheKey() != first);
}

void ReportsScreenTest::withoutAShiftTheShiftPageWaits()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    // Removed before the screen opens. The shift page is still selected, but it gets no image and
    // keeps showing its progress indicator.
    w().shifts().setActiveShiftForTest(std::nullopt);
    ReportsScreen *screen = open();
    QCOMPARE(screen->selectedPage(), std::optional<ReportPageType>(ReportPageType::shiftReport));
    // Without a shift the report is none at once.
    QCOMPARE(TestWait::waitFor(getShiftSummaryReceipt(), 5s), std::optional<QImage>());
    ScreenFixture::settle();
    QVERIFY(!screen->shownImage());
    QVERIFY(w().screen->find<QWidget>(QStringLiteral("reportsProgress"))->isVisible());
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("reportsDisplay"))->isVisible());
}

void ReportsScreenTest::printSendsThePreviewToEveryCashierPrinter()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    FakeTcpPrinter *first = w().addPrinter(firstCashier, PrinterClassification::cashier);
    FakeTcpPrinter *second = w().addPrinter(secondCashier, PrinterClassification::cashier);
    QVERIFY(first && second);
    ReportsScreen *screen = open();
    QVERIFY(rendered(screen));
    // Kept as a copy, which shares the cache key, so the dialog can be shown to display this very
    // rendering and not a new one.
    const QImage shown = *screen->shownImage();
    w().click(QStringLiteral("reportsDisplay"));
    QVERIFY(w().topIs(QStringLiteral("displayReportDialog")));
    auto *display = w().screen->find<DisplayReportDialog>(QStringLiteral("displayReportDialog"));
    QCOMPARE(display->image().cacheKey(), shown.cacheKey());
    w().click(QStringLiteral("displayReportPrint"));
    // Printing closes the dialog and returns to the same report page without waiting for a tap.
    QVERIFY(w().topIs(QStringLiteral("reportsScreen")));
    QCOMPARE(screen->selectedPage(), std::optional<ReportPageType>(ReportPageType::shiftReport));
    // A closed connection means that the printer has received the whole job, so its bytes can be
    // compared.
    QVERIFY(first->waitForClosedConnections(1, 10s));
    QVERIFY(second->waitForClosedConnections(1, 10s));
    QVERIFY(!first->connections().first().bytes().isEmpty());
    // Both printers must get identical data, and the single connection checked below shows that
    // the first one did not receive the report twice.
    QCOMPARE(first->connections().first().bytes(), second->connections().first().bytes());
    QCOMPARE(first->connections().size(), 1);
}

// Without a cashier printer the dialog closes just as after a successful print, so the alert is
// the only sign that nothing was printed.
void ReportsScreenTest::printWithoutACashierPrinterSaysSo()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    ReportsScreen *screen = open();
    QVERIFY(rendered(screen));
    w().click(QStringLiteral("reportsDisplay"));
    QVERIFY(w().topIs(QStringLiteral("displayReportDialog")));
    w().click(QStringLiteral("displayReportPrint"));
    QVERIFY(w().alertShows(
        QStringLiteral("failAlert"), QStringLiteral("No cashier printer is set up, nothing was printed")));
    QVERIFY(w().topIs(QStringLiteral("reportsScreen")));
}

void ReportsScreenTest::screenshots()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    // The order is made and sent to the kitchen before the screen opens, because a report already
    // rendered does not change while the screen stays open.
    auto order = w().newOrder(OrderDiningType::takeAway, {13, 10});
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    ReportsScreen *screen = open();
    QVERIFY(rendered(screen));
    w().screen->screenshotBothLanguages(QStringLiteral("reportsScreen"), QStringLiteral("shiftPreview"));
    w().click(QStringLiteral("reportsPageOrders"));
    QVERIFY(rendered(screen));
    w().screen->screenshotBothLanguages(QStringLiteral("reportsScreen"), QStringLiteral("ordersPreview"));
    w().click(QStringLiteral("reportsDisplay"));
    QVERIFY(w().topIs(QStringLiteral("displayReportDialog")));
    w().screen->screenshotBothLanguages(QStringLiteral("displayReportDialog"), QStringLiteral("orders"));
}

QTEST_MAIN(ReportsScreenTest)
#include "tst_reports_screen.moc"
