/*
 * Runs the whole program window inside a test, with its services and, on request, a fake back-end.
 * The constructor builds from the bottom up: back-end, host, services, then window; the destructor
 * goes the other way. Helpers find widgets by object name, click them, prepare shifts and orders,
 * and take pictures. Asynchronous service calls are waited for with TestWait, and settle() lets
 * the interface catch up after a change. Tests that must leave nothing running finish through
 * end(), which also waits for background tasks.
 */
#include "support/screen_fixture.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/shift.h"
#include "data/providers/app_services.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/time/time_provider.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/wait_for.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"
#include "views/root/my_app.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace {
// Shared by all fixtures of the process, so the certificate is added to the TLS defaults once, not
// once per fixture.
bool certificateTrusted = false;
}

ScreenFixture::ScreenFixture()
    : ScreenFixture(Options {})
{ }

ScreenFixture::ScreenFixture(Options options)
{
    if (options.fakeBackend) {
        if (!certificateTrusted) {
            FakeBackend::trustTestCertificateInThisProcess();
            certificateTrusted = true;
        }
        m_backend = std::make_unique<FakeBackend>();
        // Made from the back-end, so it comes second here and is released first in the destructor.
        m_host = std::make_unique<ScopedBackendHost>(*m_backend);
    }
    // Pages appear and go at once, so a picture never catches a fade.
    NamedPeriods::setOverride(QStringLiteral("pageFadeIn"), std::chrono::milliseconds(0));
    NamedPeriods::setOverride(QStringLiteral("pageFadeOut"), std::chrono::milliseconds(0));
    NamedPeriods::setOverride(QStringLiteral("waitPageFadeOut"), std::chrono::milliseconds(0));
    m_registry = std::make_unique<ServiceRegistry>();
    registerAppServices(*m_registry);
    m_window = std::make_unique<QMainWindow>();
    // The main window takes ownership as soon as this becomes its central widget; m_root is then
    // only a borrowed pointer that dies with m_window.
    m_root = new MyApp;
    m_window->setCentralWidget(m_root);
    // Tests may size the window beyond the program's limits.
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window->show();
    resize(options.windowSize);
    // A window that is never exposed gives a warning but doesn't stop the test.
    if (!TestWait::waitUntil(
            [this] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); })) {
        qWarning("ScreenFixture: the window was not exposed");
    }
}

ScreenFixture::~ScreenFixture()
{
    // The pages go before the services they show, the services before the
    // back-end they talk to.
    m_window.reset();
    // Runs the deletions the closing pages have posted while the services still exist.
    settle();
    m_registry.reset();
    // The next test opens its own database file, never this one's connection.
    NorvaneConnectionRegistry::instance().closeAll();
    // Pending preference writes reach this test's folder, and the next test
    // opens its own store.
    if (PreferencesFileStore::current()) {
        // The wait is bounded, so a stuck write delays the teardown by five seconds at most.
        TestWait::waitFor(PreferencesFileStore::close(), std::chrono::seconds(5));
    }
    m_host.reset();
    m_backend.reset();
}

ServiceRegistry &ScreenFixture::registry() const
{
    return *m_registry;
}

BuildContext ScreenFixture::context() const
{
    return BuildContext(*m_registry);
}

FakeBackend &ScreenFixture::backend() const
{
    if (!m_backend) {
        // Ends the whole test program, since there is no object to return a reference to.
        qFatal("ScreenFixture: no fake back-end (construct with Options::fakeBackend)");
    }
    return *m_backend;
}

MyApp &ScreenFixture::root() const
{
    return *m_root;
}

AppNavigator &ScreenFixture::navigator() const
{
    return *root().navigator();
}

QWidget *ScreenFixture::topPage() const
{
    return navigator().topPage();
}

QWidget *ScreenFixture::findWidget(const QString &objectName) const
{
    // Searches the whole tree below the window and returns the first match, or null. With a
    // repeated name that may be a hidden widget.
    return m_window->findChild<QWidget *>(objectName);
}

