#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"

CashierSideForClientScreenProvider::CashierSideForClientScreenProvider(QObject *parent)
    : MainApiController(parent)
{ }

CashierSideForClientScreenProvider::~CashierSideForClientScreenProvider() = default;

bool CashierSideForClientScreenProvider::isClientScreenPaired() const
{
    return false;
}

void CashierSideForClientScreenProvider::sendOrdersToClientScreen(std::shared_ptr<RestaurantOrderController>)
{
    // Nothing is sent while no display is paired.
}

void CashierSideForClientScreenProvider::sendOrderAfterPaymentToClientScreen(
    std::shared_ptr<RestaurantOrderController>)
{
    // Nothing is sent while no display is paired.
}
