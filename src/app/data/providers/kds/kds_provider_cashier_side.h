#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/kds_receipt_collection.h"
#include "data/providers/client_side/models/linked_station.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class RestaurantOrderKitchenReceiptController;
class StationLink;

// The cashier's side of the kitchen display link: after every send to the
// kitchen, each recent kitchen batch that a kitchen display has not
// confirmed yet is offered to it again, and a failed delivery is retried a
// few times.
class KdsProviderCashierSide : public MainApiController
{
    Q_OBJECT

public:
    explicit KdsProviderCashierSide(QObject *parent = nullptr);
    ~KdsProviderCashierSide() override;

    void setLink(std::shared_ptr<StationLink> link);

    static QString confirmationsItem() { return QStringLiteral("kdsConfirmations"); }
    // A batch is offered while younger than this.
    static constexpr std::chrono::seconds sendWindow {300};
    // Further attempts after a failed first one, and the pause between them
    // ("kds.resendPause", 5 s).
    static constexpr int resendAttempts = 5;
    static std::chrono::milliseconds resendPause();

    // Batch uuids each kitchen display (by unique id) has confirmed.
    const QHash<QString, QSet<QString>> &confirmations() const { return m_confirmations; }

    QList<LinkedStation> kdsDevices() const;
    QSet<QString> &kdsConfirmations(const LinkedStation &station);

    virtual QCoro::Task<void> sendOrderItemsToKdsDevices();
    QCoro::Task<void> saveKDSConfirmationsToLocalStorage();
    QCoro::Task<void> loadSavedKDSConfirmationsFromLocalStorage();
    QCoro::Task<void> deleteKDSConfirmations();

private:
    QHash<QString, QSet<QString>> m_confirmations;

    QCoro::Task<void> _sendCollectionToDevice(
        std::shared_ptr<RestaurantOrderKitchenReceiptController> batch, LinkedStation station);
    QCoro::Task<void> _resendCollectionToDeviceAfterFailure(
        LinkedStation station, KdsReceiptCollection ticket);

    std::shared_ptr<StationLink> m_link;
};
