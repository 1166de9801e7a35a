/*
 * Wraps the process-wide QNetworkInformation instance. The constructor loads a backend if none is
 * there yet and relays its changes, while isOnline() asks the instance afresh on each call.
 */
#include "common_functionality_framework/native_plugins/connectivity_plugin.h"

#include <QNetworkInformation>

ConnectivityPlugin::ConnectivityPlugin(QObject *parent)
    : QObject(parent)
{
    m_available = QNetworkInformation::instance() != nullptr || QNetworkInformation::loadDefaultBackend();
    if (auto *information = QNetworkInformation::instance()) {
        connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this] { Q_EMIT connectivityChanged(isOnline().value_or(false)); });
    }
}

std::optional<bool> ConnectivityPlugin::isOnline() const
{
    const auto *information = QNetworkInformation::instance();
    if (information == nullptr || information->reachability() == QNetworkInformation::Reachability::Unknown) {
        return std::nullopt;
    }
    // Only full reachability counts: Local, Site and Disconnected all give false.
    return information->reachability() == QNetworkInformation::Reachability::Online;
}
