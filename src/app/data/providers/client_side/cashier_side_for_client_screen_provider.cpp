/*
 * Takes one customer display from request to decision to pairing, and then sends it orders, the
 * menu and card payments. A request fills m_deviceConnectingTo and m_tavrixDevice. Accepting it
 * sets m_paired and starts the connection check, while rejecting or disconnecting drops the
 * display. The sending methods test isPaired() first, which also guarantees that m_tavrixDevice
 * holds a value. Coroutines copy the display before they wait, because a new request can replace
 * it meanwhile.
 */
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"

#include "common_functionality_framework/app_shell.h"
#include "data/models/product.h"
#include "data/models/supplementary_option.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/handlers/payment_between_devices_apis_handlers.h"
#include "data/providers/client_side/models/products_settings_from_cashier.h"
#include "data/providers/client_side/station_link.h"
#include "data/providers/time/time_provider.h"
#include "logic/task_scope.h"

#include <QPointer>

CashierSideForClientScreenProvider::CashierSideForClientScreenProvider(QObject *parent)
    : MainApiController(parent)
    , m_link(StationLink::standard())
{ }

CashierSideForClientScreenProvider::~CashierSideForClientScreenProvider()
{
    // The link is shared and may outlive this provider, so its timer has to be stopped here.
    m_link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::cashier);
}

void CashierSideForClientScreenProvider::setLink(std::shared_ptr<StationLink> link)
{
    // A null link falls back to the standard one, which keeps m_link usable for link() and the
    // methods that dereference it unchecked.
    m_link = link ? std::move(link) : StationLink::standard();
    m_link->attach(this);
}

void CashierSideForClientScreenProvider::acceptingClientConnectionRequest(
    LinkedStation record, DeviceConnectingTo request)
{
    request.ip = record.ip;
    // The display's deadline is on the display's clock; this station counts
    // the same lifetime from the moment the request arrived here, so two
    // clocks that disagree still leave the cashier its full time to decide.
    request.timeout = TimeProvider::currentUTCMoment().addMSecs(
        ClientSideScreenProvider::pairingRequestLifetime().count());
    m_deviceConnectingTo = request;
    m_tavrixDevice = std::move(record);
    // A new request takes the place of a display that was already paired. Sending stops until the
    // cashier decides, since isPaired() is false from here.
    m_paired = false;
    // Opened after the fields are set, so the dialog can read the request and the display from
    // this provider.
    m_link->environment().appShell().openCustomerDisplayAcceptDialog();
    notifyListeners();
}

QCoro::Task<void> CashierSideForClientScreenProvider::cashierAcceptOrRejectClientScreenRequest(bool accept)
{
    QPointer<CashierSideForClientScreenProvider> self(this);
    const auto link = m_link;
    // With no display held, for example after a disconnect while the dialog was open, the decision
    // has no effect.
    if (!m_tavrixDevice) {
        co_return;
    }
    const LinkedStation display = *m_tavrixDevice;
    m_deviceConnectingTo.reset();
    // Paired before the display hears of it: its first messages (the stored
    // card payments) follow the answer at once.
    m_paired = accept;
    if (accept) {
        // Failures counted in an earlier pairing with the same appUniqueId do not carry over into
        // this one.
        link->failTimesWithDevice[display.appUniqueId] = 0;
    }
    co_await ClientSideScreenApisHandlers::sendConnectRequestResponseToClientDevice(link, display, accept);
    if (!self) {
        co_return;
    }
    // While the answer was being sent, the display may have been dropped or replaced. The check
    // starts just for the display that was accepted, if it is still the one held.
    if (accept && m_tavrixDevice && m_tavrixDevice->appUniqueId == display.appUniqueId) {
        // The callbacks hold the provider weakly: the first gives the display held at the time it
        // is called, or none once the provider is gone.
        link->timers.startTimerForDevice(
            ConnectionCheckTimers::TimerDeviceType::cashier,
            [self]() -> std::optional<LinkedStation> { return self ? self->tavrixDevice() : std::nullopt; },
            [link, self](const LinkedStation &peer) {
                TaskScope::startFor(self,
                    ClientSideScreenApisHandlers::_sendCheckConnectionToOtherDevice(
                        link, peer, ConnectionCheckTimers::TimerDeviceType::cashier),
                    QStringLiteral("checking the paired customer display"));
            });
        TaskScope::of(this).start(
            link->environment().loadTerminalTokens(), QStringLiteral("loading terminal tokens"));
    } else if (!accept) {
        m_tavrixDevice.reset();
        m_paired = false;
    }
    notifyListeners();
    // Despite its name, afterPairingDecision is called for an acceptance alone, and after
    // listeners have seen the new state.
    if (accept) {
        link->environment().afterPairingDecision();
    }
}

