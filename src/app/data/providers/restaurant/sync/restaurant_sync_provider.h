#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/withdrawal.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;

// The upload of local records to the back-end. This build carries only the
// direct uploads the order operations start; none of them uploads anything
// yet, so every record stays due for upload and each call says so in the log.
class RestaurantSyncProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit RestaurantSyncProvider(QObject *parent = nullptr);
    ~RestaurantSyncProvider() override;

    // None when the order was uploaded, else the reason it was not.
    virtual QCoro::Task<std::optional<QString>> sendOneOrderToServer(
        std::shared_ptr<RestaurantOrderController> order);
    // The phone numbers and names of these orders.
    virtual QCoro::Task<std::optional<QString>> sendCustomerDataOrdersToServer(
        QList<std::shared_ptr<RestaurantOrderController>> orders);
    virtual QCoro::Task<void> sendOneWithdrawalToServer(Withdrawal withdrawal);
    // Every paid deposit not yet uploaded.
    virtual QCoro::Task<void> sendAllInsuranceRecords();
};
