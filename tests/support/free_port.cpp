#include "support/free_port.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace {
// Above the system's range for outgoing connections (32768-60999 on Linux):
// a port the system handed out for listening could later be taken as the
// local end of some other test's connection, and a server that restarts on
// it mid-test would then fail to listen. Below the program's own fixed
// station port (65534).
constexpr int firstPort = 61000;
constexpr int portCount = 4000;
} // namespace

quint16 freeLoopbackPort(const QList<QHostAddress> &addresses)
{
    if (addresses.isEmpty()) {
        return 0;
    }
    // Test programs started side by side begin their search at different
    // places, so two of them rarely probe the same port at the same moment.
    // Each later call of the same program starts past the port the last one
    // gave, which may not be listened on yet.
    static int nextStep = 0;
    const int start = int((QCoreApplication::applicationPid() * 7919) % portCount);
    for (int step = nextStep; step < nextStep + portCount; ++step) {
        const auto port = quint16(firstPort + (start + step) % portCount);
        std::vector<std::unique_ptr<QTcpServer>> probes;
        bool free = true;
        for (qsizetype i = 0; i < addresses.size() && free; ++i) {
            probes.push_back(std::make_unique<QTcpServer>());
            free = probes.back()->listen(addresses.at(i), port);
        }
        if (free) {
            nextStep = step + 1;
            return port;
        }
    }
    return 0;
}
