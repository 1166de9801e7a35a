/*
 * Runs the customer display's end of the link: it asks a cashier by address, takes the answer and
 * holds what that cashier then sends. Connecting stores a pending request in m_deviceConnectingTo
 * and sends it. An acceptance turns it into m_myTavrixDevice, starts the connection check and may
 * send stored card payments. The onReceive methods replace the mirrored order, menu or paid order
 * and notify listeners. disconnectFromCashier clears this state in one place, so nothing from one
 * cashier is left for the next.
 */
#include "data/providers/client_side/client_side_screen_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/app_toast.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>

using namespace std::chrono_literals;

ClientSideScreenProvider::ClientSideScreenProvider(QObject *parent)
    : MainApiController(parent)
    , m_link(StationLink::standard())
{ }

ClientSideScreenProvider::~ClientSideScreenProvider()
{
    // Stops just the client timer. The cashier timer on the same link belongs to the other
    // provider.
    m_link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::client);
}

void ClientSideScreenProvider::setLink(std::shared_ptr<StationLink> link)
{
    m_link = link ? std::move(link) : StationLink::standard();
    m_link->attach(this);
}

std::chrono::milliseconds ClientSideScreenProvider::pairingRequestLifetime()
{
    // Used at both ends: here for the deadline of a sent request, and by the cashier's provider
    // for its own deadline, counted from arrival.
    return NamedPeriods::get(QStringLiteral("stationLink.pairingRequest"), 10s);
}

void ClientSideScreenProvider::activateClientSide()
{
    m_isClientSide = true;
    // Drops the cashier held so far. A request that is still pending is not touched.
    m_myTavrixDevice.reset();
    notifyListeners();
}

void ClientSideScreenProvider::deactivatedClientSide()
{
    m_isClientSide = false;
    // False suppresses the notification inside, so listeners are told once, below, when the mode
    // and the cleared data agree.
    disconnectFromCashier(false);
    notifyListeners();
}

void ClientSideScreenProvider::connectToTavrixWithDevice(const LinkedStation &record)
{
    // The address is all that is used of the record. The one that is kept comes with the cashier's
    // answer.
    _connectToDevice(record.ip);
    notifyListeners();
}

void ClientSideScreenProvider::connectToTavrixWithIp(const QString &ip)
{
    _connectToDevice(ip.trimmed());
    notifyListeners();
}

void ClientSideScreenProvider::_connectToDevice(const QString &ip)
{
    const QHostAddress address(ip);
    // Accepts IPv4 literals alone: a host name gives a null address and "::1" another protocol.
    // Both return before a pending request is replaced.
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
        return;
    }
    DeviceConnectingTo request;
    // With a lifetime of 10 seconds, a request made at 12:00:00 ends at 12:00:10 on this device's
    // clock.
    request.timeout = TimeProvider::currentUTCMoment().addMSecs(pairingRequestLifetime().count());
    request.ip = address.toString();
    // The upper bound is exclusive, so the code runs from 10 to 99 and has two digits.
    request.confirmCode = int(QRandomGenerator::global()->bounded(10, 100));
    m_deviceConnectingTo = request;
    TaskScope::of(this).start(_sendConnectRequest(request), QStringLiteral("sending a pairing request"));
}

QCoro::Task<void> ClientSideScreenProvider::_sendConnectRequest(DeviceConnectingTo request)
{
    QPointer<ClientSideScreenProvider> self(this);
    const auto link = m_link;
    // The request is passed by value so it can be compared after the wait. If code 42 was followed
    // by a request with code 57 to the same address, a late rejection of 42 leaves 57 pending. An
    // acceptance is not handled here but in onReceivingConnectionResponseFromCashier.
    const bool rejected
        = co_await ClientSideScreenApisHandlers::sendConnectRequestToCashierDevice(link, request);
    // A rejection answers this request only, not a newer one.
    if (self && rejected && m_deviceConnectingTo && m_deviceConnectingTo->ip == request.ip
        && m_deviceConnectingTo->confirmCode == request.confirmCode) {
        disconnectFromCashier();
        link->environment().appShell().showMessageToast(AppToast::message(rejectedRequestText()));
    }
}

void ClientSideScreenProvider::disconnectFromCashier(bool useNotifyListeners)
{
    m_myTavrixDevice.reset();
    m_deviceConnectingTo.reset();
    m_ordersFromCashier.reset();
    m_productsSettingsFromCashier.reset();
    m_paidOrder.reset();
    m_link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::client);
    // The logout starts on each disconnect, even if no cashier was held, and is left out if the
    // link has no card terminal provider.
    if (auto *nearPay = m_link->nearPay()) {
        TaskScope::of(this).start(
            nearPay->logoutNearPayTerminal(), QStringLiteral("logging the card terminal out"));
    }
    if (useNotifyListeners) {
        notifyListeners();
    }
}

