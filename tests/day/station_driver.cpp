/*
 * Runs the real application inside one window and works it from outside by widget object names, so
 * a program can act as a person at the screen. Folder preparation comes first, then the start,
 * which sets the certificate, address, id and back-end host before building the view. After that,
 * lookups poll the window's widget tree, and clicks and key presses build on those lookups. Steps
 * report failure by returning false, and the lookups also print the name they missed.
 */
#include "station_driver.h"

#include "app_library.h"
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/extra_certificate_authority.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/runtime_settings.h"
#include "support/backend_host.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace std::chrono_literals;

StationDriver::StationDriver() = default;
StationDriver::~StationDriver() = default;

// Call this before the application object is created, as the station programs do, so that paths
// worked out from the environment fall under root.
void StationDriver::prepareFolder(const QString &root)
{
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(root + QStringLiteral("/home"));
    QDir().mkpath(root + QStringLiteral("/data"));
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/home/.cache")).toUtf8());
    RuntimeSettings::set(QStringLiteral("dataFolder"), root + QStringLiteral("/data"));
}

// Writes the id straight into the preferences store, so it must run before the view starts and
// looks for one.
void StationDriver::giveStationId(const QString &uniqueId)
{
    // The item as the station network keeps it, scoped by its owner's class.
    const QString key = QStringLiteral("Instance of '%1'")
                            .arg(QLatin1String(LocalSynchronizationProvider::staticMetaObject.className()))
        + LocalSynchronizationProvider::uniqueAppIdItem();
    PreferencesFileStore &store = PreferencesFileStore::open();
    store.setText(key, uniqueId);
    TestWait::waitFor(store.flush(), 10s);
}

void StationDriver::say(const QString &line)
{
    // Standard output to a pipe is normally block-buffered, so without the flush a waiting reader
    // would not see the line until much later.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool StationDriver::start(
    const QString &root, const QString &hostAndPort, const QString &certificate, const QString &address)
{
    // A result that tests true means the certificate was not installed, hence the inverted-looking
    // check.
    if (ExtraCertificateAuthority::install(certificate)) {
        return false;
    }
    // The station's own address on the local network, a loopback one here,
    // and an id of its own.
    StationAddressProvider::setCurrent(std::make_shared<FixedStationAddressProvider>(address));
    giveStationId(QStringLiteral("day-station-") + address);
    // Kept in a member so that it outlives this call and lasts as long as the driver.
    m_host = std::make_unique<ScopedBackendHost>(hostAndPort);
    window.resize(1133, 776);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *view = tavrixStartView(AppEntry {root + QStringLiteral("/data"), {}}, &window);
    if (!view) {
        return false;
    }
    layout->addWidget(view);
    window.show();
    return true;
}

// Hidden widgets are skipped, so nothing is found before the window is shown. If several visible
// widgets share the name, the last one listed wins; null means none.
QWidget *StationDriver::find(const QString &name) const
{
    QWidget *found = nullptr;
    for (QWidget *each : window.findChildren<QWidget *>(name)) {
        if (each->isVisible()) {
            found = each;
        }
    }
    return found;
}

bool StationDriver::waitFor(const QString &name, std::chrono::milliseconds limit) const
{
    if (TestWait::waitUntil([&] { return find(name) != nullptr; }, limit)) {
        return true;
    }
    say(QStringLiteral("MISSING ") + name);
    return false;
}

bool StationDriver::waitForTop(const QString &name, std::chrono::milliseconds limit) const
{
    if (TestWait::waitUntil(
            [&] {
                // Looked up afresh on each poll, since the page may be created or replaced
                // meanwhile. Being visible is not enough: a page can show beneath a dialog.
                QWidget *page = find(name);
                return page && AppNavigationHandler::isCurrentPage(page);
            },
            limit)) {
        return true;
    }
    say(QStringLiteral("NOT ON TOP ") + name);
    return false;
}

bool StationDriver::click(const QString &name)
{
    if (!waitFor(name)) {
        return false;
    }
    QTest::mouseClick(find(name), Qt::LeftButton);
    ScreenFixture::settle();
    return true;
}

// Does not wait for the keypad, so callers make sure it is up. "12.5" presses numberKey_1,
// numberKey_2, numberKey_dot and numberKey_5; a missing key stops there, leaving earlier ones
// entered.
bool StationDriver::typeKeys(const QString &keys, const QString &keypad)
{
    QWidget *pad = find(keypad);
    if (!pad) {
        say(QStringLiteral("MISSING ") + keypad);
        return false;
    }
    for (const QChar key : keys) {
        const QString name
            = key == QLatin1Char('.') ? QStringLiteral("numberKey_dot") : QStringLiteral("numberKey_") + key;
        QWidget *button = nullptr;
        for (QWidget *each : pad->findChildren<QWidget *>(name)) {
            if (each->isVisible()) {
                button = each;
            }
        }
        if (!button) {
            say(QStringLiteral("MISSING ") + name);
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ScreenFixture::settle();
    return true;
}

// Both steps share one keypad and button, so waiting for the password toggle keeps the password
// out of the staff number step. True means only that the last click was sent; callers wait for the
// next screen.
bool StationDriver::logIn(const QString &staffNumber, const QString &password)
{
    return waitForTop(QStringLiteral("loginScreen"), 30s)
        && typeKeys(staffNumber, QStringLiteral("loginKeypad")) && click(QStringLiteral("loginNext"))
        && waitFor(QStringLiteral("loginTogglePassword")) && typeKeys(password, QStringLiteral("loginKeypad"))
        && click(QStringLiteral("loginNext"));
}
