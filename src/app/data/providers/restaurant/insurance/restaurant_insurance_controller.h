#pragma once

#include "data/models/order_insurance.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

class RestaurantInsuranceItemController;
class RestaurantPaymentOperationController;

// A customer deposit, over its row, with its items and payments. A deposit
// attached to an order is added to what the order's customer pays and
// becomes paid with the order.
class RestaurantInsuranceController : public std::enable_shared_from_this<RestaurantInsuranceController>
{
public:
    explicit RestaurantInsuranceController(OrderInsurance row);
    ~RestaurantInsuranceController();

    const OrderInsurance &orderInsurance() const { return _orderInsurance; }

    QList<std::shared_ptr<RestaurantInsuranceItemController>> insuranceItems;
    QList<std::shared_ptr<RestaurantPaymentOperationController>> payments;

    // The deposit's amount; 0 when absent.
    double amount() const { return _orderInsurance.amount.value_or(0); }
    bool isPaid() const { return _orderInsurance.is_paid.value_or(false); }

    // Rebuilds a stored deposit read with its payments and items.
    static std::shared_ptr<RestaurantInsuranceController> loadFromOldOItem(const OrderInsurance &row);

private:
    friend class RestaurantOperationProvider;
    friend class InsuranceProvider;
    friend struct RestaurantOrderTestAccess;

    // Marks the deposit paid; true when saved.
    QCoro::Task<bool> _setPaidStatus();

    OrderInsurance _orderInsurance;
};
