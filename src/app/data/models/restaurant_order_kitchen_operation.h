#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_kitchen_operation.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrder;
class RestaurantOrderItem;
class RestaurantOrderItemFilterBuilder;
class RestaurantOrderItemReturn;
class RestaurantOrderItemReturnFilterBuilder;
class RestaurantOrderKitchenOperationFilterBuilder;

using RestaurantOrderKitchenOperationManager = TableManager<TableRestaurantOrderKitchenOperation>;

// One row of the table "restaurantOrderKitchenOperation".
class RestaurantOrderKitchenOperation : public TableRecord<RestaurantOrderKitchenOperation>
{
public:
    using Definition = TableRestaurantOrderKitchenOperation;
    using Manager = RestaurantOrderKitchenOperationManager;
    using FilterBuilder = RestaurantOrderKitchenOperationFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderKitchenOperation();

    std::optional<QString> uuid;
    std::optional<QDateTime> sent_to_kitchen_at;
    std::optional<bool> is_printed;
    std::optional<qint64> restaurantOrderId;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderItem>>> loadedRestaurantOrderItems;
    std::optional<QList<std::shared_ptr<RestaurantOrderItemReturn>>> loadedRestaurantOrderItemReturns;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderKitchenOperationFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The query of the restaurantOrderItem rows whose restaurantOrderKitchenOperationId is this id; none
    // while the record has no id.
    std::optional<RestaurantOrderItemFilterBuilder> getRestaurantOrderItems() const;
    // The query of the restaurantOrderItemReturn rows whose restaurantOrderKitchenOperationId is this id;
    // none while the record has no id.
    std::optional<RestaurantOrderItemReturnFilterBuilder> getRestaurantOrderItemReturns() const;
    const RestaurantOrderKitchenOperationManager &_mnRestaurantOrderKitchenOperation() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderKitchenOperation> &schema();
};

extern template class TableRecord<RestaurantOrderKitchenOperation>;

#include "data/models/restaurant_order_kitchen_operation_filter_builder.h"
