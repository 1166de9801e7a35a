/*
 * Turns a fixed table of names and registration functions into calls on the registry. Each table
 * entry either creates a plugin and gives it to the registrar it receives, or has no function and
 * only has its registrar requested. The window management entry differs from the other plugins in
 * needing the host window, which is passed down to it from registerNativePlugins.
 */
#include "native_plugin_registration.h"

#include "common_functionality_framework/native_plugins/audio_playback_plugin.h"
#include "common_functionality_framework/native_plugins/bluetooth_low_energy_plugin.h"
#include "common_functionality_framework/native_plugins/charset_conversion_plugin.h"
#include "common_functionality_framework/native_plugins/cloud_project_core_plugin.h"
#include "common_functionality_framework/native_plugins/connectivity_plugin.h"
#include "common_functionality_framework/native_plugins/geolocation_plugin.h"
#include "common_functionality_framework/native_plugins/native_plugin_registry.h"
#include "common_functionality_framework/native_plugins/permissions_plugin.h"
#include "common_functionality_framework/native_plugins/printing_plugin.h"
#include "common_functionality_framework/native_plugins/screen_information_plugin.h"
#include "common_functionality_framework/native_plugins/share_sheet_plugin.h"
#include "common_functionality_framework/native_plugins/single_instance_plugin.h"
#include "common_functionality_framework/native_plugins/thermal_printer_plugin.h"
#include "common_functionality_framework/native_plugins/url_launcher_plugin.h"
#include "views/window/window_management_plugin.h"

#include <QWidget>

#include <vector>

namespace {
using Registrar = NativePluginRegistry::Registrar;

// Fits plugins that can be built without arguments; one that needs a constructor argument gets its
// own lambda in rows(). The instance is handed over as a shared pointer, and the result is true
// whenever no exception leaves the function.
template<class T> bool registerFacility(Registrar &registrar)
{
    registrar.registerPlugin(std::make_shared<T>());
    return true;
}

const QString errorTrackingName = QStringLiteral("error_tracking");

// One table entry; the name is the key under which the registry is asked for a registrar.
struct Row
{
    QString name;
    // None for the row that only obtains its registrar.
    NativePluginRegistry::Registration registration;
};

// The order of the entries is the order of registration, so moving a line changes when that
// facility is registered. The table is built anew on each call because one entry depends on the
// window.
std::vector<Row> rows(QWidget &hostWindow)
{
    // A pointer for the lambda below to capture by value, so it does not refer to a local of this
    // function after the return.
    QWidget *window = &hostWindow;
    return {
        {QStringLiteral("audio_playback"), registerFacility<AudioPlaybackPlugin>},
        {QStringLiteral("charset_conversion"), registerFacility<CharsetConversionPlugin>},
        {QStringLiteral("connectivity"), registerFacility<ConnectivityPlugin>},
        {QStringLiteral("cloud_project_core"), registerFacility<CloudProjectCorePlugin>},
        {QStringLiteral("thermal_printers"), registerFacility<ThermalPrinterPlugin>},
        {QStringLiteral("geolocation"), registerFacility<GeolocationPlugin>},
        {QStringLiteral("permissions"), registerFacility<PermissionsPlugin>},
        {QStringLiteral("printing"), registerFacility<PrintingPlugin>},
        {QStringLiteral("screen_information"), registerFacility<ScreenInformationPlugin>},
        {errorTrackingName, {}},
        {QStringLiteral("share_sheet"), registerFacility<ShareSheetPlugin>},
        {QStringLiteral("bluetooth_low_energy"), registerFacility<BluetoothLowEnergyPlugin>},
        {QStringLiteral("url_launcher"), registerFacility<UrlLauncherPlugin>},
        {QStringLiteral("window_management"),
            [window](Registrar &registrar) {
                // The plugin does not own the window; it watches it through a QPointer.
                registrar.registerPlugin(std::make_shared<WindowManagementPlugin>(window));
                return true;
            }},
        {QStringLiteral("single_instance"), registerFacility<SingleInstancePlugin>},
    };
}
} // namespace

void registerNativePlugins(NativePluginRegistry &registry, QWidget &hostWindow)
{
    for (const Row &row : rows(hostWindow)) {
        // An entry written with {} holds an empty function, which tests false here and must not be
        // called.
        if (row.registration) {
            registry.registerWith(row.name, row.registration);
        } else {
            registry.registrarFor(row.name);
        }
    }
}
