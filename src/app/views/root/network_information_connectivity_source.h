#pragma once

#include "views/root/connectivity_source.h"

// The connectivity changes the system reports through QNetworkInformation:
// a change of reachability or of the transport medium. Without a backend
// of the system's network information it never reports anything.
class NetworkInformationConnectivitySource : public ConnectivitySource
{
    Q_OBJECT

public:
    explicit NetworkInformationConnectivitySource(QObject *parent = nullptr);

    // The kinds as the system reports them now; empty when it does not know.
    static QList<ConnectivityResult> currentKinds();

private:
    void report();
};
