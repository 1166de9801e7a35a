#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// The store-update prompt that the login, kitchen display and payment
// terminal screens carry. Only mobile app stores publish versions for it, and
// this program is never installed from one: it consults no store and never
// prompts. Installer updates are offered by WindowsAutoUpgraderProvider.
class AppAutoUpgrader
{
public:
    enum class AppStore { none, googlePlay, appleAppStore };

    // The store a system's product type ("android", "ios", "windows", ...)
    // installs from.
    static AppStore storeFor(const QString &productType);
    // The store of the system this program runs on.
    static AppStore currentStore();

    // Whether the screen should ask for a store update: never, without any
    // look-up.
    static QCoro::Task<bool> shouldPrompt();
};
