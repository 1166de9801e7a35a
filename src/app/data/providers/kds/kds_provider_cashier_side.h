#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <qcoro/qcorotask.h>

// The cashier's end of the kitchen display link. This build knows no
// kitchen display station, so there is nobody to send kitchen batches to.
class KdsProviderCashierSide : public MainApiController
{
    Q_OBJECT

public:
    explicit KdsProviderCashierSide(QObject *parent = nullptr);
    ~KdsProviderCashierSide() override;

    // Sends the recent kitchen batches that no kitchen display confirmed yet.
    virtual QCoro::Task<void> sendOrderItemsToKdsDevices();
};
