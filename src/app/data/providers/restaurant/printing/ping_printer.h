#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Whether something accepts a TCP connection on the port (a printer's 9100)
// of the address within the probe time-out; the connection is closed at
// once. An address that is not IPv4 answers false.
QCoro::Task<bool> pingPrinter(QString ip, quint16 port = 9100);
