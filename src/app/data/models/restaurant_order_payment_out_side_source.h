#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_payment_out_side_source.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrder;
class RestaurantOrderReturn;
class RestaurantOrderPaymentOutSideSourceFilterBuilder;

using RestaurantOrderPaymentOutSideSourceManager = TableManager<TableRestaurantOrderPaymentOutSideSource>;

// One row of the table "restaurantOrderPaymentOutSideSource".
class RestaurantOrderPaymentOutSideSource : public TableRecord<RestaurantOrderPaymentOutSideSource>
{
public:
    using Definition = TableRestaurantOrderPaymentOutSideSource;
    using Manager = RestaurantOrderPaymentOutSideSourceManager;
    using FilterBuilder = RestaurantOrderPaymentOutSideSourceFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderPaymentOutSideSource();

    std::optional<qint64> restaurantOrderId;
    std::optional<qint64> restaurantOrderReturnId;
    std::optional<double> price;
    std::optional<qint64> payment_id;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    std::shared_ptr<RestaurantOrderReturn> loadedRestaurantOrderReturn;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderPaymentOutSideSourceFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The row of restaurantOrderReturnId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrderReturn>> getRestaurantOrderReturn(
        bool loadParents = false) const;
    const RestaurantOrderPaymentOutSideSourceManager &_mnRestaurantOrderPaymentOutSideSource() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderPaymentOutSideSource> &schema();
};

extern template class TableRecord<RestaurantOrderPaymentOutSideSource>;

#include "data/models/restaurant_order_payment_out_side_source_filter_builder.h"
