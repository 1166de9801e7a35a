#pragma once

#include <QList>
#include <QObject>

// A kind of network connection the station has now.
enum class ConnectivityResult { none, wifi, ethernet, mobile, bluetooth, vpn, other };

// Reports the list of the station's current connection kinds whenever it
// changes. The program's own source follows the system's network
// information; tests use a fake that emits by hand.
class ConnectivitySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ConnectivitySource() override;

Q_SIGNALS:
    // An empty list, or one with only `none`, means no connection.
    void connectivityChanged(const QList<ConnectivityResult> &kinds);
};
