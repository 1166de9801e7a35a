#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_order_insurance.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class OrderInsuranceItem;
class OrderInsuranceItemFilterBuilder;
class RestaurantOrder;
class RestaurantOrderPayment;
class RestaurantOrderPaymentFilterBuilder;
class Shift;
class OrderInsuranceFilterBuilder;

using OrderInsuranceManager = TableManager<TableOrderInsurance>;

// One row of the table "orderInsurance".
class OrderInsurance : public TableRecord<OrderInsurance>
{
public:
    using Definition = TableOrderInsurance;
    using Manager = OrderInsuranceManager;
    using FilterBuilder = OrderInsuranceFilterBuilder;

    // A new record with the table's defaults.
    OrderInsurance();

    std::optional<qint64> shiftId;
    std::optional<QString> shift_uuid;
    std::optional<QString> uuid;
    std::optional<qint64> restaurantOrderId;
    std::optional<QString> insurance_number;
    std::optional<QString> customer_phone_number;
    std::optional<QString> customer_name;
    std::optional<double> amount;
    std::optional<bool> is_paid;
    std::optional<bool> is_sent_to_server;
    std::optional<QDateTime> create_at;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<Shift> loadedShift;
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> loadedRestaurantOrderPayments;
    std::optional<QList<std::shared_ptr<OrderInsuranceItem>>> loadedOrderInsuranceItems;

    // A query over the table, hiding marked rows when this record soft-deletes.
    OrderInsuranceFilterBuilder select() const;
    // The row of shiftId (none when it is empty).
    QCoro::Task<std::optional<Shift>> getShift(bool loadParents = false) const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The query of the restaurantOrderPayment rows whose orderInsuranceId is this id; none while the record
    // has no id.
    std::optional<RestaurantOrderPaymentFilterBuilder> getRestaurantOrderPayments() const;
    // The query of the orderInsuranceItem rows whose orderInsuranceId is this id; none while the record has
    // no id.
    std::optional<OrderInsuranceItemFilterBuilder> getOrderInsuranceItems() const;

    // The deposits of a shift with their payments and lines.
    static QCoro::Task<QList<OrderInsurance>> ofShift(qint64 shiftId);
    // Paid deposits not uploaded yet, with children and parents.
    static QCoro::Task<QList<OrderInsurance>> toUpload();

    const OrderInsuranceManager &_mnOrderInsurance() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<OrderInsurance> &schema();
};

extern template class TableRecord<OrderInsurance>;

#include "data/models/order_insurance_filter_builder.h"
