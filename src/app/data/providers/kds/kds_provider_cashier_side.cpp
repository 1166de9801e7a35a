#include "data/providers/kds/kds_provider_cashier_side.h"

KdsProviderCashierSide::KdsProviderCashierSide(QObject *parent)
    : MainApiController(parent)
{ }

KdsProviderCashierSide::~KdsProviderCashierSide() = default;

QCoro::Task<void> KdsProviderCashierSide::sendOrderItemsToKdsDevices()
{
    // No kitchen display station is known: nothing to send.
    co_return;
}