bool ScreenFixture::isShown(const QString &objectName) const
{
    auto *widget = findWidget(objectName);
    // isVisible() also requires every ancestor to be shown, so a widget on a hidden page doesn't
    // count.
    return widget && widget->isVisible();
}

bool ScreenFixture::waitUntilShown(const QString &objectName, std::chrono::milliseconds limit) const
{
    return TestWait::waitUntil([&] { return isShown(objectName); }, limit);
}

QString ScreenFixture::topName() const
{
    QWidget *top = topPage();
    // Empty both when there is no page and when the top page has no name.
    return top ? top->objectName() : QString();
}

bool ScreenFixture::waitForTop(const QString &objectName, std::chrono::milliseconds limit) const
{
    return TestWait::waitUntil([&] { return topName() == objectName; }, limit);
}

void ScreenFixture::click(const QString &objectName, Click how) const
{
    QWidget *widget = findShown<QWidget>(objectName);
    // QVERIFY2 records the failure and returns from this function only; the calling test goes on
    // unless it checks for the failure itself.
    QVERIFY2(widget, qPrintable(QStringLiteral("no ") + objectName));
    QVERIFY2(!how.mustBeShown || widget->isVisible(), qPrintable(objectName + QStringLiteral(" is hidden")));
    QTest::mouseClick(widget, Qt::LeftButton);
    if (how.settles) {
        settle();
    }
}

void ScreenFixture::clickWhenShown(const QString &objectName, std::chrono::milliseconds limit) const
{
    // On a timeout this returns before the click, so one missing widget is reported once.
    QVERIFY2(waitUntilShown(objectName, limit), qPrintable(objectName));
    click(objectName);
}

// Saves a shift and makes it the active one. The saved id is returned either way, but is written
// into the active shift only with keepsId.
std::optional<qint64> ScreenFixture::openShift(double drawer, bool keepsId)
{
    using namespace std::chrono_literals;
    Shift shift;
    shift.server_id = QStringLiteral("57");
    shift.uuid = QStringLiteral("shift-57");
    shift.membership_number = QStringLiteral("M100");
    shift.status_index = 0;
    shift.user_id = 5;
    shift.start_at = QDateTime::currentDateTimeUtc();
    shift.start_drawer_amount = drawer;
    // May be empty, in which case keepsId leaves the active shift without an id too.
    const std::optional<qint64> id = TestWait::waitFor(shift.save(), 30s);
    if (keepsId) {
        shift.id = id;
    }
    context().read<ShiftProvider>().setActiveShiftForTest(shift);
    return id;
}

// Makes a shift active without calling save(), so a test needs no stored row; the id 1 is just set
// by hand.
void ScreenFixture::useUnsavedShift()
{
    Shift shift;
    shift.id = 1;
    shift.uuid = QStringLiteral("shift-1");
    shift.user_id = 5;
    shift.start_at = TimeProvider::currentUTCMoment();
    context().read<ShiftProvider>().setActiveShiftForTest(shift);
}

QWidget *ScreenFixture::pushBasePage(const QString &objectName)
{
    auto *page = new QWidget;
    // Named before it is pushed, so topName() and waitForTop() can recognise the page from the
    // start.
    page->setObjectName(objectName);
    AppNavigationHandler::pushPage(page);
    settle();
    return page;
}

