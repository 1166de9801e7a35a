/*
 * Checks the language and device type kept by the settings provider, and how the language gets
 * into the preferences and back. Each test has its own data folder, preferences and recording
 * shell, whose window size decides the device type when the settings are initialised. Changes to
 * the language are written to the preferences, and the tests poll for the stored value. A second
 * provider object plays the part of the next run.
 */
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/recording_app_shell.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// The exact key under which the language is stored. The tests write and read it directly, so a
// changed key in the provider fails here instead of silently losing users' saved choice.
const QString storedKey = QStringLiteral("Instance of 'AppSettingsProvider'_currentLocale");

// The stored language as text, or no value if there is none, read past the provider under test.
std::optional<QString> storedLocale()
{
    return PreferencesFileStore::current()->text(storedKey);
}
} // namespace

class AppSettingsProviderTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<RecordingAppShell> m_shell;

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        m_shell = std::make_unique<RecordingAppShell>();
        // The storage is initialised after the folder has been made, so that it does not start on
        // other data.
        TestWait::waitFor(SharedPreferencesController::initializeStorage());
    }

    void cleanup()
    {
        // The order matters: pending work ends while the shell still exists, and the preferences
        // are closed before their folder goes.
        TestWait::settle(5s);
        m_shell.reset();
        TestWait::waitFor(PreferencesFileStore::close());
        m_folder.reset();
    }

    // These are the values before initSettings() has run, so neither the preferences nor the
    // window has had a say.
    void aNewObjectIsArabicTabletResumed()
    {
        AppSettingsProvider settings;
        QVERIFY(settings.isCurrentLocalArabic());
        QCOMPARE(settings.currentLocale().name().left(2), QStringLiteral("ar"));
        QVERIFY(settings.deviceType() == DeviceMobileType::tablet);
        QVERIFY(settings.firstWidgetLifeCycleState() == AppLifecycleState::resumed);
    }

    void theStoredLanguageIsLoaded_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("arabic");
        // Just the text "1" gives English. Other numbers, a language code or no value at all fall
        // back to Arabic.
        QTest::newRow("1") << QStringLiteral("1") << false;
        QTest::newRow("0") << QStringLiteral("0") << true;
        QTest::newRow("2") << QStringLiteral("2") << true;
        QTest::newRow("-1") << QStringLiteral("-1") << true;
        QTest::newRow("en") << QStringLiteral("en") << true;
        QTest::newRow("nothing") << QString() << true;
    }

    void theStoredLanguageIsLoaded()
    {
        QFETCH(QString, stored);
        QFETCH(bool, arabic);
        // The null text of the last data row means that nothing is written, as on a first start.
        if (!stored.isNull()) {
            PreferencesFileStore::current()->setText(storedKey, stored);
        }
        AppSettingsProvider settings;
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        TestWait::waitFor(settings.initSettings());
        QCOMPARE(settings.isCurrentLocalArabic(), arabic);
        // Loading signals one change even when the language stays the Arabic it started with.
        QCOMPARE(changed.size(), 1);
    }

    void aStoredValueThatIsNotTextStartsInArabic()
    {
        // The integer 1 is not the text "1", so it does not select English and must not make the
        // loading fail.
        PreferencesFileStore::current()->setInteger(storedKey, 1);
        AppSettingsProvider settings;
        TestWait::waitFor(settings.initSettings());
        QVERIFY(settings.isCurrentLocalArabic());
    }

    void togglingSwitchesAndStoresEachTime()
    {
        AppSettingsProvider settings;
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        TestWait::waitFor(settings.toggleLanguage());
        QVERIFY(!settings.isCurrentLocalArabic());
        // Polled because the value may reach the preferences after the toggle has returned.
        // English is stored as "1" and Arabic as "0".
        QVERIFY(TestWait::waitUntil([] { return storedLocale() == QStringLiteral("1"); }, 1000ms));
        TestWait::waitFor(settings.toggleLanguage());
        QVERIFY(settings.isCurrentLocalArabic());
        QVERIFY(TestWait::waitUntil([] { return storedLocale() == QStringLiteral("0"); }, 1000ms));
        QCOMPARE(changed.size(), 2);

        // The next run starts in the language chosen last.
        TestWait::waitFor(settings.toggleLanguage());
        // Closing the preferences before the next object is made means that it has to load what
        // was really kept.
        TestWait::waitFor(PreferencesFileStore::close());
        AppSettingsProvider nextRun;
        TestWait::waitFor(nextRun.initSettings());
        QVERIFY(!nextRun.isCurrentLocalArabic());
    }

    void anUnsupportedLocaleChangesNothingButIsStoredAndTold()
    {
        AppSettingsProvider settings;
        // English is chosen first because Arabic is the default: a fallback to the default would
        // otherwise look the same as no change.
        TestWait::waitFor(settings.changeCurrentSelectedLanguage(QLocale(QLocale::English)));
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        TestWait::waitFor(settings.changeCurrentSelectedLanguage(QLocale(QLocale::French)));
        QVERIFY(!settings.isCurrentLocalArabic());
        QCOMPARE(changed.size(), 1);
        // What is stored is the language still in use, "1" for English, and not the French that
        // was asked for.
        QVERIFY(TestWait::waitUntil([] { return storedLocale() == QStringLiteral("1"); }, 1000ms));
        // A regional variant of a supported language is that language.
        TestWait::waitFor(
            settings.changeCurrentSelectedLanguage(QLocale(QLocale::Arabic, QLocale::SaudiArabia)));
        // Only the language part counts, so Arabic with a country switches from English to Arabic.
        QVERIFY(settings.isCurrentLocalArabic());
    }

    void theLayoutClassFollowsTheShorterSide_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("tablet");
        // The limit is 530 on the shorter side, and 530 itself is a tablet. A 1024 x 529.9 window
        // is a phone despite its width, because its height is the shorter side.
        QTest::newRow("529.9 wide") << QSizeF(529.9, 900) << false;
        QTest::newRow("530 wide") << QSizeF(530, 900) << true;
        QTest::newRow("529.9 high") << QSizeF(1024, 529.9) << false;
        QTest::newRow("1024 x 768") << QSizeF(1024, 768) << true;
    }

    void theLayoutClassFollowsTheShorterSide()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, tablet);
        // The rule is tested twice: directly by size, then through initSettings(), which has to
        // take the size from the shell.
        QCOMPARE(AppSettingsProvider::deviceTypeForSize(size) == DeviceMobileType::tablet, tablet);
        m_shell->setWindowLogicalSize(size);
        AppSettingsProvider settings;
        TestWait::waitFor(settings.initSettings());
        QCOMPARE(settings.deviceType() == DeviceMobileType::tablet, tablet);
    }

    void withoutAWindowTheDeviceIsATablet()
    {
        // Detected as a phone first, so that the check below sees a change.
        m_shell->setWindowLogicalSize(QSizeF(400, 800));
        AppSettingsProvider settings;
        TestWait::waitFor(settings.initSettings());
        QVERIFY(settings.deviceType() == DeviceMobileType::phone);
        m_shell->setWindowLogicalSize(std::nullopt);
        // A repeated initialisation detects the device type again, so it does not stick to the
        // phone found first.
        TestWait::waitFor(settings.initSettings());
        QVERIFY(settings.deviceType() == DeviceMobileType::tablet);
    }

    void theLayoutClassCanBeSetByHand()
    {
        AppSettingsProvider settings;
        QSignalSpy changed(&settings, &AppSettingsProvider::changed);
        // Takes effect at once and signals one change, with no initialisation needed before it.
        settings.changeDeviceTypeManually(DeviceMobileType::phone);
        QVERIFY(settings.deviceType() == DeviceMobileType::phone);
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(AppSettingsProviderTest)
#include "tst_app_settings_provider.moc"
