#pragma once

#include "data/models/order_insurance_item.h"

#include <memory>

// One kind of returnable item on a deposit and its count, over its row.
class RestaurantInsuranceItemController
{
public:
    explicit RestaurantInsuranceItemController(OrderInsuranceItem row);

    const OrderInsuranceItem &orderInsuranceItem() const { return _insuranceItem; }

private:
    friend class RestaurantInsuranceController;
    friend class InsuranceProvider;

    static std::shared_ptr<RestaurantInsuranceItemController> _loadFromOldOItem(OrderInsuranceItem row);

    OrderInsuranceItem _insuranceItem;
};
