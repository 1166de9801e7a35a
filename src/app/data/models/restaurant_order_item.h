#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_item.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrder;
class RestaurantOrderItemReturn;
class RestaurantOrderItemReturnFilterBuilder;
class RestaurantOrderItemSupplementaryOption;
class RestaurantOrderItemSupplementaryOptionFilterBuilder;
class RestaurantOrderKitchenOperation;
class RestaurantOrderItemFilterBuilder;

using RestaurantOrderItemManager = TableManager<TableRestaurantOrderItem>;

// One row of the table "restaurantOrderItem".
class RestaurantOrderItem : public TableRecord<RestaurantOrderItem>
{
public:
    using Definition = TableRestaurantOrderItem;
    using Manager = RestaurantOrderItemManager;
    using FilterBuilder = RestaurantOrderItemFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderItem();

    std::optional<QDateTime> sent_to_kitchen_at;
    std::optional<qint64> restaurantOrderId;
    std::optional<qint64> restaurantOrderKitchenOperationId;
    std::optional<qint64> category_id;
    std::optional<qint64> product_id;
    std::optional<qint64> quantity;
    std::optional<qint64> weight_in_grams;
    std::optional<qint64> size_id;
    std::optional<double> price;
    std::optional<double> original_price;
    std::optional<double> tax_value;
    std::optional<bool> has_tobacco_tax_enabled;
    std::optional<double> tobacco_tax_value;
    std::optional<QString> notes;
    std::optional<qint64> gift_id;
    std::optional<QString> gift_code;
    std::optional<bool> is_redeemed_product_gift;
    std::optional<bool> gift_code_usage_was_confirmed;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    std::shared_ptr<RestaurantOrderKitchenOperation> loadedRestaurantOrderKitchenOperation;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderItemSupplementaryOption>>>
        loadedRestaurantOrderItemSupplementaryOptions;
    std::optional<QList<std::shared_ptr<RestaurantOrderItemReturn>>> loadedRestaurantOrderItemReturns;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderItemFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The row of restaurantOrderKitchenOperationId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderKitchenOperation>> getRestaurantOrderKitchenOperation(
        bool loadParents = false) const;
    // The query of the restaurantOrderItemSupplementaryOption rows whose restaurantOrderItemId is this id;
    // none while the record has no id.
    std::optional<RestaurantOrderItemSupplementaryOptionFilterBuilder>
    getRestaurantOrderItemSupplementaryOptions() const;
    // The query of the restaurantOrderItemReturn rows whose restaurantOrderItemId is this id; none while the
    // record has no id.
    std::optional<RestaurantOrderItemReturnFilterBuilder> getRestaurantOrderItemReturns() const;
    const RestaurantOrderItemManager &_mnRestaurantOrderItem() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderItem> &schema();
};

extern template class TableRecord<RestaurantOrderItem>;

#include "data/models/restaurant_order_item_filter_builder.h"
