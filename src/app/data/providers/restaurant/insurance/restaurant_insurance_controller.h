#pragma once

#include "data/models/order_insurance.h"
#include "data/models/payment_method.h"
#include "data/providers/restaurant/insurance/new_insurance_data.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

class RestaurantInsuranceItemController;
class RestaurantOrderController;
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

    // A saved new deposit of the open shift, for the order when one is given:
    // the row first, then a payment row per method and an item row per form
    // line (rows that cannot be saved are left out). None without an open
    // shift or when the deposit row cannot be saved.
    static QCoro::Task<std::shared_ptr<RestaurantInsuranceController>> createNewOrderInsurance(
        NewInsuranceData data, std::shared_ptr<RestaurantOrderController> order,
        QList<PaymentMethod> paymentMethods, bool isPaid);
    // Replaces the items and takes phone, name and amount from the form;
    // payments stay. False for a paid deposit or when the row is not saved.
    QCoro::Task<bool> updateInsurance(NewInsuranceData data);
    // Deletes the row with its payments and items; false for a paid deposit.
    QCoro::Task<bool> deleteInsurance();

private:
    friend class RestaurantOperationProvider;
    friend class InsuranceProvider;
    friend struct RestaurantOrderTestAccess;

    // Marks the deposit paid; true when saved.
    QCoro::Task<bool> _setPaidStatus();

    OrderInsurance _orderInsurance;
};
