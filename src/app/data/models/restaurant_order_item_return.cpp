/*
 * Connects the item return record to its table and to the three parents it refers to: the order
 * item, the order return and the kitchen operation. schema() is built once, with the columns first
 * and the parent relations after complete(); it declares no child relations. The getters each
 * fetch one parent, passing parentOf() the stored key and the caller's loadParents choice.
 */
#include "data/models/restaurant_order_item_return.h"

#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/models/restaurant_order_return.h"
#include "orm/table_record_impl.h"

RestaurantOrderItemReturn::RestaurantOrderItemReturn()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderItemReturn::definition()
{
    return TableRestaurantOrderItemReturn::shared();
}

const RecordSchema<RestaurantOrderItemReturn> &RestaurantOrderItemReturn::schema()
{
    // Built on first use with thread-safe initialisation; later calls return the same object.
    static const RecordSchema<RestaurantOrderItemReturn> shared = [] {
        RecordSchema<RestaurantOrderItemReturn> s(TableRestaurantOrderItemReturn::shared());
        // RestaurantOrderItem names this column as the key of its child relation and filters by
        // it, so a rename has to reach that class too.
        s.column(QStringLiteral("restaurantOrderItemId"), &RestaurantOrderItemReturn::restaurantOrderItemId);
        s.column(QStringLiteral("was_order_paid"), &RestaurantOrderItemReturn::was_order_paid);
        s.column(
            QStringLiteral("restaurantOrderReturnId"), &RestaurantOrderItemReturn::restaurantOrderReturnId);
        s.column(QStringLiteral("sent_to_kitchen_at"), &RestaurantOrderItemReturn::sent_to_kitchen_at);
        s.column(QStringLiteral("quantity"), &RestaurantOrderItemReturn::quantity);
        s.column(QStringLiteral("restaurantOrderKitchenOperationId"),
            &RestaurantOrderItemReturn::restaurantOrderKitchenOperationId);
        s.complete();
        // Pairs the field that holds the parent's id with the pointer that receives the loaded
        // parent; the two have to belong to the same relation.
        s.parent<RestaurantOrderItem>(&RestaurantOrderItemReturn::restaurantOrderItemId,
            &RestaurantOrderItemReturn::loadedRestaurantOrderItem);
        s.parent<RestaurantOrderReturn>(&RestaurantOrderItemReturn::restaurantOrderReturnId,
            &RestaurantOrderItemReturn::loadedRestaurantOrderReturn);
        s.parent<RestaurantOrderKitchenOperation>(
            &RestaurantOrderItemReturn::restaurantOrderKitchenOperationId,
            &RestaurantOrderItemReturn::loadedRestaurantOrderKitchenOperation);
        // This setting and the next are particular to this record: the order item and
        // supplementary option schemas leave both untouched.
        s.parentsWithoutTheirParents = true;
        s.recordDeleteIgnoresHardFlag = true;
        return s;
    }();
    return shared;
}

RestaurantOrderItemReturnFilterBuilder RestaurantOrderItemReturn::select() const
{
    return RestaurantOrderItemReturnFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrderItem>> RestaurantOrderItemReturn::getRestaurantOrderItem(
    bool loadParents) const
{
    return parentOf<RestaurantOrderItem>(restaurantOrderItemId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrderReturn>> RestaurantOrderItemReturn::getRestaurantOrderReturn(
    bool loadParents) const
{
    return parentOf<RestaurantOrderReturn>(restaurantOrderReturnId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrderKitchenOperation>>
RestaurantOrderItemReturn::getRestaurantOrderKitchenOperation(bool loadParents) const
{
    return parentOf<RestaurantOrderKitchenOperation>(restaurantOrderKitchenOperationId, loadParents);
}

const RestaurantOrderItemReturnManager &RestaurantOrderItemReturn::_mnRestaurantOrderItemReturn() const
{
    // static_cast does no run-time check, so manager() has to point to this table's manager.
    return static_cast<const RestaurantOrderItemReturnManager &>(*manager());
}

template class TableRecord<RestaurantOrderItemReturn>;
