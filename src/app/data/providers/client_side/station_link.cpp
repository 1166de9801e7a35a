/*
 * Gives the handlers and providers of one station a common place to find each other and their
 * environment. A service is either attached by hand or, on the standard link only, looked up in
 * the program's registry. Links built directly see just what was attached to them, so several
 * stations can exist in one process without mixing their services.
 */
#include "data/providers/client_side/station_link.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/payment_terminal_provider.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/near_pay/near_pay_provider.h"

namespace {

// An attached service wins over the registry. QPointer turns null when its object is destroyed, so
// a dead service leads to a registry lookup on the standard link and to null on others; callers
// must test the result.
template<class T> T *attachedOrFound(const QPointer<T> &attached, bool fromRegistry)
{
    if (attached) {
        return attached.data();
    }
    return fromRegistry ? MainApiController::findService<T>() : nullptr;
}

} // namespace

StationLink::StationLink(std::shared_ptr<StationLinkEnvironment> environment)
    : m_environment(environment ? std::move(environment) : StationLinkEnvironment::empty())
{ }

StationLink::~StationLink() = default;

std::shared_ptr<StationLink> StationLink::standard()
{
    // A function-local static is initialized once, even when threads race to the first call, so
    // callers share one link.
    static const std::shared_ptr<StationLink> shared = [] {
        auto link = std::make_shared<StationLink>(StationLinkEnvironment::standard());
        // Set before the link is handed out; without it, display(), cashier() and the other
        // getters would see attached services only.
        link->m_fromRegistry = true;
        return link;
    }();
    return shared;
}

ClientSideScreenProvider *StationLink::display() const
{
    return attachedOrFound(m_display, m_fromRegistry);
}

CashierSideForClientScreenProvider *StationLink::cashier() const
{
    return attachedOrFound(m_cashier, m_fromRegistry);
}

NearPayProvider *StationLink::nearPay() const
{
    return attachedOrFound(m_nearPay, m_fromRegistry);
}

PaymentTerminalProvider *StationLink::paymentTerminal() const
{
    return attachedOrFound(m_paymentTerminal, m_fromRegistry);
}

KdsProvider *StationLink::kds() const
{
    return attachedOrFound(m_kds, m_fromRegistry);
}

KdsProviderCashierSide *StationLink::kdsCashier() const
{
    return attachedOrFound(m_kdsCashier, m_fromRegistry);
}

void StationLink::attach(ClientSideScreenProvider *service)
{
    // The link does not own the service, and a later attach of the same type replaces the earlier
    // one.
    m_display = service;
}

void StationLink::attach(CashierSideForClientScreenProvider *service)
{
    m_cashier = service;
}

void StationLink::attach(NearPayProvider *service)
{
    m_nearPay = service;
}

void StationLink::attach(PaymentTerminalProvider *service)
{
    m_paymentTerminal = service;
}

void StationLink::attach(KdsProvider *service)
{
    m_kds = service;
}

void StationLink::attach(KdsProviderCashierSide *service)
{
    m_kdsCashier = service;
}
