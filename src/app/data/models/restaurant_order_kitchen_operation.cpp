/*
 * Maps a kitchen operation row to its table and reaches the rows related to it. One shared schema
 * ties members to columns, the order as parent, and items and item returns as children. Parent
 * lookups give a task to await, while child lookups give a query that the caller still has to run.
 */
#include "data/models/restaurant_order_kitchen_operation.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "orm/table_record_impl.h"

RestaurantOrderKitchenOperation::RestaurantOrderKitchenOperation()
{
    // Runs for blank records too, such as one created only to call select() on it.
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderKitchenOperation::definition()
{
    return TableRestaurantOrderKitchenOperation::shared();
}

const RecordSchema<RestaurantOrderKitchenOperation> &RestaurantOrderKitchenOperation::schema()
{
    // Built on the first call and then shared; C++ makes this initialisation thread-safe.
    static const RecordSchema<RestaurantOrderKitchenOperation> shared = [] {
        RecordSchema<RestaurantOrderKitchenOperation> s(TableRestaurantOrderKitchenOperation::shared());
        s.column(QStringLiteral("uuid"), &RestaurantOrderKitchenOperation::uuid);
        s.column(QStringLiteral("sent_to_kitchen_at"), &RestaurantOrderKitchenOperation::sent_to_kitchen_at);
        s.column(QStringLiteral("is_printed"), &RestaurantOrderKitchenOperation::is_printed);
        s.column(QStringLiteral("restaurantOrderId"), &RestaurantOrderKitchenOperation::restaurantOrderId);
        // Comes after the last column and before the first relation; keep new columns above it.
        s.complete();
        s.parent<RestaurantOrder>(&RestaurantOrderKitchenOperation::restaurantOrderId,
            &RestaurantOrderKitchenOperation::loadedRestaurantOrder);
        // The key named here is a column of the child table, not of this one.
        s.child<RestaurantOrderItem>(QStringLiteral("restaurantOrderKitchenOperationId"),
            &RestaurantOrderKitchenOperation::loadedRestaurantOrderItems);
        s.child<RestaurantOrderItemReturn>(QStringLiteral("restaurantOrderKitchenOperationId"),
            &RestaurantOrderKitchenOperation::loadedRestaurantOrderItemReturns);
        s.parentsWithoutTheirParents = true;
        return s;
    }();
    return shared;
}

RestaurantOrderKitchenOperationFilterBuilder RestaurantOrderKitchenOperation::select() const
{
    return RestaurantOrderKitchenOperationFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderKitchenOperation::getRestaurantOrder(
    bool loadParents) const
{
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

std::optional<RestaurantOrderItemFilterBuilder>
RestaurantOrderKitchenOperation::getRestaurantOrderItems() const
{
    // An unsaved record has no id that children could refer to, so there is nothing to query.
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItem().select();
    // With id 7 this selects items whose restaurantOrderKitchenOperationId is 7; and_() joins the
    // criterion the caller adds next.
    query.restaurantOrderKitchenOperationId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderItemReturnFilterBuilder>
RestaurantOrderKitchenOperation::getRestaurantOrderItemReturns() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItemReturn().select();
    query.restaurantOrderKitchenOperationId().equals(*id).and_();
    return query;
}

const RestaurantOrderKitchenOperationManager &
RestaurantOrderKitchenOperation::_mnRestaurantOrderKitchenOperation() const
{
    // The cast is unchecked, so manager() must be non-null and really hold this manager type.
    return static_cast<const RestaurantOrderKitchenOperationManager &>(*manager());
}

template class TableRecord<RestaurantOrderKitchenOperation>;
