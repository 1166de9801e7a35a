#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_payment.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class OrderInsurance;
class OrderInsuranceRefund;
class RestaurantOrder;
class RestaurantOrderReturn;
class RestaurantOrderPaymentFilterBuilder;

using RestaurantOrderPaymentManager = TableManager<TableRestaurantOrderPayment>;

// One row of the table "restaurantOrderPayment".
class RestaurantOrderPayment : public TableRecord<RestaurantOrderPayment>
{
public:
    using Definition = TableRestaurantOrderPayment;
    using Manager = RestaurantOrderPaymentManager;
    using FilterBuilder = RestaurantOrderPaymentFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderPayment();

    std::optional<qint64> restaurantOrderId;
    std::optional<qint64> restaurantOrderReturnId;
    std::optional<qint64> orderInsuranceId;
    std::optional<qint64> orderInsuranceRefundId;
    std::optional<double> price;
    std::optional<qint64> payment_id;
    std::optional<double> cash_inputted_amount;
    std::optional<double> cash_remaining_amount;
    std::optional<QString> near_pay_transaction_UUID;
    std::optional<QString> near_pay_customer_reference_number;
    std::optional<QString> near_pay_receipt_link;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    std::shared_ptr<RestaurantOrderReturn> loadedRestaurantOrderReturn;
    std::shared_ptr<OrderInsurance> loadedOrderInsurance;
    std::shared_ptr<OrderInsuranceRefund> loadedOrderInsuranceRefund;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderPaymentFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The row of restaurantOrderReturnId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderReturn>> getRestaurantOrderReturn(
        bool loadParents = false) const;
    // The row of orderInsuranceId (none when it is empty).
    QCoro::Task<std::optional<OrderInsurance>> getOrderInsurance(bool loadParents = false) const;
    // The row of orderInsuranceRefundId (none when it is empty).
    QCoro::Task<std::optional<OrderInsuranceRefund>> getOrderInsuranceRefund(bool loadParents = false) const;
    const RestaurantOrderPaymentManager &_mnRestaurantOrderPayment() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderPayment> &schema();
};

extern template class TableRecord<RestaurantOrderPayment>;

#include "data/models/restaurant_order_payment_filter_builder.h"
