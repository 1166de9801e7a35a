/*
 * Tests an updater from the version check to the start of the installer. A published version is
 * parsed and compared with the installed one, an offer opens the dialog, the download writes a
 * file and reports progress, and the install step verifies, starts and exits. The Platform
 * callbacks write to one shared SystemLog instead of touching the system, so no program starts and
 * the test process lives on. A fake https back end supplies the replies, or a chunked server when
 * the length must stay unknown. Installing uses the file of an earlier download, so those tests
 * download first.
 */
#include "chunked_https_server.h"
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_services.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/windows_auto_upgrader/download_progress.h"
#include "data/providers/windows_auto_upgrader/installer_verifier.h"
#include "data/providers/windows_auto_upgrader/installer_version.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "logic/app_clock.h"
#include "logic/detached_task.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/recording_app_shell.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Platform = WindowsAutoUpgraderProvider::Platform;

namespace {
// The name that version 1.4.0 with build 12 produces, dots turned into underscores. Download tests
// that look for this file must pass exactly those two values.
const QString installerName = QStringLiteral("tavrix_1_4_0_12.exe");

// Fills the block with a pattern that runs through all 256 byte values before it repeats: 7, 38,
// 69 and so on. Lost or shifted data then shows up when the saved file is compared.
QByteArray installerBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + 7);
    }
    return bytes;
}

// What the fake system saw, in order.
struct SystemLog
{
    // The verifier, the start callback and the exit callback all append here, so one list proves
    // their order as well as their presence.
    QStringList steps;
    QList<int> exitCodes;
    // Both times come from the program's monotonic clock, so their difference is the real pause
    // between start and exit.
    qint64 startedAtMs = 0;
    qint64 exitedAtMs = 0;
};

// Gives a prepared answer without reading the file. No value means the installer is accepted; a
// text is the reason for refusing it.
class ScriptedVerifier final : public InstallerVerifier
{
public:
    ScriptedVerifier(std::shared_ptr<SystemLog> log, std::optional<QString> answer)
        : m_log(std::move(log))
        , m_answer(std::move(answer))
    { }
    QCoro::Task<std::optional<QString>> verify(QString path) override
    {
        auto log = m_log;
        // Just the file name is logged, because the folder is a new temporary one for each test
        // and could not be compared with a fixed text.
        log->steps.append(QStringLiteral("verify ") + QFileInfo(path).fileName());
        const std::optional<QString> answer = m_answer;
        co_return answer;
    }

private:
    std::shared_ptr<SystemLog> m_log;
    std::optional<QString> m_answer;
};

// Builds a platform whose installed version defaults to 1.4.0 build 11, one build below the 12
// that the tests publish. Each callback holds its own share of the log, so it stays valid however
// long the provider keeps the callbacks.
Platform testPlatform(const QString &downloads, const std::shared_ptr<SystemLog> &log,
    QString installedVersion = QStringLiteral("1.4.0"), QString installedBuild = QStringLiteral("11"))
{
    Platform platform;
    platform.downloadsFolder = [downloads] { return downloads; };
    // The captured text lives in the stored function and not in the coroutine's frame, so the
    // platform has to outlive the task it hands out.
    platform.appVersion = [installedVersion]() -> QCoro::Task<QString> { co_return installedVersion; };
    platform.appBuildNumber = [installedBuild]() -> QCoro::Task<QString> { co_return installedBuild; };
    platform.verifier = std::make_shared<ScriptedVerifier>(log, std::nullopt);
    // Reports success by returning no value; a text would be the error. Tests of a failing start
    // replace this callback.
    platform.startDetached = [log](const QString &program) -> std::optional<QString> {
        log->steps.append(QStringLiteral("start ") + QFileInfo(program).fileName());
        log->startedAtMs = AppClock::monotonicMs();
        return std::nullopt;
    };
    // Returns to its caller, unlike a real exit, so the test can still inspect the log afterwards.
    platform.exit = [log](int code) {
        log->steps.append(QStringLiteral("exit"));
        log->exitCodes.append(code);
        log->exitedAtMs = AppClock::monotonicMs();
    };
    return platform;
}

