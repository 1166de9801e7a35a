#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_item_return.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrderItem;
class RestaurantOrderKitchenOperation;
class RestaurantOrderReturn;
class RestaurantOrderItemReturnFilterBuilder;

using RestaurantOrderItemReturnManager = TableManager<TableRestaurantOrderItemReturn>;

// One row of the table "restaurantOrderItemReturn".
class RestaurantOrderItemReturn : public TableRecord<RestaurantOrderItemReturn>
{
public:
    using Definition = TableRestaurantOrderItemReturn;
    using Manager = RestaurantOrderItemReturnManager;
    using FilterBuilder = RestaurantOrderItemReturnFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderItemReturn();

    std::optional<qint64> restaurantOrderItemId;
    std::optional<bool> was_order_paid;
    std::optional<qint64> restaurantOrderReturnId;
    std::optional<QDateTime> sent_to_kitchen_at;
    std::optional<qint64> quantity;
    std::optional<qint64> restaurantOrderKitchenOperationId;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrderItem> loadedRestaurantOrderItem;
    std::shared_ptr<RestaurantOrderReturn> loadedRestaurantOrderReturn;
    std::shared_ptr<RestaurantOrderKitchenOperation> loadedRestaurantOrderKitchenOperation;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderItemReturnFilterBuilder select() const;
    // The row of restaurantOrderItemId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderItem>> getRestaurantOrderItem(bool loadParents = false) const;
    // The row of restaurantOrderReturnId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderReturn>> getRestaurantOrderReturn(
        bool loadParents = false) const;
    // The row of restaurantOrderKitchenOperationId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderKitchenOperation>> getRestaurantOrderKitchenOperation(
        bool loadParents = false) const;
    const RestaurantOrderItemReturnManager &_mnRestaurantOrderItemReturn() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderItemReturn> &schema();
};

extern template class TableRecord<RestaurantOrderItemReturn>;

#include "data/models/restaurant_order_item_return_filter_builder.h"
