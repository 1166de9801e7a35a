/*
 * Runs the update dialog through its states, ready, half-way, failed and installing, with
 * downloads served by a fake backend and a launcher that records starts and exit codes. init
 * builds the screen, the stored preferences and the launcher, and registers the provider before a
 * page is pushed. Tests that download set the backend reply first, because opening the dialog
 * starts the transfer. Results arrive asynchronously, so the tests poll for widgets by object
 * name. cleanup takes the screen down before the launcher.
 */
#include "../shift/staff_session.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "logic/named_periods.h"
#include "support/fake_backend.h"
#include "support/recording_launcher.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/screens/login/login_screen.h"
#include "views/screens/windows_load_update/load_update_logic.h"
#include "views/screens/windows_load_update/update_progress_dialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {
// The file name expected for version 2.0.0 with build 5: the dots become underscores and the build
// number follows. Both the backend's "v2.0.0+5" and the arguments in offer() must lead to this
// name.
const QString installerName = QStringLiteral("tavrix_2_0_0_5.exe");

// Gives the same bytes for the same size, so a test can serve a body and later build it again to
// compare with the file on disk.
QByteArray installerBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // A period of 251 does not line up with power-of-two blocks: byte 256 is 5, not 0. A block
        // written twice or at the wrong place therefore changes the content.
        bytes[i] = char(i % 251);
    }
    return bytes;
}
} // namespace

class UpdateProgressDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theLoginScreenOffersANewerInstaller();
    void anInstallerAlreadyDownloadedCanBeInstalledAtOnce();
    void halfWayTheBarIsHalfFull();
    void aFailedDownloadCanBeClosed();
    void installStartsTheInstallerAndEndsTheProgram();

private:
    // Searches again on each call and gives null when no dialog is open, so tests use it both to
    // wait for the dialog and to wait for its end.
    UpdateProgressDialog *dialog() const
    {
        return m_screen->find<UpdateProgressDialog>(QStringLiteral("updateProgressDialog"));
    }
    // False for a hidden widget as well as for one that does not exist, so a negative check
    // accepts either.
    bool shown(const char *name) const
    {
        QWidget *widget = m_screen->find(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
    QString link() const { return m_screen->backend().baseUrl() + QStringLiteral("/files/setup.exe"); }
    // Opens the dialog directly for build 5 of version 2.0.0, without the login screen's version
    // request.
    void offer() { showLoadUpdateDialog(QStringLiteral("5"), link(), QStringLiteral("2.0.0")); }
    void outsideTapAndBack()
    {
        // The tap goes to the window at its top left corner, so it lands beside the dialog. Escape
        // is the back request. Settling afterwards gives a close the chance to happen before the
        // caller checks that the dialog is still there.
        QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(dialog(), Qt::Key_Escape);
        ScreenFixture::settle();
    }

    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<RecordingLauncher> m_launcher;
};

void UpdateProgressDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
    // The downloads folder lies inside the fixture's data folder, so the screen has to exist
    // first.
    m_launcher
        = std::make_unique<RecordingLauncher>(m_screen->dataFolder().filePath(QStringLiteral("Downloads")));
    // The factory keeps this raw pointer, so the launcher has to stay alive as long as the
    // registry can still create a provider.
    RecordingLauncher *launcher = m_launcher.get();
    m_screen->registry().add<WindowsAutoUpgraderProvider>([launcher] { return launcher->makeProvider(); });
    m_screen->pushBasePage(QStringLiteral("home"));
}

void UpdateProgressDialogTest::cleanup()
{
    StaffSession::closeFixture(m_screen);
    // Comes after the fixture is closed, because the registered factory points at the launcher.
    m_launcher.reset();
}

void UpdateProgressDialogTest::theLoginScreenOffersANewerInstaller()
{
    m_screen->backend().setReply("GET", "/api/v1/windowsAppLinks/latestVersion",
        FakeReply::json({{"version", "v2.0.0+5"}, {"download_link", link().toStdString()}}));
    m_screen->backend().setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(4096)));
    AppNavigationHandler::pushPage(new LoginScreen, true);
    QVERIFY(TestWait::waitUntil([&] { return dialog() != nullptr; }, 10s));
    QVERIFY(TestWait::waitUntil([&] { return shown("updateInstall"); }, 10s));
    QVERIFY(m_screen->find(QStringLiteral("loginScreen")));
    // One request shows that the installer was fetched once, although both the login screen and
    // the dialog take part.
    QCOMPARE(m_screen->backend().requests("GET", "/files/setup.exe").size(), 1);
    const QString path = QDir(m_launcher->downloadsFolder()).filePath(installerName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), installerBytes(4096));
}

