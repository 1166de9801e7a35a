#include "views/root/app_main.h"

#include "common_functionality_framework/error_tracking/error_tracking_client.h"
#include "common_functionality_framework/native_plugins/cloud_project_core_plugin.h"
#include "common_functionality_framework/native_plugins/native_plugin_registry.h"
#include "common_functionality_framework/native_plugins/single_instance_plugin.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"
#include "logic/app_paths.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "views/root/my_app.h"
#include "views/window/window_management_plugin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QWidget>

#include <optional>
#include <utility>

namespace {
QString textOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The client stays for the whole run once installed.
void initialiseErrorTracking()
{
    static std::shared_ptr<ErrorTrackingClient> client;
    if (!client) {
        client = ErrorTrackingClient::install();
    }
}

// This system has no cloud-project client: the start says so and goes on.
void initialiseCloudProject(NativePluginRegistry *plugins)
{
    const CloudProjectCorePlugin *core = plugins ? plugins->find<CloudProjectCorePlugin>() : nullptr;
    if (core == nullptr || !core->isConfigured()) {
        ErrorTracking::log(ErrorLevel::Info, QStringLiteral("Cloud project: no project is configured"));
    }
}

// What arrives from a later start is ignored; the window comes forward.
void bringWindowForward(WindowManagementPlugin *windowManagement)
{
    if (windowManagement == nullptr || windowManagement->window() == nullptr) {
        return;
    }
    QWidget *window = windowManagement->window();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    windowManagement->show();
    windowManagement->focus();
    ErrorTracking::log(
        ErrorLevel::Info, QStringLiteral("Another start of the program brought this window forward"));
}
} // namespace

QString singleInstanceIdentifier()
{
    const QString name = QStringLiteral("tavrix_windows_app");
#ifdef Q_OS_WIN
    return name;
#else
    const QString path = AppPaths::dataFile(name);
    // A local socket's path has a short limit: a deep data folder gets a
    // socket in the temporary folder named after it.
    if (path.toLocal8Bit().size() < 100) {
        return path;
    }
    const QByteArray hash
        = QCryptographicHash::hash(AppPaths::dataFolder().toUtf8(), QCryptographicHash::Sha256);
    return QDir::temp().filePath(name + QLatin1Char('_') + QString::fromLatin1(hash.toHex().left(16)));
#endif
}

SystemUiOverlayStyle defaultAppStatusBar()
{
    return SystemUiOverlayStyle {};
}

QCoro::Task<> setDeviceOrientationsToLandscape()
{
    co_return;
}

QCoro::Task<> setDeviceOrientationsToPortrait()
{
    co_return;
}

QCoro::Task<> appMain(QPointer<MyApp> root)
{
    std::optional<QString> failure;
    try {
        initialiseErrorTracking();
    } catch (const std::exception &error) {
        failure = QStringLiteral("Starting the error tracking failed: %1").arg(textOf(error));
    }
    if (failure) {
        co_await appReportErrorToServerAndFireBase(*std::exchange(failure, std::nullopt));
    }

    NativePluginRegistry *plugins = NativePluginRegistry::current();
    WindowManagementPlugin *windowManagement = plugins ? plugins->find<WindowManagementPlugin>() : nullptr;
    if (SingleInstancePlugin *guard = plugins ? plugins->find<SingleInstancePlugin>() : nullptr) {
        bool onlyInstance = true;
        try {
            onlyInstance = co_await guard->ensureSingleInstance(singleInstanceIdentifier(), {});
        } catch (const std::exception &error) {
            // Without the guard this instance still runs.
            failure = QStringLiteral("The single-instance guard failed: %1").arg(textOf(error));
        }
        if (failure) {
            co_await appReportErrorToServerAndFireBase(*std::exchange(failure, std::nullopt));
        }
        if (!onlyInstance) {
            // The running instance has been told; this one ends untouched.
            QCoreApplication::exit(0);
            co_return;
        }
        if (root) {
            QObject::connect(guard, &SingleInstancePlugin::messageReceived, root.data(),
                [windowManagement] { bringWindowForward(windowManagement); });
        }
    }
    if (!root) {
        co_return;
    }

    // Restored, sized, limited and centred, then shown with the focus.
    showWindowWithStartupOptions(windowManagement);
    // Fonts come from the program's own resources only; nothing downloads any.
    startDetached(setDeviceOrientationsToLandscape(), QStringLiteral("the landscape orientation"));
    // The status-bar style, immersive mode and keep-screen-on are requests
    // a desktop window has nothing to do for.
    try {
        initialiseCloudProject(plugins);
    } catch (const std::exception &error) {
        failure = QStringLiteral("Starting the cloud project failed: %1").arg(textOf(error));
    }
    if (failure) {
        co_await appReportErrorToServerAndFireBase(*std::exchange(failure, std::nullopt));
    }
    if (!root) {
        co_return;
    }

    auto registry = std::make_unique<ServiceRegistry>();
    registerAppServices(*registry);
    root->adoptRegistry(std::move(registry));
    root->start();
}
