#include "common_functionality_framework/app_auto_upgrader.h"
#include "common_functionality_framework/my_upgrader_messages.h"
#include "common_functionality_framework/shell_update_hooks.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;
using AppStore = AppAutoUpgrader::AppStore;

Q_DECLARE_METATYPE(AppStore)

class AppUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ShellUpdateHooks::reset(); }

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
        QCOMPARE(AppAutoUpgrader::currentStore(), AppStore::none);
        QCOMPARE(TestWait::waitFor(AppAutoUpgrader::shouldPrompt(), 1s), false);
    }

    void thePromptSpeaksArabic()
    {
        QCOMPARE(MyUpgraderMessages::languageCode(), QStringLiteral("ar"));
        QCOMPARE(MyUpgraderMessages::title(), QStringLiteral("تحديث التطبيق"));
        QCOMPARE(MyUpgraderMessages::body(), QStringLiteral("يوجد نسخة جديدة متاحة, الرجاء التحديث"));
        QCOMPARE(MyUpgraderMessages::title(true), QStringLiteral("App update"));
        QCOMPARE(MyUpgraderMessages::body(true),
            QStringLiteral("There is a new version available. Please update the app."));
        QVERIFY(MyUpgraderMessages::prompt().isEmpty());
    }

    void noticesAndTheDialogGoToTheShellsHooks()
    {
        QStringList seen;
        // Without a shell nothing fails.
        showAppPatchToast(AppPatchToastType::needRestart);
        removeAppPatchToast();
        showLoadUpdateDialog(
            QStringLiteral("12"), QStringLiteral("https://x/y.exe"), QStringLiteral("1.4.0"));

        ShellUpdateHooks::setShowAppPatchToast([&](AppPatchToastType type) {
            seen.append(type == AppPatchToastType::needRestart ? QStringLiteral("restart")
                                                               : QStringLiteral("loading"));
        });
        ShellUpdateHooks::setRemoveAppPatchToast([&] { seen.append(QStringLiteral("removed")); });
        ShellUpdateHooks::setShowLoadUpdateDialog(
            [&](const QString &build, const QString &link, const QString &version) {
                seen.append(build + QLatin1Char(' ') + link + QLatin1Char(' ') + version);
            });
        showAppPatchToast(AppPatchToastType::loadingUpdate);
        showAppPatchToast(AppPatchToastType::needRestart);
        removeAppPatchToast();
        showLoadUpdateDialog(
            QStringLiteral("12"), QStringLiteral("https://x/y.exe"), QStringLiteral("1.4.0"));
        QCOMPARE(seen, QStringList({"loading", "restart", "removed", "12 https://x/y.exe 1.4.0"}));
    }
};

QTEST_GUILESS_MAIN(AppUpdateTest)
#include "tst_app_update.moc"