void UpdateProgressDialogTest::anInstallerAlreadyDownloadedCanBeInstalledAtOnce()
{
    // Opening a file for writing does not create missing folders, so the folder is made first.
    QDir().mkpath(m_launcher->downloadsFolder());
    QFile file(QDir(m_launcher->downloadsFolder()).filePath(installerName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a finished installer");
    // Closing flushes the content to disk before the dialog looks for the file.
    file.close();
    m_screen->setLanguage(ScreenFixture::Language::english);
    offer();
    QVERIFY(TestWait::waitUntil([&] { return shown("updateInstall"); }, 5s));
    QCOMPARE(m_screen->find<QPushButton>(QStringLiteral("updateInstall"))->text(),
        QStringLiteral("Install Update: 2.0.0"));
    // Progress runs from 0 to 1, so a file found on disk counts as complete from the start.
    QCOMPARE(dialog()->progress(), 1.0);
    QVERIFY(!shown("updateDownloading"));
    QVERIFY(!shown("updateClose"));
    // No reply was set and no request may arrive: the file's presence under the expected name is
    // enough, whatever its content.
    QCOMPARE(m_screen->backend().requestCount(), 0);
    outsideTapAndBack();
    QVERIFY(dialog());
    m_screen->screenshotBothLanguages(QStringLiteral("update"), QStringLiteral("ready"));
}

void UpdateProgressDialogTest::halfWayTheBarIsHalfFull()
{
    const QByteArray body = installerBytes(200 * 1024);
    // The body is 204800 bytes and the reply stalls after 102400, which holds the dialog at 50%
    // for as long as the checks and screenshots need.
    m_screen->backend().setReply(
        "GET", "/files/setup.exe", FakeReply::bytes(body).stallingAfter(body.size() / 2));
    offer();
    QVERIFY(dialog());
    // Either may show here, depending on whether the first bytes have already arrived.
    QVERIFY(shown("updateSpinner") || shown("updateProgressBar"));
    QVERIFY(TestWait::waitUntil(
        [&] {
            auto *percent = m_screen->find<QLabel>(QStringLiteral("updatePercent"));
            return percent && percent->isVisible() && percent->text() == QStringLiteral("50%");
        },
        10s));
    // The bar counts in thousandths, so half of the download is 500 while the label says 50%.
    QCOMPARE(m_screen->find<QProgressBar>(QStringLiteral("updateProgressBar"))->value(), 500);
    QVERIFY(shown("updateDownloading"));
    QVERIFY(!shown("updateClose"));
    outsideTapAndBack();
    QVERIFY(dialog());
    m_screen->screenshotBothLanguages(QStringLiteral("update"), QStringLiteral("half-way"));
}

void UpdateProgressDialogTest::aFailedDownloadCanBeClosed()
{
    const QByteArray body = installerBytes(64 * 1024);
    // The body is 65536 bytes, but the connection ends after 32768, so the download fails after it
    // has already made progress.
    m_screen->backend().setReply(
        "GET", "/files/setup.exe", FakeReply::bytes(body).cutShortAfter(body.size() / 2));
    offer();
    QVERIFY(TestWait::waitUntil([&] { return shown("updateFailed"); }, 10s));
    // A failure is reported as -1, outside the range of real progress.
    QCOMPARE(dialog()->progress(), -1.0);
    QVERIFY(shown("updateClose"));
    QVERIFY(!shown("updateDownloading"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(
        m_screen->find<QLabel>(QStringLiteral("updateFailed"))->text(), QStringLiteral("Download failed"));
    m_screen->screenshotBothLanguages(QStringLiteral("update"), QStringLiteral("failed"));
    // A tap outside still does nothing; the back request closes it.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
    ScreenFixture::settle();
    QVERIFY(dialog());
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(TestWait::waitUntil([&] { return dialog() == nullptr; }, 5s));

    // The cut-short reply is still set, so the second offer fails too and leads to the close
    // button, the other way out.
    offer();
    QVERIFY(TestWait::waitUntil([&] { return shown("updateClose"); }, 10s));
    QTest::mouseClick(m_screen->find(QStringLiteral("updateClose")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return dialog() == nullptr; }, 5s));
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("home"));
    QVERIFY(m_launcher->started().isEmpty());
}

void UpdateProgressDialogTest::installStartsTheInstallerAndEndsTheProgram()
{
    // Has to be set before the install button is pressed, as the delay runs between starting the
    // installer and ending the program.
    NamedPeriods::setOverride(QStringLiteral("installer.exitDelay"), 200ms);
    m_screen->backend().setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(8192)));
    offer();
    QVERIFY(TestWait::waitUntil([&] { return shown("updateInstall"); }, 10s));
    QTest::mouseClick(m_screen->find(QStringLiteral("updateInstall")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return !m_launcher->exitCodes().isEmpty(); }, 5s));
    QCOMPARE(
        m_launcher->started(), QStringList({QDir(m_launcher->downloadsFolder()).filePath(installerName)}));
    QCOMPARE(m_launcher->exitCodes(), QList<int>({0}));
    // The installer needs its head start before the program ends. With a delay of 200 ms, the
    // bound of 190 leaves 10 ms for a timer that fires slightly early.
    QVERIFY(*m_launcher->startToExitMs() >= 190);
}

QTEST_MAIN(UpdateProgressDialogTest)
#include "tst_update_progress_dialog.moc"
