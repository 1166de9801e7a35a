/*
 * Tells whether this station is a payment terminal and passes a cashier's card payment on to one.
 * The role comes from the logged-in user, the terminal from the link's NearPayProvider, and both
 * are asked anew on each call.
 */
#include "data/providers/client_side/payment_terminal_provider.h"

#include "data/providers/client_side/handlers/payment_between_devices_apis_handlers.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/near_pay/near_pay_provider.h"

PaymentTerminalProvider::PaymentTerminalProvider(QObject *parent)
    : MainApiController(parent)
    , m_link(StationLink::standard())
{ }

PaymentTerminalProvider::~PaymentTerminalProvider() = default;

void PaymentTerminalProvider::setLink(std::shared_ptr<StationLink> link)
{
    // A null link selects the standard one, so m_link is not left empty and link() can dereference
    // it.
    m_link = link ? std::move(link) : StationLink::standard();
    m_link->attach(this);
}

std::optional<User> PaymentTerminalProvider::user() const
{
    return m_link->environment().loggedInUser();
}

bool PaymentTerminalProvider::isThisPaymentTerminalDevice() const
{
    const auto staff = user();
    // With nobody logged in the station does not count as a payment terminal.
    return staff && staff->isPaymentTerminal();
}

bool PaymentTerminalProvider::_hasTerminal() const
{
    const auto *nearPay = m_link->nearPay();
    return nearPay && nearPay->hasTerminal();
}

QCoro::Task<NearPayPaymentResult> PaymentTerminalProvider::sendNearPayPaymentRequestToPaymentTerminal(
    QString customerReferenceNumber, bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId,
    QString shiftUuid, double amount, LinkedStation station)
{
    // The token is left at its default, none, so the receiving station looks up its own.
    co_return co_await PaymentBetweenDevicesApisHandlers::sendNearPayPaymentRequestToClient(m_link, station,
        customerReferenceNumber, loadFailReceipt, loadSuccessReceipt, shiftServerId, shiftUuid, amount);
}
