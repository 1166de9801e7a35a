#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_coupon.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrder;
class RestaurantOrderCouponFilterBuilder;

using RestaurantOrderCouponManager = TableManager<TableRestaurantOrderCoupon>;

// One row of the table "restaurantOrderCoupon".
class RestaurantOrderCoupon : public TableRecord<RestaurantOrderCoupon>
{
public:
    using Definition = TableRestaurantOrderCoupon;
    using Manager = RestaurantOrderCouponManager;
    using FilterBuilder = RestaurantOrderCouponFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderCoupon();

    std::optional<qint64> restaurantOrderId;
    std::optional<qint64> coupon_id;
    std::optional<QString> coupon_code;
    std::optional<double> value;
    std::optional<bool> is_fixed_value;
    std::optional<QString> products;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderCouponFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;

    // The product ids the coupon is limited to (decoded from products); empty
    // when it applies to the whole order or the text is not a JSON array.
    QList<qint64> productIdList() const;
    // Stores the ids as a JSON array, or none for an empty list.
    void setProductIdList(const QList<qint64> &productIds);
    bool isLimitedToProducts() const { return !productIdList().isEmpty(); }

    const RestaurantOrderCouponManager &_mnRestaurantOrderCoupon() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderCoupon> &schema();
};

extern template class TableRecord<RestaurantOrderCoupon>;

#include "data/models/restaurant_order_coupon_filter_builder.h"
