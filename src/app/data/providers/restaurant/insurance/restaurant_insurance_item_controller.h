#pragma once

#include "data/models/order_insurance_item.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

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
    // A saved item row of a deposit; none when it could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantInsuranceItemController>> _createNewInsuranceItem(
        std::optional<qint64> potId, std::optional<qint64> insuranceId, qint64 quantity);
    // True when the row was deleted.
    QCoro::Task<bool> _deleteItem();

    OrderInsuranceItem _insuranceItem;
};
