/*
 * Checks three separate pieces of the update feature: which store belongs to a platform name, the
 * wording of the update prompt, and where update notices go. The store and wording tests call
 * static functions and compare plain values. The notice test works on the process-wide current
 * shell: it sends calls with none installed, then with a recording shell in scope, and reads back
 * what that shell kept. It needs to start with no shell installed and leaves none behind.
 */
#include "common_functionality_framework/app_auto_upgrader.h"
#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/my_upgrader_messages.h"
#include "support/recording_app_shell.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;
using AppStore = AppAutoUpgrader::AppStore;

// Lets the enum travel through QVariant as a table column. It has to stand before the first use of
// the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(AppStore)

class AppUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Desktop names map to no store and the two mobile names to different ones, so a lookup that
    // merely tells mobile from desktop would fail.
    void onlyMobileSystemsHaveAStore_data()
    {
        QTest::addColumn<QString>("productType");
        QTest::addColumn<AppStore>("store");
        QTest::newRow("windows") << "windows" << AppStore::none;
        QTest::newRow("debian") << "debian" << AppStore::none;
        QTest::newRow("android") << "android" << AppStore::googlePlay;
        QTest::newRow("ios") << "ios" << AppStore::appleAppStore;
    }
    void onlyMobileSystemsHaveAStore()
    {
        QFETCH(QString, productType);
        QFETCH(AppStore, store);
        QCOMPARE(AppAutoUpgrader::storeFor(productType), store);
    }

    void theStorePromptNeverAsks()
    {
        // Both expectations hold for a desktop run, where the current store is none and the prompt
        // therefore answers false.
        QCOMPARE(AppAutoUpgrader::currentStore(), AppStore::none);
        QCOMPARE(TestWait::waitFor(AppAutoUpgrader::shouldPrompt(), 1s), false);
    }

    void thePromptSpeaksArabic()
    {
        QCOMPARE(MyUpgraderMessages::languageCode(), QStringLiteral("ar"));
        QCOMPARE(MyUpgraderMessages::title(), QStringLiteral("تحديث التطبيق"));
        QCOMPARE(MyUpgraderMessages::body(), QStringLiteral("يوجد نسخة جديدة متاحة, الرجاء التحديث"));
        // The argument true selects English; the calls above show that Arabic is the default.
        QCOMPARE(MyUpgraderMessages::title(true), QStringLiteral("App update"));
        QCOMPARE(MyUpgraderMessages::body(true),
            QStringLiteral("There is a new version available. Please update the app."));
        QVERIFY(MyUpgraderMessages::prompt().isEmpty());
    }

    void noticesAndTheDialogGoToTheInstalledShell()
    {
        // Without a shell nothing fails.
        QVERIFY(!AppShell::installed());
        AppShell::current().showAppPatchToast(AppPatchToastType::needRestart);
        AppShell::current().removeAppPatchToast();
        AppShell::current().showLoadUpdateDialog(
            QStringLiteral("12"), QStringLiteral("https://x/y.exe"), QStringLiteral("1.4.0"));
        {
            // Constructing the recorder is enough to install it, and the inner block ends its life
            // before the last check.
            RecordingAppShell shell;
            QCOMPARE(&AppShell::current(), &shell);
            AppShell::current().showAppPatchToast(AppPatchToastType::loadingUpdate);
            AppShell::current().showAppPatchToast(AppPatchToastType::needRestart);
            AppShell::current().removeAppPatchToast();
            AppShell::current().showLoadUpdateDialog(
                QStringLiteral("12"), QStringLiteral("https://x/y.exe"), QStringLiteral("1.4.0"));
            // Removals are recorded in the same list as toasts, so this checks the order too. The
            // needRestart sent before the recorder existed is not replayed into it.
            QCOMPARE(shell.patchToasts(), QStringList({"loadingUpdate", "needRestart", "removed"}));
            QCOMPARE(shell.loadUpdateDialogs().size(), 1);
            QCOMPARE(shell.loadUpdateDialogs().first().build, QStringLiteral("12"));
            QCOMPARE(shell.loadUpdateDialogs().first().link, QStringLiteral("https://x/y.exe"));
            QCOMPARE(shell.loadUpdateDialogs().first().version, QStringLiteral("1.4.0"));
        }
        // Gone with the shell that installed it.
        QVERIFY(!AppShell::installed());
    }
};

QTEST_GUILESS_MAIN(AppUpdateTest)
#include "tst_app_update.moc"
