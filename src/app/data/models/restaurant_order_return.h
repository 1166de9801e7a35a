#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_restaurant_order_return.h"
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
class RestaurantOrderPayment;
class RestaurantOrderPaymentFilterBuilder;
class RestaurantOrderPaymentOutSideSource;
class RestaurantOrderPaymentOutSideSourceFilterBuilder;
class RestaurantOrderReturnFilterBuilder;

using RestaurantOrderReturnManager = TableManager<TableRestaurantOrderReturn>;

// One row of the table "restaurantOrderReturn".
class RestaurantOrderReturn : public TableRecord<RestaurantOrderReturn>
{
public:
    using Definition = TableRestaurantOrderReturn;
    using Manager = RestaurantOrderReturnManager;
    using FilterBuilder = RestaurantOrderReturnFilterBuilder;

    // A new record with the table's defaults.
    RestaurantOrderReturn();

    std::optional<qint64> restaurantOrderId;
    std::optional<QString> uuid;
    std::optional<QString> global_uuid;
    std::optional<QString> return_reason;
    std::optional<QDateTime> create_at;
    std::optional<bool> was_paid;
    std::optional<bool> is_confirmed;
    std::optional<QString> qr_first_stage;
    std::optional<QString> qr_second_stage;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<RestaurantOrder> loadedRestaurantOrder;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> loadedRestaurantOrderPayments;
    std::optional<QList<std::shared_ptr<RestaurantOrderPaymentOutSideSource>>>
        loadedRestaurantOrderPaymentOutSideSources;
    std::optional<QList<std::shared_ptr<RestaurantOrderItemReturn>>> loadedRestaurantOrderItemReturns;

    // A query over the table, hiding marked rows when this record soft-deletes.
    RestaurantOrderReturnFilterBuilder select() const;
    // The row of restaurantOrderId (none when it is empty).
    QCoro::Task<std::optional<RestaurantOrder>> getRestaurantOrder(bool loadParents = false) const;
    // The query of the restaurantOrderPayment rows whose restaurantOrderReturnId is this id; none while the
    // record has no id.
    std::optional<RestaurantOrderPaymentFilterBuilder> getRestaurantOrderPayments() const;
    // The query of the restaurantOrderPaymentOutSideSource rows whose restaurantOrderReturnId is this id;
    // none while the record has no id.
    std::optional<RestaurantOrderPaymentOutSideSourceFilterBuilder>
    getRestaurantOrderPaymentOutSideSources() const;
    // The query of the restaurantOrderItemReturn rows whose restaurantOrderReturnId is this id; none while
    // the record has no id.
    std::optional<RestaurantOrderItemReturnFilterBuilder> getRestaurantOrderItemReturns() const;
    const RestaurantOrderReturnManager &_mnRestaurantOrderReturn() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<RestaurantOrderReturn> &schema();
};

extern template class TableRecord<RestaurantOrderReturn>;

#include "data/models/restaurant_order_return_filter_builder.h"
