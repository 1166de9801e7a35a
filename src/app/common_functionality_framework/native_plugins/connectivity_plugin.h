#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QObject>

#include <optional>

// Whether the station is online, and a signal when that changes, from the
// system's network information (QNetworkInformation).
class ConnectivityPlugin : public QObject, public NativePlugin
{
    Q_OBJECT
public:
    explicit ConnectivityPlugin(QObject *parent = nullptr);

    // False when the system offers no network information at all.
    bool isAvailable() const { return m_available; }
    // None when the system does not know.
    std::optional<bool> isOnline() const;

Q_SIGNALS:
    void connectivityChanged(bool online);

private:
    bool m_available = false;
};
