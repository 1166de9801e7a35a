#pragma once

#include "data/providers/client_side/connection_check_timers.h"
#include "data/providers/client_side/station_link_environment.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

class CashierSideForClientScreenProvider;
class ClientSideScreenProvider;
class KdsProvider;
class KdsProviderCashierSide;
class NearPayProvider;
class PaymentTerminalProvider;

// The services of one station that speak on the links between stations,
// with their environment, the keep-alive timers of the display link and the
// failed-check counts of its peers. The program has one (standard(), whose
// services are those of the root context); a test builds one per simulated
// station and attaches that station's own service objects.
class StationLink
{
public:
    explicit StationLink(
        std::shared_ptr<StationLinkEnvironment> environment = StationLinkEnvironment::empty());
    ~StationLink();
    StationLink(const StationLink &) = delete;
    StationLink &operator=(const StationLink &) = delete;

    static std::shared_ptr<StationLink> standard();

    StationLinkEnvironment &environment() const { return *m_environment; }

    // The station's services; none when absent.
    ClientSideScreenProvider *display() const;
    CashierSideForClientScreenProvider *cashier() const;
    NearPayProvider *nearPay() const;
    PaymentTerminalProvider *paymentTerminal() const;
    KdsProvider *kds() const;
    KdsProviderCashierSide *kdsCashier() const;

    void attach(ClientSideScreenProvider *service);
    void attach(CashierSideForClientScreenProvider *service);
    void attach(NearPayProvider *service);
    void attach(PaymentTerminalProvider *service);
    void attach(KdsProvider *service);
    void attach(KdsProviderCashierSide *service);

    ConnectionCheckTimers timers;
    // Consecutive failed checks by peer unique id; a successful check and
    // every new pairing set a peer's count back to 0.
    QHash<QString, int> failTimesWithDevice;

private:
    std::shared_ptr<StationLinkEnvironment> m_environment;
    bool m_fromRegistry = false;
    QPointer<ClientSideScreenProvider> m_display;
    QPointer<CashierSideForClientScreenProvider> m_cashier;
    QPointer<NearPayProvider> m_nearPay;
    QPointer<PaymentTerminalProvider> m_paymentTerminal;
    QPointer<KdsProvider> m_kds;
    QPointer<KdsProviderCashierSide> m_kdsCashier;
};
