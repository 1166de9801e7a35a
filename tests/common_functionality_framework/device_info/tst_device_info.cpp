/*
 * Checks how the program describes itself and its machine: version text split into version and
 * build, the machine id read from a file, and the location permission status. The pure helpers are
 * tested with fixed input, and the asynchronous getters are then awaited and compared with the
 * same kind of values. Results that depend on the machine are checked only as far as every machine
 * can satisfy them.
 */
#include "common_functionality_framework/device_info.h"
#include "common_functionality_framework/location_permission_handler.h"
#include "support/wait_for.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DeviceInfoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("version and build")
            << QStringLiteral("2.5.0+1") << QStringLiteral("2.5.0") << QStringLiteral("1");
        QTest::newRow("no build") << QStringLiteral("2.5.0") << QStringLiteral("2.5.0") << QString();
        // The split is at the first plus sign only, so "2.5.0+1+x" gives the build "1+x" and loses
        // nothing.
        QTest::newRow("two plus signs")
            << QStringLiteral("2.5.0+1+x") << QStringLiteral("2.5.0") << QStringLiteral("1+x");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void versionParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, build);
        QCOMPARE(appVersionOf(text), version);
        QCOMPARE(appBuildNumberOf(text), build);
    }

    void theProgramsVersion()
    {
        // These literals have to change together with the program's own version, here 2.5.0+1.
        QCOMPARE(TestWait::waitFor(getAppVersion()), QStringLiteral("2.5.0"));
        QCOMPARE(TestWait::waitFor(getAppBuildNumber()), QStringLiteral("1"));
    }

    // Three outcomes are kept apart: an absent file gives an empty string, a readable one its
    // content, and one that cannot be read gives nullopt.
    void machineIdFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("machine-id"));
        QCOMPARE(machineIdFromFile(path), QString()); // no file: no value

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The trailing newline must not become part of the id, as the comparison below shows.
        file.write("0123456789abcdef0123456789abcdef\n");
        file.close();
        QCOMPARE(machineIdFromFile(path), QStringLiteral("0123456789abcdef0123456789abcdef"));

        // A folder in its place cannot be read as the id.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QCOMPARE(machineIdFromFile(dir.filePath(QStringLiteral("folder"))), std::nullopt);
    }

    void theStationsMachineId()
    {
        const auto id = TestWait::waitFor(getAppId());
        QVERIFY(id.has_value());
        // Without this file the test asks only that some id is returned.
        if (QFile::exists(QStringLiteral("/etc/machine-id"))) {
            QCOMPARE(*id, machineIdFromFile(QStringLiteral("/etc/machine-id")).value_or(QString()));
        }
    }

    void locationPermissionIsAnHonestStatus()
    {
        // Either answer is accepted, since it depends on the machine; permanentlyDenied would fail
        // here and is checked only through its text.
        const auto status = TestWait::waitFor(LocationPermissionHandler::requestLocationPermission());
        QVERIFY(status == LocationPermissionStatus::granted || status == LocationPermissionStatus::denied);
        QCOMPARE(locationPermissionStatusText(LocationPermissionStatus::permanentlyDenied),
            QStringLiteral("permanentlyDenied"));
    }
};

QTEST_GUILESS_MAIN(DeviceInfoTest)
#include "tst_device_info.moc"
