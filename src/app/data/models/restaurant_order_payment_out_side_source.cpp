/*
 * Maps a row of payments from an outside source to its table and finds the order or order return
 * it belongs to. It follows the same pattern as RestaurantOrderPayment, with fewer columns and
 * only two parents. The schema is built once and shared by all records of this type.
 */
#include "data/models/restaurant_order_payment_out_side_source.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_return.h"
#include "orm/table_record_impl.h"

RestaurantOrderPaymentOutSideSource::RestaurantOrderPaymentOutSideSource()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderPaymentOutSideSource::definition()
{
    return TableRestaurantOrderPaymentOutSideSource::shared();
}

const RecordSchema<RestaurantOrderPaymentOutSideSource> &RestaurantOrderPaymentOutSideSource::schema()
{
    // A function-local static avoids depending on the initialisation order of other files, since
    // the table definition is fetched only at the first call.
    static const RecordSchema<RestaurantOrderPaymentOutSideSource> shared = [] {
        RecordSchema<RestaurantOrderPaymentOutSideSource> s(
            TableRestaurantOrderPaymentOutSideSource::shared());
        // A member without such a line is not tied to a column by this schema.
        s.column(
            QStringLiteral("restaurantOrderId"), &RestaurantOrderPaymentOutSideSource::restaurantOrderId);
        s.column(QStringLiteral("restaurantOrderReturnId"),
            &RestaurantOrderPaymentOutSideSource::restaurantOrderReturnId);
        s.column(QStringLiteral("price"), &RestaurantOrderPaymentOutSideSource::price);
        s.column(QStringLiteral("payment_id"), &RestaurantOrderPaymentOutSideSource::payment_id);
        s.complete();
        // The first member holds the key and the second receives the parent row once it is loaded.
        s.parent<RestaurantOrder>(&RestaurantOrderPaymentOutSideSource::restaurantOrderId,
            &RestaurantOrderPaymentOutSideSource::loadedRestaurantOrder);
        s.parent<RestaurantOrderReturn>(&RestaurantOrderPaymentOutSideSource::restaurantOrderReturnId,
            &RestaurantOrderPaymentOutSideSource::loadedRestaurantOrderReturn);
        // Both parent flags are set as in RestaurantOrderPayment; they are plain fields, so they
        // must be set before the schema is returned as const.
        s.parentsOnlyWithPreload = true;
        s.parentsWithoutTheirParents = true;
        return s;
    }();
    return shared;
}

RestaurantOrderPaymentOutSideSourceFilterBuilder RestaurantOrderPaymentOutSideSource::select() const
{
    return RestaurantOrderPaymentOutSideSourceFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderPaymentOutSideSource::getRestaurantOrder(
    bool loadParents) const
{
    // An empty key leads to an empty result, not an error; loadParents is passed through
    // unchanged.
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrderReturn>>
RestaurantOrderPaymentOutSideSource::getRestaurantOrderReturn(bool loadParents) const
{
    return parentOf<RestaurantOrderReturn>(restaurantOrderReturnId, loadParents);
}

const RestaurantOrderPaymentOutSideSourceManager &
RestaurantOrderPaymentOutSideSource::_mnRestaurantOrderPaymentOutSideSource() const
{
    // Dereferences manager() directly, so it must not be null here.
    return static_cast<const RestaurantOrderPaymentOutSideSourceManager &>(*manager());
}

template class TableRecord<RestaurantOrderPaymentOutSideSource>;
