/*
 * Picks the one IPv4 address the station uses on its local network. The system's adapters are
 * flattened into one candidate per address, unusable ones are dropped, and the lowest rank wins.
 * The choice takes its whole input as an argument and keeps no state, so it gives the same answer
 * for the same list.
 */
#include "data/providers/synchronization/network_interface_address_provider.h"

#include <QNetworkAddressEntry>

#include <limits>

namespace {
bool isPrivate(quint32 ip)
{
    return (ip >> 24) == 10 || (ip >> 20) == ((172u << 4) | 1u) || (ip >> 16) == ((192u << 8) | 168u);
}

int typeRank(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Wifi: return 0;
    case QNetworkInterface::Ethernet: return 1;
    case QNetworkInterface::Virtual: return 3;
    default: return 2;
    }
}
} // namespace

std::optional<QString> NetworkInterfaceAddressProvider::wifiIpv4() const
{
    QList<Candidate> candidates;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const auto &adapter : interfaces) {
        const auto entries = adapter.addressEntries();
        for (const auto &entry : entries) {
            candidates.append({adapter.type(), adapter.flags(), entry.ip()});
        }
    }
    return choose(candidates);
}

std::optional<QString> NetworkInterfaceAddressProvider::choose(const QList<Candidate> &candidates)
{
    std::optional<QString> best;
    int bestRank = std::numeric_limits<int>::max();
    for (const auto &candidate : candidates) {
        if (candidate.address.protocol() != QAbstractSocket::IPv4Protocol
            || candidate.type == QNetworkInterface::Loopback || candidate.address.isLoopback()
            || candidate.address.isLinkLocal() || candidate.address.isMulticast()
            || !candidate.flags.testFlag(QNetworkInterface::IsUp)
            || !candidate.flags.testFlag(QNetworkInterface::IsRunning)
            || candidate.flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const quint32 ip = candidate.address.toIPv4Address();
        if (ip == 0) {
            continue;
        }
        // The adapter type weighs 4 and the other two terms add at most 3, so they only order
        // addresses within one type. A public point-to-point address on Wifi ranks 3, still ahead
        // of a private wired one at 4.
        int rank = typeRank(candidate.type) * 4 + (isPrivate(ip) ? 0 : 2)
            + (candidate.flags.testFlag(QNetworkInterface::IsPointToPoint) ? 1 : 0);
        // Strictly smaller, so on equal ranks the earlier candidate stays.
        if (rank < bestRank) {
            bestRank = rank;
            best = QHostAddress(ip).toString();
        }
    }
    return best;
}
