#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_item_supplementary_option.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrderItem;
class RestaurantOrderItemSupplementaryOptionFilterBuilder;

using RestaurantOrderItemSupplementaryOptionManager
    = TableManager<TableRestaurantOrderItemSupplementaryOption>;

// One row of the table "restaurantOrderItemSupplementaryOption".
class RestaurantOrderItemSupplementaryOption : public TableRecord<RestaurantOrderItemSupplementaryOption>
{
public:
    using Definition = TableRestaurantOrderItemSupplementaryOption;
    using Manager = RestaurantOrderItemSupplementaryOptionManager;
    using FilterBuilder = RestaurantOrderItemSupplementaryOptionFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderItemSupplementaryOption();

    std::optional<qint64> restaurantOrderItemId;
    std::optional<qint64> supplementary_option_id;
    std::optional<qint64> product_supplementary_id;
    std::optional<qint64> quantity;
    std::optional<double> price;
    std::optional<double> tax_value;
    std::optional<double> tobacco_tax_value;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrderItem> loadedRestaurantOrderItem;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderItemSupplementaryOptionFilterBuilder select() const;
    // The row of restaurantOrderItemId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderItem>> getRestaurantOrderItem(bool loadParents = false) const;
    const RestaurantOrderItemSupplementaryOptionManager &_mnRestaurantOrderItemSupplementaryOption() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderItemSupplementaryOption> &schema();
};

extern template class TableRecord<RestaurantOrderItemSupplementaryOption>;

#include "data/models/restaurant_order_item_supplementary_option_filter_builder.h"
