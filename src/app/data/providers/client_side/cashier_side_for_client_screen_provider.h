#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <memory>

class RestaurantOrderController;

// The cashier's end of the link to a paired customer display. This build
// pairs with no display, so there is never anyone to send an order to.
class CashierSideForClientScreenProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit CashierSideForClientScreenProvider(QObject *parent = nullptr);
    ~CashierSideForClientScreenProvider() override;

    // Whether a customer display is paired now.
    virtual bool isClientScreenPaired() const;
    // The active order (or none) to the paired display.
    virtual void sendOrdersToClientScreen(std::shared_ptr<RestaurantOrderController> order);
    // A paid order to the paired display, which asks for the phone number.
    virtual void sendOrderAfterPaymentToClientScreen(std::shared_ptr<RestaurantOrderController> order);
};