// Creates a takeaway order and adds each product with the same quantity. Products {7, 7} with
// quantity 2 make two separate add calls of 2 each. The result is null if the order itself is
// refused.
std::shared_ptr<RestaurantOrderController> ScreenFixture::newTakeawayOrder(
    QList<qint64> products, qint64 quantity, std::optional<qint64> salesChannelId) const
{
    using namespace std::chrono_literals;
    auto &operations = context().read<RestaurantOperationProvider>();
    const auto &restaurant = context().read<RestaurantProvider>();
    std::optional<SalesChannel> channel;
    // An id that matches no sales channel leaves the channel empty, just as if none had been
    // given.
    if (salesChannelId) {
        for (const auto &candidate : restaurant.salesChannels()) {
            if (candidate->id == salesChannelId) {
                channel = *candidate;
            }
        }
    }
    const auto refused = TestWait::waitFor(
        operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, channel, false), 30s);
    if (refused) {
        qWarning() << "order refused" << *refused;
        return {};
    }
    auto order = operations.activeOrder();
    for (qint64 id : products) {
        for (const auto &product : restaurant.products()) {
            // An id that isn't among the restaurant's products is passed over without a message.
            if (product->id == id) {
                const auto error
                    = TestWait::waitFor(operations.addProductToOrder(std::nullopt, order, product,
                                            std::nullopt, quantity, std::nullopt, std::nullopt),
                        30s);
                if (error) {
                    // A refused line only warns, and the order is returned without it; a test that
                    // depends on the line should check the order.
                    qWarning() << "line refused" << *error;
                }
            }
        }
    }
    return order;
}

void ScreenFixture::resize(const QSize &size)
{
    // The window has no bars: its content is the root view.
    m_window->resize(size);
    settle();
}

void ScreenFixture::setLanguage(Language language)
{
    auto &settings = m_registry->read<AppSettingsProvider>();
    const QLocale locale(language == Language::english ? QLocale::English : QLocale::Arabic);
    TestWait::waitFor(settings.changeCurrentSelectedLanguage(locale));
    // The change is finished by now, but widgets may still have events queued that redraw their
    // texts.
    settle();
}

ScreenFixture::Language ScreenFixture::language() const
{
    // Whatever isn't Arabic counts as English, so there are just these two results.
    return m_registry->read<AppSettingsProvider>().isCurrentLocalArabic() ? Language::arabic
                                                                          : Language::english;
}

QString ScreenFixture::screensFolder()
{
    return QStringLiteral(TAVRIX_SCREENS_DIR);
}

QString ScreenFixture::screenshot(const QString &screen, const QString &state) const
{
    // Pending layout and paint work must be done first, or the picture shows an older state.
    settle();
    QDir().mkpath(screensFolder());
    // Screen "orders" and state "empty" in Arabic give "orders-empty-ar.png". The same screen,
    // state and language overwrite the earlier picture.
    const QString path
        = QStringLiteral("%1/%2-%3-%4.png")
              .arg(screensFolder(), screen, state,
                  language() == Language::arabic ? QStringLiteral("ar") : QStringLiteral("en"));
    const QPixmap picture = m_window->grab();
    if (!picture.save(path)) {
        qWarning("ScreenFixture: could not write %s", qPrintable(path));
    }
    // The path is returned even if writing failed, so it doesn't prove that the file exists.
    return path;
}

void ScreenFixture::screenshotBothLanguages(const QString &screen, const QString &state)
{
    const Language before = language();
    setLanguage(Language::arabic);
    screenshot(screen, state);
    setLanguage(Language::english);
    screenshot(screen, state);
    // Puts back the language the test was using, so later steps don't depend on the pictures.
    setLanguage(before);
}

// Takes the caller's pointer by reference and leaves it null. The fixture goes first, then the
// remaining tasks get up to the limit to finish.
void ScreenFixture::end(std::unique_ptr<ScreenFixture> &screen, std::chrono::milliseconds limit)
{
    screen.reset();
    TestWait::waitFor(TaskScope::joinAll(), limit);
    // Repeated after the join, because tasks could still be using the database after the
    // destructor closed its connections.
    NorvaneConnectionRegistry::instance().closeAll();
    // The destructor leaves the zero fade times in force; they are lifted here.
    NamedPeriods::reset();
}

void ScreenFixture::settle()
{
    // Deferred deletions are sent explicitly because processEvents() may leave them queued.
    // Handling events can post new ones, so a few rounds let short chains finish; work that waits
    // on a timer or the network needs a TestWait call instead.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
