#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/client_side/models/device_connecting_to.h"
#include "data/providers/client_side/models/linked_station.h"
#include "data/providers/client_side/models/order_from_cashier.h"
#include "data/providers/client_side/models/products_settings_from_cashier.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class StationLink;

// The customer display's end of the link with one cashier station: the
// pairing request, the pairing itself with its keep-alive, and what the
// cashier mirrors (its active order, its menu, the order just paid).
class ClientSideScreenProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit ClientSideScreenProvider(QObject *parent = nullptr);
    ~ClientSideScreenProvider() override;

    // The station this service speaks for (the program's own unless a test
    // sets another); the service attaches itself to it.
    void setLink(std::shared_ptr<StationLink> link);
    StationLink &link() const { return *m_link; }

    bool isClientSide() const { return m_isClientSide; }
    const std::optional<DeviceConnectingTo> &deviceConnectingTo() const { return m_deviceConnectingTo; }
    const std::optional<LinkedStation> &myTavrixDevice() const { return m_myTavrixDevice; }
    const std::optional<ProductsSettingsFromCashier> &productsSettingsFromCashier() const
    {
        return m_productsSettingsFromCashier;
    }
    const std::optional<OrderFromCashier> &ordersFromCashier() const { return m_ordersFromCashier; }
    const std::optional<OrderFromCashier> &paidOrder() const { return m_paidOrder; }

    static QString rejectedRequestText() { return QStringLiteral("Connection was rejected!"); }
    static QString rejectedResponseText() { return QStringLiteral("Connection was rejected"); }
    // How long a pairing request stands: "stationLink.pairingRequest", 10 s.
    static std::chrono::milliseconds pairingRequestLifetime();

    void activateClientSide();
    void deactivatedClientSide();
    // Sends a pairing request to the station's address or to a typed IPv4
    // address (anything else is ignored); the caller does not wait for it.
    void connectToTavrixWithDevice(const LinkedStation &record);
    void connectToTavrixWithIp(const QString &ip);
    void disconnectFromCashier(bool useNotifyListeners = true);

    void onReceivingConnectionResponseFromCashier(bool accept, std::optional<LinkedStation> record);
    void onReceiveActiveOrdersFromCashier(std::optional<OrderFromCashier> order);
    void onReceiveProductsSettingsFromCashier(std::optional<ProductsSettingsFromCashier> snapshot);
    void onReceiveAfterPaymentOrder(std::optional<OrderFromCashier> order);

    // The customer's phone number for the paid order (none: skipped). With
    // `orderUuid` the number goes with that order (the one shown when the
    // customer began typing) even if a newer paid order has arrived since.
    void sendPhoneNumberOnPaidOrder(
        std::optional<QString> phone, std::optional<QString> orderUuid = std::nullopt);
    // The "uuid" of the paid order as text, or none.
    std::optional<QString> paidOrderUuid() const;
    // A gift code for the mirrored order; the cashier's answer.
    QCoro::Task<bool> sendCouponCodeToCashierDevice(QString code, std::optional<qint64> orderId);

private:
    bool m_isClientSide = false;
    std::optional<DeviceConnectingTo> m_deviceConnectingTo;
    std::optional<LinkedStation> m_myTavrixDevice;
    std::optional<ProductsSettingsFromCashier> m_productsSettingsFromCashier;
    std::optional<OrderFromCashier> m_ordersFromCashier;
    std::optional<OrderFromCashier> m_paidOrder;

    void _connectToDevice(const QString &ip);
    QCoro::Task<void> _sendConnectRequest(DeviceConnectingTo request);

    std::shared_ptr<StationLink> m_link;
};