// A file that cannot be opened reads as empty. Comparing with a body that has content therefore
// also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class WindowsAutoUpgraderTest : public QObject
{
    Q_OBJECT
    std::optional<QTemporaryDir> m_downloads;
    std::shared_ptr<SystemLog> m_log;
    std::optional<ScopedRecordingSink> m_sink;
    std::optional<FakeBackend> m_backend;
    // Each entry is build, link, version, in the order in which the provider passes them to the
    // dialog.
    QList<QStringList> m_dialogs;
    std::optional<RecordingAppShell> m_shell;

    // The subfolder is not created by init(), so a download has to cope with a folder that does
    // not exist yet.
    QString downloads() const { return m_downloads->path() + QStringLiteral("/Downloads"); }
    QString installerPath() const { return downloads() + QLatin1Char('/') + installerName; }

    std::unique_ptr<WindowsAutoUpgraderProvider> makeProvider(
        QString installedVersion = QStringLiteral("1.4.0"), QString installedBuild = QStringLiteral("11"))
    {
        return std::make_unique<WindowsAutoUpgraderProvider>(
            testPlatform(downloads(), m_log, installedVersion, installedBuild));
    }

    // Values the progress took, in order.
    static QList<double> recordProgress(WindowsAutoUpgraderProvider &provider, QList<double> &values)
    {
        // The progress object appears when a download starts, so the provider's own signal is
        // watched first and the object is hooked when it shows up. Results arrive through the
        // reference; the returned list is a copy taken before any signal.
        QObject::connect(&provider, &WindowsAutoUpgraderProvider::changed, &provider, [&provider, &values] {
            const auto progress = provider.downloadProgress();
            // The provider may signal again for the same object. The property marks it as hooked,
            // otherwise each further signal would add a connection and record every value twice or
            // more.
            if (progress && !progress->property("recorded").toBool()) {
                progress->setProperty("recorded", true);
                values.append(progress->value());
                // The connection captures the raw pointer: a shared one would make the object keep
                // itself alive. It ends together with the object, which is both sender and
                // context.
                QObject::connect(progress.get(), &DownloadProgress::changed, progress.get(),
                    [&values, raw = progress.get()] { values.append(raw->value()); });
            }
        });
        return values;
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    // The trust applies to the whole process, so it is taken back once after the last test.
    void cleanupTestCase() { FakeBackend::untrustTestCertificateInThisProcess(); }

    void init()
    {
        m_downloads.emplace();
        m_log = std::make_shared<SystemLog>();
        m_sink.emplace();
        m_backend.emplace();
        m_dialogs.clear();
        m_shell.emplace();
        // The default handler just notes the offer. A test that wants the dialog to act on it sets
        // its own handler.
        m_shell->setOnLoadUpdateDialog([this](const RecordingAppShell::UpdateOffer &offer) {
            m_dialogs.append({offer.build, offer.link, offer.version});
        });
    }

    void cleanup()
    {
        // Released in the reverse order of init(), so the error sink is still in place while the
        // back end shuts down.
        m_shell.reset();
        m_backend.reset();
        m_sink.reset();
        m_downloads.reset();
    }

    // Numbers are compared from left to right and the first difference decides: in 1.3.0 against
    // 1.2.10 the 3 beats the 2, and the 10 is not reached. As plain text, a part such as 10 would
    // sort before 9.
    void versionsCompareNumberByNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.3.0 after 1.2.10") << "1.3.0"
                                            << "1.2.10" << 1;
        QTest::newRow("1.2.10 before 1.3.0") << "1.2.10"
                                             << "1.3.0" << -1;
        QTest::newRow("2.0 after 1.9.9") << "2.0"
                                         << "1.9.9" << 1;
        QTest::newRow("1.4 after 1.3.9") << "1.4"
                                         << "1.3.9" << 1;
        QTest::newRow("missing numbers are 0") << "1.4"
                                               << "1.4.0" << 0;
        QTest::newRow("leading zeros") << "01.04"
                                       << "1.4" << 0;
        // Neither second number fits into 64 bits, so the comparison must not depend on an integer
        // conversion. The number with more digits is the greater one.
        QTest::newRow("longer than 64 bits") << "1.99999999999999999999"
                                             << "1.100000000000000000000" << -1;
        QTest::newRow("last number decides") << "1.4.1"
                                             << "1.4.0" << 1;
    }
    void versionsCompareNumberByNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(InstallerVersion::compareVersions(a, b), std::optional<int>(order));
        // Swapping the arguments must turn the sign round, and equal versions stay at 0.
        QCOMPARE(InstallerVersion::compareVersions(b, a), std::optional<int>(-order));
    }

    // An unreadable side gives no value at all, which callers must keep apart from 0 for equal
    // versions.
    void unreadableVersionsDoNotCompare()
    {
        QVERIFY(!InstallerVersion::compareVersions(QStringLiteral("1.a"), QStringLiteral("1.0")));
        QVERIFY(!InstallerVersion::compareVersions(QStringLiteral("1.0"), QString()));
    }

    // A leading v, a name with a blank, and surrounding blanks are tolerated, and the build is
    // optional. At least two numbers are required, and nothing may follow the build.
    void publishedVersionsAreRead_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("v and build") << "v1.4.0+12" << true << "1.4.0"
                                     << "12";
        QTest::newRow("plain") << "1.4.0" << true << "1.4.0"
                               << "";
        QTest::newRow("name and blank") << "Tavrix 2.4.1+37" << true << "2.4.1"
                                        << "37";
        QTest::newRow("blanks around") << "  v2.0+3 \n"
                                       << true << "2.0"
                                       << "3";
        QTest::newRow("one number") << "14" << false << ""
                                    << "";
        QTest::newRow("a word") << "latest" << false << ""
                                << "";
        QTest::newRow("plus without build") << "1.4.0+" << false << ""
                                            << "";
        QTest::newRow("text after") << "1.4.0+12 beta" << false << ""
                                    << "";
        // The build becomes part of a file name, so anything besides digits makes the whole
        // version unreadable instead of being cut off.
        QTest::newRow("path in the build") << "1.4.0+12/../x" << false << ""
                                           << "";
        // These are digits in Unicode terms, but just 0 to 9 are accepted.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١.٤.٠") << false << ""
                                             << "";
    }
    void publishedVersionsAreRead()
    {
        QFETCH(QString, published);
        QFETCH(bool, matches);
        QFETCH(QString, version);
        QFETCH(QString, build);
        const auto parsed = InstallerVersion::parse(published);
        QCOMPARE(parsed.has_value(), matches);
        // For the refused rows there is nothing to compare, and their last two columns are
        // fillers.
        if (parsed) {
            QCOMPARE(parsed->version, version);
            QCOMPARE(parsed->build, build);
        }
    }

    // The version decides first and the build counts when the versions are equal. 1.3.0+1 is newer
    // than 1.2.10 build 40, while 1.2.10+99 is not newer than 1.3.0 build 1.
    void newerMeansVersionThenBuild_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("installedVersion");
        QTest::addColumn<QString>("installedBuild");
        QTest::addColumn<bool>("newer");
        QTest::newRow("greater build") << "v1.4.0+12"
                                       << "1.4.0"
                                       << "11" << true;
        QTest::newRow("same build") << "v1.4.0+12"
                                    << "1.4.0"
                                    << "12" << false;
        QTest::newRow("smaller build") << "v1.4.0+12"
                                       << "1.4.0"
                                       << "13" << false;
        // With equal versions and a build missing on either side nothing shows that the offer is
        // newer, so the answer is no.
        QTest::newRow("no published build") << "1.4.0"
                                            << "1.4.0"
                                            << "11" << false;
        QTest::newRow("no installed build") << "1.4.0+12"
                                            << "1.4.0"
                                            << "" << false;
        QTest::newRow("newer version, older build") << "1.3.0+1"
                                                    << "1.2.10"
                                                    << "40" << true;
        QTest::newRow("older version") << "1.2.10+99"
                                       << "1.3.0"
                                       << "1" << false;
        QTest::newRow("2.0 over 1.9.9") << "2.0"
                                        << "1.9.9"
                                        << "5" << true;
        QTest::newRow("1.4 over 1.3.9") << "1.4"
                                        << "1.3.9"
                                        << "5" << true;
    }
    void newerMeansVersionThenBuild()
    {
        QFETCH(QString, published);
        QFETCH(QString, installedVersion);
        QFETCH(QString, installedBuild);
        QFETCH(bool, newer);
        const auto parsed = InstallerVersion::parse(published);
        QVERIFY(parsed);
        QCOMPARE(InstallerVersion::isNewerThan(*parsed, installedVersion, installedBuild), newer);
    }

    // An empty expected name stands for a refusal. Both parts are checked before a name is made,
    // so separators and dots from a reply cannot lead out of the downloads folder.
    void installerNamesComeOnlyFromNumbers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("name");
        QTest::newRow("version and build") << "2.4.1"
                                           << "37"
                                           << "tavrix_2_4_1_37.exe";
        // A missing build is allowed here and leaves the underscore before .exe in place.
        QTest::newRow("no build") << "1.4.0"
                                  << ""
                                  << "tavrix_1_4_0_.exe";
        QTest::newRow("a path as version") << "../../1.4"
                                           << "1"
                                           << "";
        QTest::newRow("a path as build") << "1.4.0"
                                         << "1\\..\\evil"
                                         << "";
        // A pattern that ends in $ can also match just before a final newline, so this row holds
        // the check to the whole text.
        QTest::newRow("a newline after the build") << "1.4.0"
                                                   << "12\n"
                                                   << "";
        QTest::newRow("one number") << "14"
                                    << "1"
                                    << "";
    }
    void installerNamesComeOnlyFromNumbers()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, name);
        const auto made = InstallerVersion::installerFileName(version, build);
        QCOMPARE(made.value_or(QString()), name);
    }

    void aNewerPublishedVersionOpensTheDialog_data()
    {
        QTest::addColumn<QString>("installedBuild");
        QTest::addColumn<bool>("offered");
        QTest::newRow("installed build 11") << "11" << true;
        QTest::newRow("installed build 12") << "12" << false;
    }
    void aNewerPublishedVersionOpensTheDialog()
    {
        QFETCH(QString, installedBuild);
        QFETCH(bool, offered);
        auto provider = makeProvider(QStringLiteral("1.4.0"), installedBuild);
        // The blanks around the link must be gone when the dialog gets it, and the version text
        // must arrive split into 1.4.0 and 12, without the v.
        const Json reply = {{"version", "v1.4.0+12"}, {"download_link", " https://cdn.example/tavrix.exe "}};
        TestWait::waitFor(provider->offerUpdate(reply), 2s);
        if (offered) {
            QCOMPARE(m_dialogs,
                QList<QStringList>({{QStringLiteral("12"), QStringLiteral("https://cdn.example/tavrix.exe"),
                    QStringLiteral("1.4.0")}}));
        } else {
            QVERIFY(m_dialogs.isEmpty());
        }
    }

    void unreadableRepliesOfferNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no link") << QByteArray("{\"version\": \"v9.0.0+1\"}");
        QTest::newRow("empty link") << QByteArray("{\"version\": \"v9.0.0+1\", \"download_link\": \"\"}");
        QTest::newRow("no version") << QByteArray("{\"download_link\": \"https://x/y.exe\"}");
        QTest::newRow("one number") << QByteArray(
            "{\"version\": \"9\", \"download_link\": \"https://x/y.exe\"}");
        QTest::newRow("not an object") << QByteArray("[\"v9.0.0+1\"]");
    }
    // The installed version is 1.4.0, so 9.0.0 would be offered if the reply were complete. The
    // defect in each row is what has to stop it.
    void unreadableRepliesOfferNothing()
    {
        QFETCH(QByteArray, reply);
        auto provider = makeProvider();
        TestWait::waitFor(provider->offerUpdate(JsonText::parse(QByteArrayView(reply))), 2s);
        QVERIFY(m_dialogs.isEmpty());
    }

    // An empty installed version cannot be compared, and that must count as no update, however
    // high the published version is.
    void anUnreadableInstalledVersionOffersNothing()
    {
        auto provider = makeProvider(QStringLiteral(""), QStringLiteral("11"));
        TestWait::waitFor(
            provider->offerUpdate({{"version", "v9.0.0+1"}, {"download_link", "https://x/y.exe"}}), 2s);
        QVERIFY(m_dialogs.isEmpty());
    }

    void aRelativeLinkGetsTheAssetLink()
    {
        auto provider = makeProvider();
        TestWait::waitFor(
            provider->offerUpdate({{"version", "v2.0.0+1"}, {"download_link", "installers/tavrix.exe"}}), 2s);
        QCOMPARE(m_dialogs.size(), 1);
        // No back-end host is set for this test, so the configured host is left open and just the
        // scheme and the path are checked.
        QVERIFY(m_dialogs.first().at(1).startsWith(QStringLiteral("https://")));
        QVERIFY(m_dialogs.first().at(1).endsWith(QStringLiteral("/public/installers/tavrix.exe")));
    }

    void theLatestVersionComesFromTheBackEnd()
    {
        // For the length of this test the program's back-end address is the fake one, so both the
        // version request and the relative link lead there.
        ScopedBackendHost host(*m_backend);
        m_backend->setReply("GET", "/api/v1/windowsAppLinks/latestVersion",
            FakeReply::json({{"version", "v1.4.0+12"}, {"download_link", "installers/tavrix.exe"}}));
        const QByteArray body = installerBytes(2000);
        m_backend->setReply("GET", "/public/installers/tavrix.exe", FakeReply::bytes(body));
        auto provider = makeProvider();
        // The shell's dialog starts the download as soon as it opens.
        m_shell->setOnLoadUpdateDialog([this, &provider](const RecordingAppShell::UpdateOffer &offer) {
            m_dialogs.append({offer.build, offer.link, offer.version});
            // The handler is an ordinary function and cannot wait for the download. It starts the
            // task and returns, which lets the version check finish first; the test waits for the
            // file separately below.
            startDetached(provider->startDownloadUpdate(offer.build, offer.link, offer.version),
                QStringLiteral("test download"));
        });

        TestWait::waitFor(provider->checkVersionAndShowUpdateDialog(), 5s);
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs.first(),
            QStringList(
                {QStringLiteral("12"), m_backend->baseUrl() + QStringLiteral("/public/installers/tavrix.exe"),
                    QStringLiteral("1.4.0")}));
        QVERIFY(TestWait::waitUntil([&] { return provider->downloadedFile().has_value(); }, 5s));
        QCOMPARE(provider->downloadProgress()->value(), 1.0);
        QCOMPARE(readAll(installerPath()), body);
    }

    void aFailedVersionCheckSaysNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("server error") << FakeReply::json({{"message", "down"}}, 500);
        QTest::newRow("not JSON") << FakeReply::bytes("<html>", "text/html");
        QTest::newRow("dropped") << FakeReply::dropConnection();
    }
    void aFailedVersionCheckSaysNothing()
    {
        QFETCH(FakeReply, reply);
        ScopedBackendHost host(*m_backend);
        m_backend->setReply("GET", "/api/v1/windowsAppLinks/latestVersion", reply);
        auto provider = makeProvider();
        TestWait::waitFor(provider->checkVersionAndShowUpdateDialog(), 5s);
        // Absence can be shown only after pending work has had time to finish, so the test settles
        // before it looks for a dialog or a notice.
        TestWait::settle(5s);
        QVERIFY(m_dialogs.isEmpty());
        QCOMPARE(m_shell->notices().size(), 0);
    }

    void theDownloadReachesExactlyOne()
    {
        // 307200 bytes are enough for the body to come in more than one read, which the progress
        // checks below need.
        const QByteArray body = installerBytes(300 * 1024);
        m_backend->setReply("GET", "/files/setup.exe", FakeReply::bytes(body));
        auto provider = makeProvider();
        QList<double> values;
        recordProgress(*provider, values);

        TestWait::waitFor(
            provider->startDownloadUpdate(QStringLiteral("12"),
                m_backend->baseUrl() + QStringLiteral("/files/setup.exe"), QStringLiteral("1.4.0")),
            10s);

        QCOMPARE(provider->downloadProgress()->value(), 1.0);
        QCOMPARE(provider->downloadedFile(), std::optional<QString>(installerPath()));
        QCOMPARE(readAll(installerPath()), body);
        // Exactly one file may be left, so a temporary name used during the download must be gone
        // by now.
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList({installerName}));
        // The start at 0.0, at least one step between, and the final 1.0.
        QVERIFY(values.size() >= 3);
        QCOMPARE(values.first(), 0.0);
        QCOMPARE(values.last(), 1.0);
        for (qsizetype i = 1; i < values.size(); ++i) {
            QVERIFY2(values.at(i) >= values.at(i - 1), "progress never goes back");
        }
        // The value before the last must be below 1.0. A listener may take 1.0 as the sign that
        // the file is complete.
        QVERIFY2(values.at(values.size() - 2) < 1.0, "1.0 only once the file is complete");
        const RecordedRequest request = m_backend->lastRequest();
        // The link can point to another host, so the request must not carry the user's
        // authorization.
        QVERIFY(request.header("Authorization").isEmpty());
        QVERIFY(m_sink.value()->events().isEmpty());
    }

    void anInstallerAlreadyDownloadedIsUsedAgain()
    {
        m_backend->setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(1024)));
        QDir().mkpath(downloads());
        {
            // The inner block closes the file, which writes its content out before the provider
            // looks at it.
            QFile done(installerPath());
            QVERIFY(done.open(QIODevice::WriteOnly));
            done.write("a finished installer");
        }
        auto provider = makeProvider();
        TestWait::waitFor(
            provider->startDownloadUpdate(QStringLiteral("12"),
                m_backend->baseUrl() + QStringLiteral("/files/setup.exe"), QStringLiteral("1.4.0")),
            10s);
        QCOMPARE(provider->downloadProgress()->value(), 1.0);
        QCOMPARE(provider->downloadedFile(), std::optional<QString>(installerPath()));
        // The text differs from what the server would send, so finding it unchanged proves that
        // the file was neither fetched again nor overwritten.
        QCOMPARE(readAll(installerPath()), QByteArray("a finished installer"));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void aReplyWithoutALengthCompletes()
    {
        // Together 15000 bytes, sent without a length. The progress must then report a total of 0
        // and 15000 received.
        const QByteArrayList chunks = {installerBytes(5000), installerBytes(7000), installerBytes(3000)};
        ChunkedHttpsServer server(chunks);
        auto provider = makeProvider();
        QList<double> values;
        recordProgress(*provider, values);

        TestWait::waitFor(
            provider->startDownloadUpdate(QStringLiteral("12"),
                QStringLiteral("https://127.0.0.1:%1/setup.exe").arg(server.port()), QStringLiteral("1.4.0")),
            10s);

        QCOMPARE(provider->downloadProgress()->value(), 1.0);
        QCOMPARE(readAll(installerPath()), chunks.join());
        QCOMPARE(provider->downloadProgress()->totalBytes(), 0);
        QCOMPARE(provider->downloadProgress()->receivedBytes(), chunks.join().size());
        // No fraction without a total: 0 until the end, then exactly 1.
        for (qsizetype i = 0; i + 1 < values.size(); ++i) {
            QCOMPARE(values.at(i), 0.0);
        }
        QCOMPARE(values.last(), 1.0);
    }

    // Covers error statuses and connections that stall, end early or drop at once. Each must end
    // in the same state: progress -1, no file, one report.
    void failedDownloadsEndAtMinusOne_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("reported");
        QTest::newRow("404") << FakeReply::json({{"message", "not found"}}, 404) << "status 404";
        QTest::newRow("500 without a body") << FakeReply::empty(500) << "status 500";
        QTest::newRow("stall") << FakeReply::bytes(installerBytes(4096)).stallingAfter(100) << "stalled";
        QTest::newRow("cut short") << FakeReply::bytes(installerBytes(4096)).cutShortAfter(100) << "";
        QTest::newRow("dropped") << FakeReply::dropConnection() << "";
    }
    void failedDownloadsEndAtMinusOne()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, reported);
        ShortPeriods shorter;
        // The stalled row sends 100 bytes and then goes silent, so this period decides how long it
        // takes to fail.
        shorter.set(QStringLiteral("installer.stallTimeout"), 300ms);
        m_backend->setReply("GET", "/files/setup.exe", reply);
        auto provider = makeProvider();

        TestWait::waitFor(
            provider->startDownloadUpdate(QStringLiteral("12"),
                m_backend->baseUrl() + QStringLiteral("/files/setup.exe"), QStringLiteral("1.4.0")),
            10s);

        QCOMPARE(provider->downloadProgress()->value(), -1.0);
        QVERIFY(!provider->downloadedFile());
        // Qt itself sends a GET again on a connection dropped before any reply.
        QVERIFY(m_backend->requestCount() >= 1);
        // Nothing half-written is left under any name.
        QCOMPARE(QDir(downloads()).entryList(QDir::Files), QStringList());
        // One report for each failed download, even when the request was sent more than once.
        QCOMPARE(m_sink.value()->events().size(), 1);
        QVERIFY2(m_sink.value()->events().first().message.contains(reported),
            qPrintable(m_sink.value()->events().first().message));
    }

    void badLinksAndNamesFailWithoutARequest_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("version");
        QTest::newRow("http") << "http://127.0.0.1:%1/files/setup.exe"
                              << "1.4.0";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "1.4.0";
        QTest::newRow("no scheme") << "127.0.0.1:%1/files/setup.exe"
                                   << "1.4.0";
        // Here the link is good and the version is bad, so the file name has to be checked before
        // any request goes out.
        QTest::newRow("a path as version") << "https://127.0.0.1:%1/files/setup.exe"
                                           << "../../1.4";
    }
    void badLinksAndNamesFailWithoutARequest()
    {
        QFETCH(QString, link);
        QFETCH(QString, version);
        // The route does exist, so a request count of 0 means that the link or name was refused
        // beforehand.
        m_backend->setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(100)));
        auto provider = makeProvider();
        // Only links with a placeholder get the port; arg() on a text without one changes nothing
        // and prints a warning.
        const QString address = link.contains(QLatin1String("%1")) ? link.arg(m_backend->port()) : link;

        TestWait::waitFor(provider->startDownloadUpdate(QStringLiteral("12"), address, version), 5s);

        QCOMPARE(provider->downloadProgress()->value(), -1.0);
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(!provider->downloadedFile());
    }

    void theInstallerStartsOnlyAfterItIsVerified()
    {
        ShortPeriods shorter;
        shorter.set(QStringLiteral("installer.exitDelay"), 200ms);
        m_backend->setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(1000)));
        auto provider = makeProvider();
        TestWait::waitFor(
            provider->startDownloadUpdate(QStringLiteral("12"),
                m_backend->baseUrl() + QStringLiteral("/files/setup.exe"), QStringLiteral("1.4.0")),
            5s);
        QVERIFY(provider->downloadedFile());

        const auto refusal = TestWait::waitFor(provider->installDownloadedUpdate(), 5s);
        QVERIFY2(!refusal, qPrintable(refusal.value_or(QString())));
        // The order is the point: verify before start, and exit last. An exit before the start
        // would leave the update undone.
        QCOMPARE(m_log->steps,
            QStringList({QStringLiteral("verify ") + installerName, QStringLiteral("start ") + installerName,
                QStringLiteral("exit")}));
        QCOMPARE(m_log->exitCodes, QList<int>({0}));
        // The limit lies 10 ms under the 200 ms delay, to leave room for a timer that fires
        // slightly early.
        QVERIFY(m_log->exitedAtMs - m_log->startedAtMs >= 190);
    }

    // Each row breaks one link of the chain, and the steps show how far it got: nothing without a
    // verifier, the verification alone when it refuses, and both steps when the start fails.
    void refusedOrFailedStartsNeverExit_data()
    {
        QTest::addColumn<bool>("hasVerifier");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("no verifier") << false << true << true << QStringList();
        QTest::newRow("untrusted") << true << false << true << QStringList({"verify " + installerName});
        QTest::newRow("start fails") << true << true << false
                                     << QStringList({"verify " + installerName, "start " + installerName});
    }
    void refusedOrFailedStartsNeverExit()
    {
        QFETCH(bool, hasVerifier);
        QFETCH(bool, trusted);
        QFETCH(bool, starts);
        QFETCH(QStringList, steps);
        ShortPeriods shorter;
        m_backend->setReply("GET", "/files/setup.exe", FakeReply::bytes(installerBytes(1000)));
        Platform platform = testPlatform(downloads(), m_log);
        // Without a verifier the install must be refused; a missing check does not count as a
        // passed one.
        platform.verifier = hasVerifier
            ? std::make_shared<ScriptedVerifier>(m_log,
                trusted ? std::nullopt
                        : std::optional<QString>(QStringLiteral("The installer is not signed")))
            : nullptr;
        if (!starts) {
            auto log = m_log;
            platform.startDetached = [log](const QString &program) -> std::optional<QString> {
                log->steps.append(QStringLiteral("start ") + QFileInfo(program).fileName());
                return QStringLiteral("The installer could not be started");
            };
        }
        WindowsAutoUpgraderProvider provider(platform);
        TestWait::waitFor(
            provider.startDownloadUpdate(QStringLiteral("12"),
                m_backend->baseUrl() + QStringLiteral("/files/setup.exe"), QStringLiteral("1.4.0")),
            5s);
        QVERIFY(provider.downloadedFile());

        const auto refusal = TestWait::waitFor(provider.installDownloadedUpdate(), 5s);
        QVERIFY(refusal.has_value());
        // Exit follows the start after a delay, so a wrongly scheduled one would show up only
        // after a wait.
        TestWait::settle(5s);
        QCOMPARE(m_log->steps, steps);
        QVERIFY(m_log->exitCodes.isEmpty());
        QCOMPARE(m_sink.value()->events().size(), 1);
        // The caller and the error sink get the same text, and the sink gets it once.
        QCOMPARE(m_sink.value()->events().first().message, *refusal);
    }

    void withoutADownloadNothingStarts()
    {
        auto provider = makeProvider();
        const auto refusal = TestWait::waitFor(provider->installDownloadedUpdate(), 2s);
        QVERIFY(refusal.has_value());
        // The log stays empty, so even the verifier is not asked when there is no file.
        QVERIFY(m_log->steps.isEmpty());
    }

    void theUpdateServicesHaveTheirPlacesInTheRegistry()
    {
        ServiceRegistry registry;
        registerAppServices(registry);
        const QStringList names = registry.registeredNames();
        const QStringList ours = {QStringLiteral("ShorebirdProvider"), QStringLiteral("RestaurantProvider"),
            QStringLiteral("PusherProvider"), QStringLiteral("WindowsAutoUpgraderProvider")};
        for (qsizetype i = 0; i + 1 < ours.size(); ++i) {
            // A missing name has index -1, which would pass the order test as the smaller side, so
            // presence is checked as well. Other services may stand between these four.
            QVERIFY2(
                names.indexOf(ours.at(i)) >= 0 && names.indexOf(ours.at(i)) < names.indexOf(ours.at(i + 1)),
                qPrintable(names.join(QLatin1Char(' '))));
        }
        QCOMPARE(names.last(), QStringLiteral("WindowsAutoUpgraderProvider"));
        // Read from the application's own context and not from the registry above. A new provider
        // must have neither progress nor file before a download starts.
        auto &upgrader = AppNavigationHandler::getBuildContext().read<WindowsAutoUpgraderProvider>();
        QVERIFY(!upgrader.downloadProgress());
        QVERIFY(!upgrader.downloadedFile());
    }

    // Outside Windows the system platform has no verifier, so an install there ends in the refusal
    // tested above.
    void thisSystemHasNoVerifier()
    {
#ifdef Q_OS_WIN
        QVERIFY(Platform::system().verifier != nullptr);
#else
        QVERIFY(Platform::system().verifier == nullptr);
        QVERIFY(InstallerVerifier::system() == nullptr);
#endif
    }
};

QTEST_GUILESS_MAIN(WindowsAutoUpgraderTest)
#include "tst_windows_auto_upgrader.moc"