QCoro::Task<void> CashierSideForClientScreenProvider::cashierDisconnectFromClient()
{
    QPointer<CashierSideForClientScreenProvider> self(this);
    const auto link = m_link;
    m_deviceConnectingTo.reset();
    // With no display held, the fields are still cleared and the timer stopped, so a repeated call
    // does no harm.
    if (m_tavrixDevice) {
        const LinkedStation display = *m_tavrixDevice;
        // The display is told while it is still held. Its answer is not looked at: the pairing
        // ends here either way.
        co_await ClientSideScreenApisHandlers::sendDisconnectToClient(link, display);
        if (!self) {
            co_return;
        }
    }
    m_tavrixDevice.reset();
    m_paired = false;
    link->timers.stopTimer(ConnectionCheckTimers::TimerDeviceType::cashier);
    notifyListeners();
}

void CashierSideForClientScreenProvider::sendOrdersToClientScreen(
    std::shared_ptr<RestaurantOrderController> order)
{
    if (!isPaired()) {
        return;
    }
    Json body = Json::object();
    // No order and no document differ: a null order sends an explicit null, which empties the
    // display, while an order without a document sends nothing and the display keeps what it
    // shows.
    if (order) {
        const auto document = m_link->environment().orderDocument(*order);
        if (!document) {
            return;
        }
        body["ordersFromCashier"] = Json {{"order", *document}};
    } else {
        body["ordersFromCashier"] = nullptr;
    }
    TaskScope::of(this).start(
        ClientSideScreenApisHandlers::sendActiveOrdersToClient(m_link, *m_tavrixDevice, std::move(body)),
        QStringLiteral("mirroring the active order"));
}

void CashierSideForClientScreenProvider::sendProductsDataToClient(
    const QList<std::shared_ptr<Product>> &products,
    const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions, double vat)
{
    if (!isPaired()) {
        return;
    }
    ProductsSettingsFromCashier snapshot;
    for (const auto &product : products) {
        // Null entries are skipped and the others copied into the snapshot, so the message does
        // not depend on the callers' lists afterwards.
        if (product) {
            snapshot.products.append(*product);
        }
    }
    for (const auto &option : supplementaryOptions) {
        if (option) {
            snapshot.supplementaryOptions.append(*option);
        }
    }
    snapshot.vat = vat;
    TaskScope::of(this).start(
        ClientSideScreenApisHandlers::sendProductsSettingsToClient(m_link, *m_tavrixDevice, snapshot),
        QStringLiteral("mirroring the menu"));
}

void CashierSideForClientScreenProvider::sendOrderAfterPaymentToClientScreen(
    std::shared_ptr<RestaurantOrderController> order)
{
    // Here a null order sends nothing, unlike in sendOrdersToClientScreen, because there is no
    // paid order to show.
    if (!isPaired() || !order) {
        return;
    }
    const auto document = m_link->environment().orderDocument(*order);
    if (!document) {
        return;
    }
    TaskScope::of(this).start(
        ClientSideScreenApisHandlers::sendOrderAfterPaymentToClient(m_link, *m_tavrixDevice, *document),
        QStringLiteral("showing the paid order"));
}

void CashierSideForClientScreenProvider::onReceivePhoneNumberOnOrderFromClientScreen(
    std::optional<QString> orderUuid, std::optional<QString> phone)
{
    m_link->environment().addPhoneNumberOnOrder(std::move(orderUuid), std::move(phone));
}

bool CashierSideForClientScreenProvider::doesClientDeviceHaveNearPay() const
{
    // isPaired() comes first because the device is dereferenced next. A display that is not an
    // Android device is refused without looking up a token.
    if (!isPaired() || !m_tavrixDevice->isAndroidDevice) {
        return false;
    }
    return m_link->environment().terminalToken(m_tavrixDevice->appUniqueId).has_value();
}

QCoro::Task<NearPayPaymentResult> CashierSideForClientScreenProvider::sendNearPayPaymentRequestToClient(
    QString customerReferenceNumber, bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId,
    QString shiftUuid, double amount, QString token)
{
    // Without a paired display the caller gets an ordinary failed result, so it can handle this
    // like a payment that did not go through.
    if (!isPaired()) {
        co_return NearPayPaymentResult::failed();
    }
    // The copy ties the payment to this display, even if another one is paired before the result
    // arrives.
    const LinkedStation display = *m_tavrixDevice;
    co_return co_await PaymentBetweenDevicesApisHandlers::sendNearPayPaymentRequestToClient(m_link, display,
        customerReferenceNumber, loadFailReceipt, loadSuccessReceipt, shiftServerId, shiftUuid, amount,
        token);
}
