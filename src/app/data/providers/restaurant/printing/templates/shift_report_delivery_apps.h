#pragma once

#include "data/models/sales_channel.h"
#include "data/providers/restaurant/printing/templates/amounts_by_key.h"

// Delivery-app sales of a shift per sales channel, and what their returns
// paid back (as positive amounts).
class ShiftReportDeliveryApps
{
public:
    AmountsByKey<SalesChannel> deliveryOrders;
    AmountsByKey<SalesChannel> returnDeliveryOrders;

    double sumOfDeliveryOrders() const { return deliveryOrders.sum(); }
    double sumOfReturnDeliveryOrders() const { return returnDeliveryOrders.sum(); }
};
