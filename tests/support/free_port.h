#pragma once

#include <QHostAddress>
#include <QList>

// A TCP port that is free on every one of the addresses, probed and
// released again, so that test programs running side by side listen on ports
// of their own instead of meeting on a fixed one. 0 when none was found.
quint16 freeLoopbackPort(const QList<QHostAddress> &addresses);
