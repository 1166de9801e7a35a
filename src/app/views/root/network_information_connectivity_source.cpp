/*
 * Translates the system's network state into connection kinds. The constructor has a backend
 * loaded if there is none and routes two system signals to report(), which reads the state afresh
 * through currentKinds() and emits it unless the reachability is unknown.
 */
#include "views/root/network_information_connectivity_source.h"

#include <QNetworkInformation>

NetworkInformationConnectivitySource::NetworkInformationConnectivitySource(QObject *parent)
    : ConnectivitySource(parent)
{
    // The instance is shared by the whole process, so a backend loaded elsewhere is reused. It can
    // still be null after loading, hence the second test below.
    if (QNetworkInformation::instance() == nullptr) {
        QNetworkInformation::loadDefaultBackend();
    }
    if (QNetworkInformation *information = QNetworkInformation::instance()) {
        connect(information, &QNetworkInformation::reachabilityChanged, this,
            &NetworkInformationConnectivitySource::report);
        connect(information, &QNetworkInformation::transportMediumChanged, this,
            &NetworkInformationConnectivitySource::report);
    }
}

QList<ConnectivityResult> NetworkInformationConnectivitySource::currentKinds()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (information == nullptr) {
        return {};
    }
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Unknown: return {};
    case QNetworkInformation::Reachability::Disconnected: return {ConnectivityResult::none};
    // Limited reach counts as connected too: Local over WiFi goes on to the medium and gives
    // {wifi}.
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online: break;
    }
    switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {ConnectivityResult::ethernet};
    case QNetworkInformation::TransportMedium::Cellular: return {ConnectivityResult::mobile};
    case QNetworkInformation::TransportMedium::WiFi: return {ConnectivityResult::wifi};
    case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectivityResult::bluetooth};
    case QNetworkInformation::TransportMedium::Unknown: break;
    }
    // Reachable over a medium the system does not name: this is other, not none, so listeners
    // still see a connection.
    return {ConnectivityResult::other};
}

void NetworkInformationConnectivitySource::report()
{
    const QList<ConnectivityResult> kinds = currentKinds();
    if (QNetworkInformation::instance() != nullptr
        && QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Unknown) {
        return; // the system does not know: nothing changed for us
    }
    // Nothing is compared with the last report, so when reachability and medium change together
    // listeners can receive the same list twice.
    Q_EMIT connectivityChanged(kinds);
}
