/*
 * Checks how a locale name or a QLocale is turned into the Arabic or the English text table, and
 * which table is active while the program runs. The lookup tests call lookupAppLocalizations
 * directly, while the later ones go through AppLocalizations::of() and tx(), first without and
 * then with a ServiceRegistry in scope. A test with a _data twin runs once per row of it. The last
 * tests cover filling the placeholders of a TextPair.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_delegate.h"
#include "l10n/texts/common_texts.h"
#include "l10n/unsupported_locale_error.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QTest>

namespace {
// The placeholder stands inside the English sentence but at the end of the Arabic one, so the
// argument can only be filled in once the language is chosen.
constexpr TextPair digitsText {"Enter the %s digits", "أدخل الأرقام الـ %s"};
}

class TestLocalizations : public QObject
{
    Q_OBJECT

private slots:
    void lookupChoosesByLanguageCode_data()
    {
        // The rows mix underscore, hyphen and bare codes, since only the language part may decide:
        // en_US and en-GB both give English.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("english");
        QTest::newRow("ar_SA") << QStringLiteral("ar_SA") << false;
        QTest::newRow("ar") << QStringLiteral("ar") << false;
        QTest::newRow("en_US") << QStringLiteral("en_US") << true;
        QTest::newRow("en-GB") << QStringLiteral("en-GB") << true;
        QTest::newRow("en") << QStringLiteral("en") << true;
    }

    void lookupChoosesByLanguageCode()
    {
        QFETCH(QString, name);
        QFETCH(bool, english);
        QCOMPARE(lookupAppLocalizations(name).isEnglish(), english);
        // QLocale fills in a territory for a bare "ar" or "en", so this overload too has to choose
        // by language alone.
        QCOMPARE(lookupAppLocalizations(QLocale(name)).isEnglish(), english);
        QVERIFY(AppLocalizationsDelegate::isSupported(QLocale(name)));
    }

    void lookupOfAnotherLanguageNamesIt_data()
    {
        // Persian is written in the Arabic script but is another language, so fa_IR must be
        // refused. "zz" has to reach the error as text, because QLocale turns a name it does not
        // know into the C locale.
        QTest::addColumn<QString>("name");
        QTest::newRow("fr") << QStringLiteral("fr");
        QTest::newRow("fa_IR") << QStringLiteral("fa_IR");
        QTest::newRow("unknown") << QStringLiteral("zz");
    }

    void lookupOfAnotherLanguageNamesIt()
    {
        QFETCH(QString, name);
        try {
            lookupAppLocalizations(name);
            // Reached only when the lookup did not throw; without it the test would pass in
            // silence.
            QFAIL("an unsupported locale was accepted");
        } catch (const UnsupportedLocaleError &error) {
            // The name must stand in the message in double quotes and exactly as it was passed, so
            // "fa_IR" keeps its territory.
            QVERIFY2(
                QString::fromUtf8(error.what()).contains(QStringLiteral("\"%1\"").arg(name)), error.what());
        }
    }

    void lookupOfAQLocaleNamesIt()
    {
        const QLocale french(QLocale::French);
        QVERIFY(!AppLocalizationsDelegate::isSupported(french));
        // The macro proves the type but does not hand over the exception, hence the second call
        // below to read the message. It also has to come first, as that try block would end
        // quietly if nothing were thrown.
        QVERIFY_THROWS_EXCEPTION(UnsupportedLocaleError, lookupAppLocalizations(french));
        try {
            lookupAppLocalizations(french);
        } catch (const UnsupportedLocaleError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("fr")), error.what());
        }
    }

    void theDelegate()
    {
        QVERIFY(!AppLocalizationsDelegate::shouldReload());
        QCOMPARE(AppLocalizationsDelegate::supportedLocales().size(), 2);
        QCOMPARE(AppLocalizationsDelegate::supportedLocales().at(0).language(), QLocale::Arabic);
        QCOMPARE(AppLocalizationsDelegate::supportedLocales().at(1).language(), QLocale::English);
        QVERIFY(AppLocalizationsDelegate::load(QLocale(QLocale::English)).isEnglish());
    }

    void arabicWithoutARegistry()
    {
        QVERIFY(!AppNavigationHandler::hasBuildContext());
        QVERIFY(!AppLocalizations::of().isEnglish());
        QCOMPARE(tx(Texts::Common::next), QStringLiteral("التالي"));
    }

    void theActiveLanguageIsTheSettingsLocale()
    {
        // Locals are destroyed in reverse order, so the data folder, declared first, outlives the
        // registry and its services.
        TempDataFolder folder;
        ServiceRegistry registry;
        registerAppServices(registry);
        auto &settings = registry.read<AppSettingsProvider>();

        QCOMPARE(tx(Texts::Common::next), QStringLiteral("التالي"));
        TestWait::waitFor(settings.changeCurrentSelectedLanguage(QLocale(QLocale::English)));
        QVERIFY(AppLocalizations::of().isEnglish());
        QVERIFY(AppLocalizations::of(AppNavigationHandler::getBuildContext()).isEnglish());
        QCOMPARE(tx(Texts::Common::next), QStringLiteral("Next"));
        // The language was set to English just before, so this toggle has to lead back to Arabic.
        TestWait::waitFor(settings.toggleLanguage());
        QCOMPARE(tx(Texts::Common::next), QStringLiteral("التالي"));
    }

    void placeholdersAreFilledAfterTheChoice_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << true << QStringLiteral("Enter the 6 digits");
        QTest::newRow("arabic") << false << QStringLiteral("أدخل الأرقام الـ 6");
    }

    void placeholdersAreFilledAfterTheChoice()
    {
        QFETCH(bool, english);
        QFETCH(QString, expected);
        const AppLocalizations &table
            = lookupAppLocalizations(english ? QStringLiteral("en") : QStringLiteral("ar"));
        QCOMPARE(table.format(digitsText, 6), expected);
    }

    void formatTakesArgumentsInTurn()
    {
        const AppLocalizations &english = lookupAppLocalizations(QStringLiteral("en"));
        // "%%" yields one percent sign and uses up no argument: "a" fills the first %s, 3 the
        // second, and 100%% becomes 100%.
        constexpr TextPair two {"%s of %s (100%%)", "%s من %s"};
        QCOMPARE(english.format(two, QStringLiteral("a"), 3), QStringLiteral("a of 3 (100%)"));
        // A placeholder without an argument stays as written.
        QCOMPARE(english.format(two, "only"), QStringLiteral("only of %s (100%)"));
    }
};

QTEST_MAIN(TestLocalizations)
#include "tst_localizations.moc"
