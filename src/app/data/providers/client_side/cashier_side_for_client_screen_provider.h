#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/near_pay_payment_result.h"
#include "data/providers/client_side/models/device_connecting_to.h"
#include "data/providers/client_side/models/linked_station.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Product;
class RestaurantOrderController;
class StationLink;
class SupplementaryOption;

// The cashier's end of the link with its customer display: at most one
// display is held, first while its pairing request is decided, then paired.
// Only a paired display speaks for the customer (phone numbers, gift codes,
// stored card payments).
class CashierSideForClientScreenProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit CashierSideForClientScreenProvider(QObject *parent = nullptr);
    ~CashierSideForClientScreenProvider() override;

    void setLink(std::shared_ptr<StationLink> link);
    StationLink &link() const { return *m_link; }

    const std::optional<DeviceConnectingTo> &deviceConnectingTo() const { return m_deviceConnectingTo; }
    const std::optional<LinkedStation> &tavrixDevice() const { return m_tavrixDevice; }

    // The held display's pairing was accepted.
    bool isPaired() const { return m_tavrixDevice && m_paired; }
    virtual bool isClientScreenPaired() const { return isPaired(); }

    // Takes a request for decision and opens the accept dialog.
    void acceptingClientConnectionRequest(LinkedStation record, DeviceConnectingTo request);
    QCoro::Task<void> cashierAcceptOrRejectClientScreenRequest(bool accept);
    QCoro::Task<void> cashierDisconnectFromClient();

    // Mirroring, only while paired; nobody waits for these.
    virtual void sendOrdersToClientScreen(std::shared_ptr<RestaurantOrderController> order);
    void sendProductsDataToClient(const QList<std::shared_ptr<Product>> &products,
        const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions, double vat);
    virtual void sendOrderAfterPaymentToClientScreen(std::shared_ptr<RestaurantOrderController> order);

    void onReceivePhoneNumberOnOrderFromClientScreen(
        std::optional<QString> orderUuid, std::optional<QString> phone);

    // The paired display runs on a terminal-carrying device and has a token.
    bool doesClientDeviceHaveNearPay() const;
    // A card payment on the paired display; a failed result without one.
    QCoro::Task<NearPayPaymentResult> sendNearPayPaymentRequestToClient(QString customerReferenceNumber,
        bool loadFailReceipt, bool loadSuccessReceipt, QString shiftServerId, QString shiftUuid,
        double amount, QString token);

private:
    std::optional<DeviceConnectingTo> m_deviceConnectingTo;
    std::optional<LinkedStation> m_tavrixDevice;

    friend class ClientSideScreenApisHandlers;

    std::shared_ptr<StationLink> m_link;
    bool m_paired = false;
};
