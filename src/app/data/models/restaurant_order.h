#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class OrderInsurance;
class OrderInsuranceFilterBuilder;
class RestaurantOrderCoupon;
class RestaurantOrderCouponFilterBuilder;
class RestaurantOrderItem;
class RestaurantOrderItemFilterBuilder;
class RestaurantOrderKitchenOperation;
class RestaurantOrderKitchenOperationFilterBuilder;
class RestaurantOrderPayment;
class RestaurantOrderPaymentFilterBuilder;
class RestaurantOrderPaymentOutSideSource;
class RestaurantOrderPaymentOutSideSourceFilterBuilder;
class RestaurantOrderReturn;
class RestaurantOrderReturnFilterBuilder;
class Shift;
class RestaurantOrderFilterBuilder;

using RestaurantOrderManager = TableManager<TableRestaurantOrder>;

// One row of the table "restaurantOrder".
class RestaurantOrder : public TableRecord<RestaurantOrder>
{
public:
    using Definition = TableRestaurantOrder;
    using Manager = RestaurantOrderManager;
    using FilterBuilder = RestaurantOrderFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrder();

    std::optional<bool> is_confirmed;
    std::optional<QString> uuid;
    std::optional<QString> global_uuid;
    std::optional<QString> order_number;
    std::optional<QDateTime> create_at;
    std::optional<QDateTime> completed_at;
    std::optional<double> vat_percentage;
    std::optional<QString> notes;
    std::optional<QString> client_phone_number;
    std::optional<QString> client_name;
    std::optional<qint64> delivery_driver_id;
    std::optional<QString> delivery_driver_name;
    std::optional<qint64> shiftId;
    std::optional<QString> shift_uuid;
    std::optional<QString> shift_server_id;
    std::optional<QString> membership_number;
    std::optional<qint64> user_id;
    std::optional<qint64> online_order_id;
    std::optional<double> online_coupon_amount;
    std::optional<QString> online_delivery_location;
    std::optional<double> delivery_fees;
    std::optional<bool> will_be_paid_later;
    std::optional<bool> is_delivery_order;
    std::optional<bool> is_paid;
    std::optional<bool> is_canceled;
    std::optional<bool> is_sent_to_server;
    std::optional<bool> is_customer_data_to_server;
    std::optional<bool> is_take_out;
    std::optional<qint64> table_division_id;
    std::optional<qint64> table_id;
    std::optional<qint64> pager_number;
    std::optional<QString> qr_first_stage;
    std::optional<QString> qr_second_stage;
    std::optional<qint64> gift_id;
    std::optional<QString> gift_code;
    std::optional<double> gift_amount;
    std::optional<bool> gift_code_usage_was_confirmed;
    std::optional<qint64> sales_channel_id;
    std::optional<double> minimum_tobacco_price;
    std::optional<double> tobacco_tax_percentage;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<Shift> loadedShift;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderItem>>> loadedRestaurantOrderItems;
    std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> loadedRestaurantOrderPayments;
    std::optional<QList<std::shared_ptr<RestaurantOrderPaymentOutSideSource>>>
        loadedRestaurantOrderPaymentOutSideSources;
    std::optional<QList<std::shared_ptr<RestaurantOrderCoupon>>> loadedRestaurantOrderCoupons;
    std::optional<QList<std::shared_ptr<RestaurantOrderReturn>>> loadedRestaurantOrderReturns;
    std::optional<QList<std::shared_ptr<RestaurantOrderKitchenOperation>>>
        loadedRestaurantOrderKitchenOperations;
    std::optional<QList<std::shared_ptr<OrderInsurance>>> loadedOrderInsurances;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderFilterBuilder select() const;
    // The row of shiftId (none when it is empty).
    QCoro::Task<std::optional<Shift>> getShift(bool loadParents = false) const;
    // The query of the restaurantOrderItem rows whose restaurantOrderId is this id; none while the record has
    // no id.
    std::optional<RestaurantOrderItemFilterBuilder> getRestaurantOrderItems() const;
    // The query of the restaurantOrderPayment rows whose restaurantOrderId is this id; none while the record
    // has no id.
    std::optional<RestaurantOrderPaymentFilterBuilder> getRestaurantOrderPayments() const;
    // The query of the restaurantOrderPaymentOutSideSource rows whose restaurantOrderId is this id; none
    // while the record has no id.
    std::optional<RestaurantOrderPaymentOutSideSourceFilterBuilder>
    getRestaurantOrderPaymentOutSideSources() const;
    // The query of the restaurantOrderCoupon rows whose restaurantOrderId is this id; none while the record
    // has no id.
    std::optional<RestaurantOrderCouponFilterBuilder> getRestaurantOrderCoupons() const;
    // The query of the restaurantOrderReturn rows whose restaurantOrderId is this id; none while the record
    // has no id.
    std::optional<RestaurantOrderReturnFilterBuilder> getRestaurantOrderReturns() const;
    // The query of the restaurantOrderKitchenOperation rows whose restaurantOrderId is this id; none while
    // the record has no id.
    std::optional<RestaurantOrderKitchenOperationFilterBuilder> getRestaurantOrderKitchenOperations() const;
    // The query of the orderInsurance rows whose restaurantOrderId is this id; none while the record has no
    // id.
    std::optional<OrderInsuranceFilterBuilder> getOrderInsurances() const;

    // The orders of a shift with all their children (restoring a shift).
    static QCoro::Task<QList<RestaurantOrder>> shiftOrders(qint64 shiftId);
    // Uploaded orders whose customer data is still to be sent: customer data
    // not sent, order sent, a phone number; with children and parents.
    static RestaurantOrderFilterBuilder customerDataToUploadQuery();
    static QCoro::Task<QList<RestaurantOrder>> customerDataToUpload();
    // Confirmed orders not uploaded yet, leaving out the given ids; with
    // children and parents.
    static RestaurantOrderFilterBuilder confirmedNotSentQuery(const QList<qint64> &leaveOut);
    static QCoro::Task<QList<RestaurantOrder>> confirmedNotSent(const QList<qint64> &leaveOut);

    const RestaurantOrderManager &_mnRestaurantOrder() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrder> &schema();
};

extern template class TableRecord<RestaurantOrder>;

#include "data/models/restaurant_order_filter_builder.h"
