#include "support/free_port.h"

#include <QTcpServer>

#include <memory>
#include <vector>

quint16 freeLoopbackPort(const QList<QHostAddress> &addresses)
{
    if (addresses.isEmpty()) {
        return 0;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer first;
        if (!first.listen(addresses.first(), 0)) {
            return 0;
        }
        const quint16 port = first.serverPort();
        std::vector<std::unique_ptr<QTcpServer>> others;
        bool free = true;
        for (qsizetype i = 1; i < addresses.size() && free; ++i) {
            others.push_back(std::make_unique<QTcpServer>());
            free = others.back()->listen(addresses.at(i), port);
        }
        if (free) {
            return port;
        }
    }
    return 0;
}