void ClientSideScreenProvider::onReceivingConnectionResponseFromCashier(
    bool accept, std::optional<LinkedStation> record)
{
    // Copied before the reset because the address is needed further down.
    const std::optional<DeviceConnectingTo> request = m_deviceConnectingTo;
    m_deviceConnectingTo.reset();
    // An acceptance without a record counts as a rejection, since there would be no cashier to
    // hold or check.
    if (!accept || !record) {
        m_link->environment().appShell().showMessageToast(AppToast::message(rejectedResponseText()));
        notifyListeners();
        return;
    }
    // The cashier is the address the request went to, whatever its record says.
    if (request) {
        record->ip = request->ip;
    }
    m_myTavrixDevice = record;
    // The count starts at zero, so failed checks from an earlier pairing with this cashier are not
    // added to new ones.
    m_link->failTimesWithDevice[record->appUniqueId] = 0;
    QPointer<ClientSideScreenProvider> self(this);
    const auto link = m_link;
    // The timer belongs to the shared link, so its callbacks reach this provider through the
    // QPointer and give no device after its destruction.
    link->timers.startTimerForDevice(
        ConnectionCheckTimers::TimerDeviceType::client,
        [self]() -> std::optional<LinkedStation> { return self ? self->myTavrixDevice() : std::nullopt; },
        [link, self](const LinkedStation &peer) {
            TaskScope::startFor(self,
                ClientSideScreenApisHandlers::_sendCheckConnectionToOtherDevice(
                    link, peer, ConnectionCheckTimers::TimerDeviceType::client),
                QStringLiteral("checking the paired cashier"));
        });
    // Stored payments are sent for a particular shift. A cashier that names none gets none.
    if (record->shiftId) {
        TaskScope::of(this).start(ClientSideScreenApisHandlers::sendOldPaymentOperationsToCashier(
                                      link, *record, QString::number(*record->shiftId)),
            QStringLiteral("sending stored card payments to the cashier"));
    }
    notifyListeners();
}

void ClientSideScreenProvider::onReceiveActiveOrdersFromCashier(std::optional<OrderFromCashier> order)
{
    // None is a real value here: it clears the mirrored order, and is what the cashier's explicit
    // null stands for.
    m_ordersFromCashier = std::move(order);
    notifyListeners();
}

void ClientSideScreenProvider::onReceiveProductsSettingsFromCashier(
    std::optional<ProductsSettingsFromCashier> snapshot)
{
    // None leaves the last menu in place, unlike the active order above, but listeners are still
    // told.
    if (snapshot) {
        m_productsSettingsFromCashier = std::move(snapshot);
    }
    notifyListeners();
}

void ClientSideScreenProvider::onReceiveAfterPaymentOrder(std::optional<OrderFromCashier> order)
{
    if (order) {
        m_paidOrder = std::move(order);
    }
    notifyListeners();
}

std::optional<QString> ClientSideScreenProvider::paidOrderUuid() const
{
    // None means there is no paid order, while an empty text means there is one without a usable
    // uuid.
    if (!m_paidOrder) {
        return std::nullopt;
    }
    const auto uuid = m_paidOrder->order.find("uuid");
    if (uuid == m_paidOrder->order.end() || uuid->is_null()) {
        return QString();
    }
    // A uuid that is not a string is given as its JSON text, so the number 12 becomes "12".
    return uuid->is_string() ? JsonText::toQString(uuid->get<std::string>())
                             : JsonText::toQString(uuid->dump());
}

void ClientSideScreenProvider::sendPhoneNumberOnPaidOrder(
    std::optional<QString> phone, std::optional<QString> orderUuid)
{
    if (m_paidOrder && m_myTavrixDevice && phone) {
        // A uuid given by the caller wins over the one in the paid order.
        const QString uuidText = orderUuid ? *orderUuid : paidOrderUuid().value_or(QString());
        TaskScope::of(this).start(ClientSideScreenApisHandlers::sendPhoneNumberOnOrderToCashier(
                                      m_link, *m_myTavrixDevice, uuidText, *phone),
            QStringLiteral("sending a phone number to the cashier"));
    }
    // Cleared even when nothing was sent, so a customer who gives no phone number also ends the
    // display of the paid order.
    m_paidOrder.reset();
    notifyListeners();
}

QCoro::Task<bool> ClientSideScreenProvider::sendCouponCodeToCashierDevice(
    QString code, std::optional<qint64> orderId)
{
    // Without a cashier the answer is false and no call is made.
    if (!m_myTavrixDevice) {
        co_return false;
    }
    const LinkedStation cashier = *m_myTavrixDevice;
    co_return co_await ClientSideScreenApisHandlers::sendCouponCodeToCashier(m_link, cashier, code, orderId);
}
