/*
 * Starts the built program as a child process and checks from outside how it behaves: SIGTERM ends
 * it with exit code 0, a second start ends while the first runs on, and incomplete folders beside
 * it lead to exit code 1. These tests give the child a temporary data folder and the offscreen
 * platform, then poll process state, files or /proc within time limits. Two further tests do not
 * start the program: one compares version texts, the other uses nm to check that the core archive
 * refers to no symbol the widgets library defines.
 */
#include "common_functionality_framework/device_info.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace std::chrono_literals;

namespace {
// Names from `nm` output: the last field of each symbol line, without a
// version suffix. With `strongOnly`, only symbols a library really defines
// (code, data, read-only data, bss), not weak copies of inline code.
QSet<QByteArray> symbols(const QString &nm, const QStringList &arguments, bool strongOnly)
{
    QProcess process;
    process.start(nm, arguments);
    // waitForFinished also returns false when nm could not be started, so a missing tool, a run
    // over 60 seconds and a nonzero exit all take this path.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        qWarning("nm %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
            process.readAllStandardError().constData());
        // A failed run gives the same empty set as a file without symbols. For the widgets
        // library, the size check in coreUsesNothingFromQtWidgets turns that into a test failure.
        return {};
    }
    QSet<QByteArray> out;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) {
            continue; // blank lines and archive member headers
        }
        // The type is counted from the end because undefined symbols have no address: "0000 T foo"
        // and "U foo" both have the type second to last and the name last.
        const QByteArray type = fields.at(fields.size() - 2);
        if (strongOnly && type != "T" && type != "D" && type != "B" && type != "R") {
            continue;
        }
        QByteArray name = fields.last();
        // Cuts at the first "@", so "foo@V" and "foo@@V" both become "foo" and can match names
        // listed without a version.
        if (const qsizetype at = name.indexOf('@'); at > 0) {
            name.truncate(at);
        }
        out.insert(name);
    }
    return out;
}

// Intersects what the archive leaves undefined with the given widgets symbols. The undefined list
// also holds names that come from other libraries or from other members of the same archive; the
// intersection drops them. strongOnly has to be false, since undefined symbols have type U and the
// filter would discard them.
QSet<QByteArray> widgetsSymbolsUsedBy(
    const QString &nm, const QString &archive, const QSet<QByteArray> &widgets)
{
    QSet<QByteArray> used = symbols(nm, {QStringLiteral("--undefined-only"), archive}, false);
    return used.intersect(widgets);
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a caller can poll a log that does not exist
    // yet.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process catches SIGTERM: its stop handler is in place, so a
// SIGTERM from now on stops it the clean way rather than by the default
// action. A slow start (a loaded machine, the sanitizer build) can take well
// over a second to get there.
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that is gone has no status file. The answer is then false, and a polling caller
    // runs into its time limit.
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The field is a hexadecimal mask in which signal n has bit n - 1. SIGTERM is 15 on
            // Linux, so bit 14 is tested: a mask of 4000 gives true, a mask of 0 gives false.
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

QProcessEnvironment programEnvironment(const TempDataFolder &folder)
{
    // A copy of this process's own variables as they are at the time of the call. The offscreen
    // platform lets the program open its window without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVRIX_DATA_FOLDER"), folder.dataFolder());
    return environment;
}
} // namespace

class HostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the program must have started, still be running after a second, and catch
    // SIGTERM before the signal is sent. Sent earlier, the default action would kill it and
    // QProcess would report CrashExit.
    void stopsCleanlyOnSigterm()
    {
        TempDataFolder folder; // HOME and the XDG folders of this process, inherited by the program
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TAVRIX_DATA_FOLDER"), folder.dataFolder());

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TAVRIX_PROGRAM_PATH), {});
        QVERIFY2(program.waitForStarted(5000), qPrintable(program.errorString()));

        // Still running a second later: it came up and waits in its event loop.
        const bool ended = TestWait::waitUntil([&] { return program.state() == QProcess::NotRunning; }, 1s);
        // Here the awaited condition is the bad outcome, so a passing run spends the whole second.
        QVERIFY2(!ended, program.readAll().constData());

        QVERIFY2(TestWait::waitUntil([&] { return catchesSigterm(program.processId()); }, 20s),
            "the program never set up its stop handler");
        program.terminate(); // SIGTERM
        QVERIFY2(TestWait::waitUntil([&] { return program.state() == QProcess::NotRunning; }, 20s),
            "the program did not stop on SIGTERM");
        // Read once into a variable, because readAll empties the buffer and both checks below show
        // the output.
        const QByteArray output = program.readAll();
        // The exit code is only meaningful after a normal exit, so the status is checked first.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(
            program.exitCode() == 0, (QByteArray::number(program.exitCode()) + '\n' + output).constData());
    }

    // Both processes get the same data folder, which holds the channel file and the log. The
    // second is started only once the channel file exists; before that, the first might not be
    // listening yet and the start could not be handed over.
    void aSecondStartHandsOverToTheRunningProgramAndEndsWithZero()
    {
        TempDataFolder folder;
        const QString log = QDir(folder.dataFolder()).filePath(QStringLiteral("error_tracking.log"));
        QProcess first;
        first.setProcessEnvironment(programEnvironment(folder));
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QStringLiteral(TAVRIX_PROGRAM_PATH), {});
        QVERIFY2(first.waitForStarted(5000), qPrintable(first.errorString()));
        // The first one listens for later starts once its start-up has run.
        const QString channel = QDir(folder.dataFolder()).filePath(QStringLiteral("tavrix_windows_app"));
        QVERIFY2(TestWait::waitUntil([&] { return QFileInfo::exists(channel); }, 30s),
            first.readAll().constData());

        QProcess second;
        second.setProcessEnvironment(programEnvironment(folder));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(TAVRIX_PROGRAM_PATH), {});
        QVERIFY2(second.waitForStarted(5000), qPrintable(second.errorString()));
        QVERIFY2(TestWait::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30s),
            "the second start did not end");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAll().constData());

        // The first one runs on and has brought its window forward.
        QVERIFY2(TestWait::waitUntil(
                     [&] {
                         // The log is read afresh on each poll, because the line may be written
                         // only after the second process has ended.
                         return readAll(log).contains(
                             "Another start of the program brought this window forward");
                     },
                     20s),
            readAll(log).constData());
        QCOMPARE(first.state(), QProcess::Running);
        // Its start said that there is no cloud project and went on.
        QVERIFY(readAll(log).contains("Cloud project: no project is configured"));

        QVERIFY(TestWait::waitUntil([&] { return catchesSigterm(first.processId()); }, 20s));
        first.terminate();
        QVERIFY(TestWait::waitUntil([&] { return first.state() == QProcess::NotRunning; }, 20s));
        QCOMPARE(first.exitCode(), 0);
    }

    // A copy of the program in a folder of its own, with or without the
    // application's folders beside it.
    void exitCodeFollowsTheProgramFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("runs");
        // mkpath creates parent folders as well, so the single entry data/assets yields both
        // folders, while the last row stops at data.
        QTest::newRow("complete") << QStringList {QStringLiteral("data/assets")} << true;
        QTest::newRow("no data folder") << QStringList() << false;
        QTest::newRow("no assets folder") << QStringList {QStringLiteral("data")} << false;
    }

    // With complete folders the program must keep running until SIGTERM and then return 0.
    // Otherwise it must end on its own with 1 and a message containing "is missing".
    void exitCodeFollowsTheProgramFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, runs);
        TempDataFolder data;
        QTemporaryDir programFolder;
        const QString program = QDir(programFolder.path()).filePath(QStringLiteral("tavrix"));
        // QFile::copy carries the permissions over, so the copy can be executed.
        QVERIFY(QFile::copy(QStringLiteral(TAVRIX_PROGRAM_PATH), program));
        for (const QString &folder : folders) {
            QVERIFY(QDir(programFolder.path()).mkpath(folder));
        }

        QProcess process;
        process.setProcessEnvironment(programEnvironment(data));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
        const auto ended = [&] { return process.state() == QProcess::NotRunning; };
        if (runs) {
            QVERIFY2(!TestWait::waitUntil(ended, 1s), process.readAll().constData());
            QVERIFY2(TestWait::waitUntil([&] { return catchesSigterm(process.processId()); }, 20s),
                "the program never set up its stop handler");
            process.terminate();
        }
        QVERIFY2(TestWait::waitUntil(ended, 20s), "the program did not end");
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(process.exitCode() == (runs ? 0 : 1),
            (QByteArray::number(process.exitCode()) + '\n' + output).constData());
        // With merged channels the message is found whichever stream it was written to.
        if (!runs) {
            QVERIFY2(output.contains("is missing"), output.constData());
        }
    }

    // The expected texts are written out, so a new version number needs this test changed with it.
    // 2.5.0+1 appears as 2,5,0,1 in the numeric fields and unchanged in the quoted ones.
    void versionResourceAndManifestComeFromTheOneVersion()
    {
        const QByteArray script = readAll(QStringLiteral(TAVRIX_RESOURCE_SCRIPT));
        QVERIFY(!script.isEmpty());
        // Each entry is searched as exact text, spacing included. The block name 040904e4 has to
        // agree with the Translation entry: 0x0409 is its first value, and 0x04e4 is 1252.
        for (const QByteArray &line : {QByteArray("101 ICON"), QByteArray("FILEVERSION 2,5,0,1"),
                 QByteArray("PRODUCTVERSION 2,5,0,1"), QByteArray("VALUE \"FileVersion\", \"2.5.0+1\""),
                 QByteArray("VALUE \"ProductVersion\", \"2.5.0+1\""),
                 QByteArray("VALUE \"ProductName\", \"tavrix\""),
                 QByteArray("VALUE \"InternalName\", \"tavrix\""),
                 QByteArray("VALUE \"OriginalFilename\", \"tavrix.exe\""), QByteArray("BLOCK \"040904e4\""),
                 QByteArray("VALUE \"Translation\", 0x409, 1252")}) {
            QVERIFY2(script.contains(line), line.constData());
        }
        const QByteArray manifest = readAll(QStringLiteral(TAVRIX_MANIFEST));
        QVERIFY(manifest.contains("level=\"asInvoker\" uiAccess=\"false\""));
        QVERIFY(manifest.contains(">PerMonitorV2</dpiAwareness>"));
        QVERIFY(manifest.contains("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")); // Windows 10

        // What the application reads of it: the version before "+", the build after it.
        QCOMPARE(QStringLiteral(TAVRIX_VERSION_TEXT), QStringLiteral("2.5.0+1"));
        QCOMPARE(TestWait::waitFor(getAppVersion(), 5s), QStringLiteral("2.5.0"));
        QCOMPARE(TestWait::waitFor(getAppBuildNumber(), 5s), QStringLiteral("1"));
    }

    // An empty intersection also results when a symbol list is empty or the names never match. The
    // size check and the lookup in the interface archive rule that out for the widgets list before
    // the core archive is judged.
    void coreUsesNothingFromQtWidgets()
    {
        const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
        if (nm.isEmpty()) {
            QSKIP("nm is not installed");
        }
        // The dynamic table is still there in a stripped shared library. Only strong symbols
        // count, since a match on a weak copy of shared inline code would not prove a use of
        // widgets.
        const QSet<QByteArray> widgets = symbols(nm,
            {QStringLiteral("--dynamic"), QStringLiteral("--defined-only"),
                QStringLiteral(TAVRIX_WIDGETS_LIBRARY)},
            true);
        QVERIFY(widgets.size() > 1000);

        // The check sees a use where there is one: the interface library is built on widgets.
        QVERIFY(!widgetsSymbolsUsedBy(nm, QStringLiteral(TAVRIX_APP_UI_ARCHIVE), widgets).isEmpty());

        const QSet<QByteArray> used
            = widgetsSymbolsUsedBy(nm, QStringLiteral(TAVRIX_APP_CORE_ARCHIVE), widgets);
        QByteArray names;
        for (const QByteArray &name : used) {
            names += name + '\n';
        }
        QVERIFY2(used.isEmpty(), ("app_core uses QtWidgets:\n" + names).constData());
    }
};

// This main creates a QCoreApplication, which is enough for QProcess and needs no display for the
// test itself.
QTEST_GUILESS_MAIN(HostTest)
#include "tst_host.moc"
